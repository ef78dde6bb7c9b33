#include "engine/HostTables.h"

#include "engine/NumberText.h"
#include "engine/TypedNumber.h"

#include <gtest/gtest.h>

namespace mireval {
namespace {

// The handbook ionisation energies: Bi in Ge is 12.7 meV (69 is Bi in Si),
// In in Si 160 meV and Tl in Si 260 meV.
TEST(LevelTables, HoldTheHandbookTexts)
{
    const char* donors[2][5] = { { "39", "33", "45", "54", "69" }, { "9.6", "9.3", "12", "13", "12.7" } };
    const char* acceptors[2][5] = { { "45", "67", "72", "160", "260" }, { "10", "10", "11", "10", "11" } };
    for (int sample = 0; sample < 2; ++sample) {
        for (int dopant = 0; dopant < 5; ++dopant) {
            EXPECT_EQ(DonorLevelText(sample, dopant), donors[sample][dopant]) << sample << "," << dopant;
            EXPECT_EQ(AcceptorLevelText(sample, dopant), acceptors[sample][dopant]) << sample << "," << dopant;
        }
    }
}

TEST(LevelTables, GiveNoTextOutsideTheirRows)
{
    const std::pair<int, int> outside[] = { { -1, 0 }, { 2, 0 }, { 3, 1 }, { 0, -1 }, { 0, 5 }, { 1, 99 } };
    for (const auto& [sample, dopant] : outside) {
        EXPECT_FALSE(DonorLevelText(sample, dopant)) << sample << "," << dopant;
        EXPECT_FALSE(AcceptorLevelText(sample, dopant)) << sample << "," << dopant;
    }
}

TEST(LevelTables, EveryTextConvertsToItsValue)
{
    EXPECT_EQ(ConvertTypedNumber(*DonorLevelText(1, 0), '.'), 9.6);
    for (int sample = 0; sample < 2; ++sample) {
        for (int dopant = 0; dopant < 5; ++dopant) {
            for (const auto text : { *DonorLevelText(sample, dopant), *AcceptorLevelText(sample, dopant) }) {
                const auto value = ConvertTypedNumber(text, '.');
                ASSERT_TRUE(value) << text;
                EXPECT_EQ(ShortDecimalText(*value), text);
            }
        }
    }
}

TEST(HostTable, EveryValueShowsAndReadsBackUnchanged)
{
    for (const THostParams& row : HostTable) {
        for (const double value : { row.Eg0, row.Alpha, row.Beta, row.MeRatio, row.MhRatio, row.Mc }) {
            const std::string text = ShortDecimalText(value);
            EXPECT_EQ(ConvertTypedNumber(text, '.'), value) << text;
        }
    }
    EXPECT_EQ(ShortDecimalText(HostTable[0].Eg0), "1.17");
    EXPECT_EQ(ShortDecimalText(HostTable[0].Beta), "636");
    EXPECT_EQ(ShortDecimalText(HostTable[0].Mc), "6");
    EXPECT_EQ(ShortDecimalText(HostTable[1].Eg0), "0.7437");
}

} // namespace
} // namespace mireval
