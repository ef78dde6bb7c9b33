/*
 * Pins down what the result table shows: the texts of a row for a given decimal separator, the
 * number of rows for a row index and step, and the column titles.
 */
#include "sweep/ResultTable.h"

#include <gtest/gtest.h>

namespace mireval {
namespace {

TEST(ResultRowTexts, UseTheGeneralAndExponentForms)
{
    TSweepPoint point;
    point.T = 300;
    // Densities are shown per cm^3, so 1e22 becomes 1.0000000E+16.
    point.n = 1e22;     // m^-3
    point.p = 3.79e-32; // m^-3
    point.EF = 0.918639384L;
    point.Eg = 1.1245192307;
    const auto texts = ResultRowTexts(point, '.');
    EXPECT_EQ(
        texts, (std::array<std::string, 5> { "300", "1.0000000E+16", "3.7900000E-38", "0.91863938", "1.1245192" }));

    // Zero has a one-digit exponent, unlike the two digits above.
    point.p = 0;
    point.T = 12.5;
    EXPECT_EQ(ResultRowTexts(point, ',')[2], "0,0000000E+0");
    EXPECT_EQ(ResultRowTexts(point, ',')[0], "12,5");
}

TEST(ResultRowCount, FollowsTheStep)
{
    // A step of 0 or more gives row + 1. A negative one adds its floor, with 1 as the least: row 7
    // and step -2.5 give 7 + 1 - 3 = 5.
    struct Case {
        int row;
        double step;
        int count;
    };
    const Case cases[] = {
        { 1, 10, 2 },
        { 100, 10, 101 },
        { 1, 1, 2 },
        { 5, 0.5, 6 },
        { 5, 0, 6 }, // 0 <= step < 1: the same as a large step
        { 3, -0.5, 3 },
        { 10, -1, 10 }, // a negative step hides the last rows
        { 3, -5, 1 },
        { 1, -1e300, 1 }, // never below 1
        { 7, -2.5, 5 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResultRowCount(c.row, c.step), c.count) << "row " << c.row << ", step " << c.step;
}

TEST(ResultTitles, AreTheFiveColumnTitles)
{
    EXPECT_EQ(kResultTitles[0], "温度Ｔ[K]");
    EXPECT_EQ(kResultTitles[3], "フェルミ準位EF[eV]");
    EXPECT_EQ(kResultTitles[4], "禁制帯幅Eg[eV]");
}

} // namespace
} // namespace mireval
