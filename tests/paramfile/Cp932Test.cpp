#include "paramfile/Cp932.h"

#include <gtest/gtest.h>

namespace mireval {
namespace {

TEST(Cp932, EncodesThePromptsAndFullWidthText)
{
    EXPECT_EQ(Utf8ToCp932("試料"), "\x8E\x8E\x97\xBF");
    EXPECT_EQ(Utf8ToCp932("ドナー"), "\x83\x68\x83\x69\x81\x5B");
    EXPECT_EQ(Utf8ToCp932("アクセプタ"), "\x83\x41\x83\x4E\x83\x5A\x83\x76\x83\x5E");
    EXPECT_EQ(Utf8ToCp932("Si"), "Si");
    EXPECT_EQ(Utf8ToCp932(""), "");
}

TEST(Cp932, RoundTripsWhatItCanHold)
{
    for (const char* text : { "試料", "ドナー", "アクセプタ", "ｐｎ判定", "Ge", "温度Ｔ[K]", "ｱｸｾﾌﾟﾀ", "\\~" })
        EXPECT_EQ(Cp932ToUtf8(Utf8ToCp932(text)), text) << text;
}

TEST(Cp932, CharactersItLacksBecomeQuestionMarks)
{
    EXPECT_EQ(Utf8ToCp932("Si€"), "Si?");
    EXPECT_EQ(Utf8ToCp932("é試"), "?\x8E\x8E");
    EXPECT_EQ(Utf8ToCp932("a😀b"), "a?b");
    EXPECT_EQ(Utf8ToCp932("a\xFF"
                          "b"),
        "a?b");                                // not UTF-8 at all
    EXPECT_EQ(Utf8ToCp932("a\xE8\xA9"), "a?"); // truncated sequence
}

TEST(Cp932, BrokenBytesDecodeToReplacementCharacters)
{
    EXPECT_EQ(Cp932ToUtf8("A\x80Z"), "A\xEF\xBF\xBDZ");
    EXPECT_EQ(Cp932ToUtf8("A\x8E"), "A\xEF\xBF\xBD"); // lead byte without trail
}

} // namespace
} // namespace mireval
