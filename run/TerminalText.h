#pragma once

#include <string>
#include <string_view>

namespace mireval {

// User-given text as it may appear in a message on the terminal: control
// characters (C0, DEL, C1) and bytes that are not UTF-8 are written as
// escapes (\n, \t, \r, \x1b), so an argument or file name cannot move the
// cursor, clear the screen or forge a line. Printable UTF-8 passes unchanged.
std::string EscapeForTerminal(std::string_view text);

} // namespace mireval
