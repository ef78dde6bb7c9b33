#pragma once

#include "engine/ExtendedFloat.h"

#include <string>

namespace mireval {

// Number texts shown to the user. One formatter serves every form: the value is
// rounded to `significantDigits` (exact value, halves away from zero), then laid
// out. `separator` is the decimal separator of the user's locale.

// General form: trailing zeros dropped; fixed notation while the decimal
// exponent E (value = 0.d1… × 10^E) is within -3..significantDigits, otherwise
// "d1.d2…E±x" with the sign only when negative (1E16, 1.2345E-5).
std::string GeneralText(Extended value, int significantDigits, char separator);

// Exponent form: "d1.d2…dN" with trailing zeros kept, "E", the exponent's sign
// always, its digits (1.0000000E+16, 0.0E+0).
std::string ExponentText(Extended value, int significantDigits, char separator);

// The text in which a stored value is shown in an input box: 636, 0.067, 1E16.
inline std::string ShortDecimalText(double value, char separator = '.')
{
    return GeneralText(value, 15, separator);
}

// The two-digit exponent form of the density boxes after a file is opened: 1.0E+16.
inline std::string TwoDigitExponentText(double value, char separator = '.')
{
    return ExponentText(value, 2, separator);
}

// The text an input box shows for a value a run will use: the box's own form
// (the two-digit exponent form for densities, the short decimal form for the
// rest) when it reads back as the same double, else the same form with just
// enough digits that it does (1.234E+16, 2.9941234567891234E+15,
// 44.98321205979153). What the box shows is then what runs, and a file saved
// from it reads back unchanged.
std::string ExactDensityText(double value, char separator = '.');
std::string ExactDecimalText(double value, char separator = '.');

// The result table's two forms, eight significant digits.
inline constexpr int kTableDigits = 8;
inline std::string TableGeneralText(Extended value, char separator = '.')
{
    return GeneralText(value, kTableDigits, separator);
}
inline std::string TableExponentText(Extended value, char separator = '.')
{
    return ExponentText(value, kTableDigits, separator);
}

// The shortest text that reads back as the same double (std::to_chars with no
// format): 0.1, 3, -0, 1e+16, 5e-324, 123456789012345680. The CSV's numbers,
// the fit report's and the values a message quotes from a file.
std::string ShortestText(double value);
// The same text added to the end of `text`: the CSV writer's path, which
// makes no string of its own per number.
void AppendShortestText(std::string& text, double value);

// An extended value to 21 significant digits, enough to tell every one
// apart, added to the end of `text`: the text std::to_chars gives with
// chars_format::general and precision 21 (printf's %.21Lg), 1.17068966107178119967
// or 4.5e-05. The CSV's EF column.
inline constexpr int kExtendedTextDigits = 21;
void AppendExtendedText(std::string& text, Extended value);

// Axis labels of the charts, after their picture patterns; always with '.'.

// "#.#e-##": exponent form, at most one decimal, a lowercase e and a sign only
// for a negative exponent: 1.5e16, 3e-38, 1e0. Zero and non-finite values give
// "0" and "".
std::string ExponentPatternText(double value);

// "#0.##": fixed, at least one integer digit, at most two decimals, the exact
// value rounded half away from zero: 0.55, 1, -0.1, 0.13 for 0.125.
std::string FixedPatternText(double value);

} // namespace mireval
