#include "sweep/ConductionVerdict.h"

#include "engine/BandModel.h"
#include "engine/HostTables.h"
#include "engine/NeutralitySolver.h"

#include <gtest/gtest.h>

namespace mireval {
namespace {

const std::optional<std::string_view> kNone;

TEST(ConductionVerdict, FollowsTheRuleTable)
{
    struct Case {
        const char* name;
        double n, p;
        int mode;
        double ND, NA, ND2, NA2;
        std::optional<std::string_view> verdict;
    };
    const Case cases[] = {
        { "more electrons", 2, 1, 0, 1, 0, 0, 0, kVerdictNType },
        { "more holes", 1, 2, 0, 1, 0, 0, 0, kVerdictPType },
        { "equal carriers read as intrinsic in any mode", 1, 1, 0, 1, 2, 3, 4, kVerdictIntrinsic },
        { "equal carriers, unknown mode", 1, 1, 7, 5, 5, 5, 5, kVerdictIntrinsic },
        { "no carriers at all: no text", 0, 0, 0, 1, 0, 0, 0, kNone },
        { "no carriers, unknown mode: no text", 0, 0, 7, 5, 5, 5, 5, kNone },
        { "mode 2, ND = NA overrides n > p", 2, 1, 2, 1e16, 1e16, 0, 0, kVerdictIntrinsic },
        { "mode 2, ND = NA with equal carriers", 1, 1, 2, 5, 5, 0, 0, kVerdictIntrinsic },
        { "mode 2, ND = NA = 0 still counts", 2, 1, 2, 0, 0, 0, 0, kVerdictIntrinsic },
        { "mode 2 ignores the second pair", 2, 1, 2, 1, 2, 3, 3, kVerdictNType },
        { "mode 3, ND = NA", 1, 2, 3, 7, 7, 1, 2, kVerdictIntrinsic },
        { "mode 3, ND2 = NA", 1, 2, 3, 1, 7, 7, 2, kVerdictIntrinsic },
        { "mode 3, ND = NA2", 1, 2, 3, 7, 1, 2, 7, kVerdictIntrinsic },
        { "mode 3, ND2 = NA2", 1, 2, 3, 1, 2, 7, 7, kVerdictIntrinsic },
        { "mode 3, NA2 = ND, every other pair unequal", 2, 1, 3, 1e16, 1e10, 3e15, 1e16, kVerdictIntrinsic },
        { "mode 3, donors equal each other only", 2, 1, 3, 7, 1, 7, 2, kVerdictNType },
        { "mode 3, only ND given: the empty pairs are no pairs", 2, 1, 3, 1e16, 0, 0, 0, kVerdictNType },
        { "mode 3, only NA given", 1, 2, 3, 0, 1e16, 0, 0, kVerdictPType },
        { "everything 0: undoped, whatever n and p read", 2, 1, 3, 0, 0, 0, 0, kVerdictIntrinsic },
        { "everything 0, mode 0", 2, 1, 0, 0, 0, 0, 0, kVerdictIntrinsic },
        { "everything 0, mode 1", 1, 2, 1, 0, 0, 0, 0, kVerdictIntrinsic },
        { "everything 0, no carriers", 0, 0, 1, 0, 0, 0, 0, kVerdictIntrinsic },
        { "a trace of one species is doped", 2, 1, 0, 1e-300, 0, 0, 0, kVerdictNType },
        { "mode 3, ND2 = NA2 = 0 beside unequal ND, NA", 2, 1, 3, 1e15, 5e14, 0, 0, kVerdictNType },
        { "mode 1 never pairs densities", 1, 2, 1, 5, 5, 5, 5, kVerdictPType },
        { "mode 0 never pairs densities", 2, 1, 0, 5, 5, 5, 5, kVerdictNType },
        { "start-up densities in mode 3 (ND2 = ND, NA2 = NA)", 2, 1, 3, 1e16, 1e10, 1e16, 1e10, kVerdictNType },
        // n and p in m^-3; the table shows them per cm^3 to eight digits.
        { "same eight digits: rounding noise", 6.1780729e15 + 0.2, 6.1780729e15, 0, 0, 0, 0, 0, kVerdictIntrinsic },
        { "ninth digit only", 6.17807291e15, 6.17807294e15, 1, 0, 0, 0, 0, kVerdictIntrinsic },
        { "eighth digit differs", 6.1780730e15, 6.1780729e15, 0, 1, 0, 0, 0, kVerdictNType },
        { "tiny densities, same digits", 2.7000000e-5, 2.70000004e-5, 0, 0, 0, 0, 0, kVerdictIntrinsic },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConductionVerdict(c.n, c.p, c.mode, c.ND, c.NA, c.ND2, c.NA2), c.verdict) << c.name;
}

// Undoped silicon below about 180 K: the search ends at mid-gap on the
// tolerance, so n/p = Nc/Nv, far from 1; the crystal is intrinsic all the same.
TEST(ConductionVerdict, ColdUndopedSiliconIsIntrinsic)
{
    for (const double T : { 10.0, 50.0, 90.0, 130.0 }) {
        const TBandState band = EvaluateBandModel(T, HostTable[0], 0, 0, 0, 0);
        const TSweepPoint point = SolveNeutrality(band, 0, 0, 0, 0);
        ASSERT_GT(point.n, 1.5 * point.p) << T << " K: n and p read alike here";
        for (int mode = 0; mode <= 3; ++mode)
            EXPECT_EQ(ConductionVerdict(point.n, point.p, mode, 0, 0, 0, 0), kVerdictIntrinsic) << T << " K";
    }
}

// Undoped crystals at 300 K: n and p differ only in their last bits.
TEST(ConductionVerdict, UndopedCrystalsAreIntrinsicInEveryMode)
{
    for (const int sample : { 0, 1 }) {
        const TBandState band = EvaluateBandModel(300, HostTable[static_cast<std::size_t>(sample)], 0, 0, 0, 0);
        const TSweepPoint point = SolveNeutrality(band, 0, 0, 0, 0);
        ASSERT_NE(point.n, point.p) << "sample " << sample << ": the noise this rule is for is gone";
        for (int mode = 0; mode <= 3; ++mode)
            EXPECT_EQ(ConductionVerdict(point.n, point.p, mode, 0, 0, 0, 0), kVerdictIntrinsic)
                << "sample " << sample << ", mode " << mode;
    }
}

} // namespace
} // namespace mireval
