#pragma once

#include <optional>
#include <string_view>

namespace mireval {

// Converts a number typed by the user: optional leading blanks, an optional
// sign, digits with an optional `separator` and fraction digits, an optional
// exponent (E or e, optional sign, digits), then nothing but blanks.
// Fails (nullopt) on an empty text, any other character, or a magnitude beyond
// the range of the 80-bit extended format. A magnitude between the double and
// the extended limits is accepted and gives an infinite double.
std::optional<double> ConvertTypedNumber(std::string_view text, char separator);

} // namespace mireval
