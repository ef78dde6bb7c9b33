#pragma once

#include <limits>

// The Fermi level and its search bracket are held in the x87 80-bit extended
// format (64-bit significand). On a platform whose long double is anything
// else the solver's step behaviour and results would silently change.
static_assert(std::numeric_limits<long double>::digits == 64,
    "Mireval needs long double to be the x87 80-bit extended format (64-bit significand)");
static_assert(std::numeric_limits<long double>::max_exponent == 16384,
    "Mireval needs long double to be the x87 80-bit extended format");

namespace mireval {
using Extended = long double;
} // namespace mireval
