#pragma once

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace mireval::testing {

// Whether `actual` agrees with a reference value to the digits it is written
// with: "0.91863938" allows half a unit in the eighth decimal, "9.960406e15"
// half a unit in the sixth decimal of the mantissa. "0" means exactly zero.
inline ::testing::AssertionResult MatchesDigits(long double actual, const std::string& reference)
{
    const long double expected = std::stold(reference);
    if (expected == 0) {
        if (actual == 0)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "expected exactly 0, got " << static_cast<double>(actual);
    }
    const auto ePos = reference.find_first_of("eE");
    const std::string mantissa = reference.substr(0, ePos);
    const int exponent = ePos == std::string::npos ? 0 : std::stoi(reference.substr(ePos + 1));
    const auto dot = mantissa.find('.');
    const int decimals = dot == std::string::npos ? 0 : static_cast<int>(mantissa.size() - dot - 1);
    const long double tolerance = 0.5L * std::pow(10.0L, static_cast<long double>(exponent - decimals));
    if (std::fabs(actual - expected) <= tolerance)
        return ::testing::AssertionSuccess();
    char text[64];
    std::snprintf(text, sizeof text, "%.12Lg", actual);
    return ::testing::AssertionFailure() << "expected " << reference << ", got " << text;
}

} // namespace mireval::testing
