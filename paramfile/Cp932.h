#pragma once

#include <string>
#include <string_view>

namespace mireval {

// Texts in parameter files are code page 932 (Shift-JIS as Windows writes it);
// the program holds UTF-8. Neither conversion throws: should the C library
// lack its code page 932 tables, only ASCII converts and the rest is replaced.

// A character code page 932 cannot hold becomes "?"; broken UTF-8 too.
std::string Utf8ToCp932(std::string_view utf8);

// A byte sequence that is not code page 932 becomes U+FFFD.
std::string Cp932ToUtf8(std::string_view cp932);

} // namespace mireval
