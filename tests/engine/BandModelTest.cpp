#include "engine/BandModel.h"
#include "engine/HostTables.h"
#include "engine/PhysicalConstants.h"
#include "support/Digits.h"

#include <gtest/gtest.h>

namespace mireval {
namespace {

using testing::MatchesDigits;

TEST(PhysicalConstants, ReciprocalChargeIsTheExtendedReciprocalOfTheDoubleCharge)
{
    EXPECT_EQ(constants::kJoulesToElectronvolts, 6242197253433208572.5L);
}

struct BandReference {
    int row;
    double T;
    const char* Eg;   // [eV]
    const char* Nc;   // one valley [cm^-3]
    const char* McNc; // [cm^-3]
    const char* Nv;   // [cm^-3]
};

class BandModelReference : public ::testing::TestWithParam<BandReference> { };

TEST_P(BandModelReference, MatchesTheReferenceDigits)
{
    const BandReference& ref = GetParam();
    THostParams host;
    ApplyHostRow(ref.row, host);
    const TBandState band = EvaluateBandModel(ref.T, host, 0, 0, 0, 0);

    EXPECT_TRUE(MatchesDigits(band.Eg * constants::kJoulesToElectronvolts, ref.Eg));
    EXPECT_TRUE(MatchesDigits(band.Nc * 1e-6L, ref.Nc));
    EXPECT_TRUE(MatchesDigits(band.Nc * band.Mc * 1e-6L, ref.McNc));
    EXPECT_TRUE(MatchesDigits(band.Nv * 1e-6L, ref.Nv));
    EXPECT_EQ(band.Ec, band.Eg);
    EXPECT_EQ(band.Ev, 0.0);
    EXPECT_EQ(static_cast<double>(band.EgUpper), band.Eg);
}

INSTANTIATE_TEST_SUITE_P(HostRows, BandModelReference,
    ::testing::Values(
        BandReference { 0, 300, "1.1245192", "4.7587717e18", "2.8552630e19", "1.0239246e19" },
        BandReference { 0, 10, "1.1699268", "2.8960962e16", "1.7376577e17", "6.2314069e16" },
        BandReference { 0, 1000, "0.8808802", "2.8960962e19", "1.7376577e20", "6.2314069e19" },
        BandReference { 1, 300, "0.66338972", "2.5903472e18", "1.0361389e19", "3.9203149e18" },
        BandReference { 2, 300, "1.4224821", "4.3534761e17", "4.3534761e17", "8.0885513e18" }));

TEST(ApplyHostRow, OnlyRowsZeroToTwoReplaceTheHostValues)
{
    const THostParams typed { 1.5, 2, 3, 0.4, 0.5, 7 };
    for (const int index : { -1, 3, 100 }) {
        THostParams host = typed;
        ApplyHostRow(index, host);
        EXPECT_EQ(host, typed) << "sample index " << index;
    }
    for (const int index : { 0, 1, 2 }) {
        THostParams host = typed;
        ApplyHostRow(index, host);
        EXPECT_EQ(host, HostTable[static_cast<std::size_t>(index)]) << "sample index " << index;
    }
}

TEST(EvaluateBandModel, ImpurityLevelsSitBelowEcAndAboveEv)
{
    const TBandState band = EvaluateBandModel(300, HostTable[0], 45, 72, 0, 0);
    EXPECT_TRUE(MatchesDigits((band.Ec - band.Ed) * constants::kJoulesToElectronvolts, "0.045"));
    EXPECT_TRUE(MatchesDigits(band.Ea * constants::kJoulesToElectronvolts, "0.072"));
    // A level of 0 meV coincides with its band edge.
    EXPECT_EQ(band.Ed2, band.Ec);
    EXPECT_EQ(band.Ea2, band.Ev);
}

TEST(EvaluateBandModel, AtZeroKelvinTheGapIsEg0AndTheBandsAreEmpty)
{
    const TBandState band = EvaluateBandModel(0, HostTable[0], 0, 0, 0, 0);
    EXPECT_EQ(band.EgUpper, HostTable[0].Eg0 * static_cast<long double>(constants::kElementaryCharge));
    EXPECT_EQ(band.Nc, 0.0);
    EXPECT_EQ(band.Nv, 0.0);
}

} // namespace
} // namespace mireval
