#pragma once

#include <QString>

namespace mireval {

// Axis labels of the charts, after their picture patterns.

// "#.#e-##": exponent form, at most one decimal, a lowercase e and a sign only
// for a negative exponent: 1.5e16, 3e-38, 1e0. Zero gives "0".
QString ExponentPatternLabel(double value);

// "#0.##": fixed, at least one integer digit, at most two decimals: 0.55, 1, -0.1.
QString FixedPatternLabel(double value);

} // namespace mireval
