#include "run/TerminalText.h"

#include <gtest/gtest.h>

namespace mireval {
namespace {

TEST(EscapeForTerminal, ControlBytesAndBrokenUtf8BecomeEscapesPrintableTextStays)
{
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        { "si-p.n_p", "si-p.n_p" },
        { "試料 ドナー.n_p", "試料 ドナー.n_p" },             // three-byte UTF-8 and a blank
        { "C:\\data\\a.n_p", "C:\\data\\a.n_p" },             // backslashes as typed
        { "x\x1b[2J\nFAKE: line", "x\\x1b[2J\\nFAKE: line" }, // an escape sequence and a forged line
        { "a\tb\rc", "a\\tb\\rc" },
        { std::string("nul\0end", 7), "nul\\x00end" },
        { "del\x7f", "del\\x7f" },
        { "csi\xc2\x9b"
          "2J",
            "csi\\xc2\\x9b2J" },            // U+009B, the one-byte CSI
        { "nbsp\xc2\xa0", "nbsp\xc2\xa0" }, // U+00A0 is printable
        { "lone\x9b", "lone\\x9b" },
        { "cut\xe8\xa9", "cut\\xe8\\xa9" }, // a character missing its last byte
        { "overlong\xc0\xaf", "overlong\\xc0\\xaf" },
        { "surrogate\xed\xa0\x80", "surrogate\\xed\\xa0\\x80" },
        { "emoji\xf0\x9f\x98\x80", "emoji\xf0\x9f\x98\x80" },
        { "beyond\xf4\x90\x80\x80", "beyond\\xf4\\x90\\x80\\x80" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(EscapeForTerminal(c.text), c.shown) << c.shown;
}

} // namespace
} // namespace mireval
