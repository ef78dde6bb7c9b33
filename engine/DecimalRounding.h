#pragma once

#include "engine/ExtendedFloat.h"

#include <string>

namespace mireval {

// A finite value rounded to a number of significant decimal digits:
// |value| ≈ 0.d1 d2 … dN × 10^exponent with d1 ≠ 0 (for zero: all digits 0,
// exponent 0). The decision is taken on the exact binary value, and an exact
// half rounds away from zero, so 12.5 to two digits is 13 and 0.125 is 0.13.
struct RoundedDecimal {
    bool negative = false;
    bool zero = false;
    std::string digits; // exactly N ASCII digits
    int exponent = 0;
};

// significantDigits: 1..18. value must be finite.
RoundedDecimal RoundToSignificantDigits(Extended value, int significantDigits);

// The same result, always by exact big-integer comparison: the reference the
// quick estimate inside RoundToSignificantDigits is checked against.
RoundedDecimal RoundToSignificantDigitsExactly(Extended value, int significantDigits);

} // namespace mireval
