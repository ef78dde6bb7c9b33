#include "engine/TypedNumber.h"

#include <cmath>
#include <gtest/gtest.h>

namespace mireval {
namespace {

TEST(ConvertTypedNumber, AcceptsTheGrammar)
{
    const std::pair<const char*, double> accepted[] = {
        { "1e16", 1e16 }, { "45", 45 }, { "  45  ", 45 }, { "+1.5", 1.5 }, { "-2", -2 }, { "5.", 5 }, { ".5", 0.5 },
        { "1E+3", 1e3 }, { "1e-3", 1e-3 }, { "0", 0 }, { "0.1", 0.1 }, { "9.6", 9.6 }, { "-.25e2", -25 }, { "007", 7 },
        { "1e-5000", 0 }, // tiny, but within the extended range
    };
    for (const auto& [text, value] : accepted)
        EXPECT_EQ(ConvertTypedNumber(text, '.'), value) << "'" << text << "'";
}

TEST(ConvertTypedNumber, RefusesEverythingElse)
{
    const char* refused[] = {
        "",
        " ",
        "abc",
        "1e",
        "1e+",
        "e5",
        "+",
        "-",
        ".",
        "--1",
        "1 2",
        "0x10",
        "1.5.3",
        "inf",
        "nan",
        "1,5",
        "\t1",
        "1\t",
        "１",
        "1e16x",
        "1.2e4932",
        "1e5000",
    };
    for (const char* text : refused)
        EXPECT_FALSE(ConvertTypedNumber(text, '.')) << "'" << text << "'";
}

TEST(ConvertTypedNumber, FollowsTheLocaleSeparator)
{
    EXPECT_EQ(ConvertTypedNumber("1,5", ','), 1.5);
    EXPECT_EQ(ConvertTypedNumber("1,5e3", ','), 1500);
    EXPECT_FALSE(ConvertTypedNumber("1.5", ','));
}

TEST(ConvertTypedNumber, AValueBeyondDoubleButWithinExtendedIsInfinite)
{
    const auto value = ConvertTypedNumber("1e400", '.');
    ASSERT_TRUE(value);
    EXPECT_TRUE(std::isinf(*value));
}

} // namespace
} // namespace mireval
