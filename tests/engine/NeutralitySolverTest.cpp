/*
 * Checks the charge-neutrality search on the first host table row, silicon. A test first evaluates
 * the band state for a temperature and the dopant levels, then hands that state and the matching
 * densities to the solver, which returns a sweep point with the Fermi level and both carrier
 * densities. Band energies are in joules while the returned level is in electronvolts, and
 * densities go in per cm^3 but come back per m^3. Reference digits pin the values, and an optional
 * report tells how many steps the search took and how it ended. The last test repeats solved cases
 * from a guessed level and demands the plain search's result bit for bit.
 */
#include "engine/NeutralitySolver.h"

#include "engine/BandModel.h"
#include "engine/HostTables.h"
#include "engine/PhysicalConstants.h"
#include "support/Digits.h"

#include <gtest/gtest.h>
#include <string>

namespace mireval {
namespace {

using testing::MatchesDigits;

// Densities are in cm^-3 and levels in meV. The zero defaults let an empty initialiser stand for
// undoped silicon; the tables below fill the fields by position, so their order matters.
struct Doping {
    double ND = 0, dED = 0, NA = 0, dEA = 0;
};

// The levels go into the band state and the densities into the solver, so both calls must take the
// same doping. The zeros leave the second donor and acceptor species out.
TSweepPoint SolveOnSilicon(const Doping& d, double T, TSolverReport* report = nullptr)
{
    const TBandState band = EvaluateBandModel(T, HostTable[0], d.dED, d.dEA, 0, 0);
    return SolveNeutrality(band, d.ND, d.NA, 0, 0, report);
}

struct SolverReference {
    const char* name;
    Doping doping;
    double T;
    // The references stay text because their precision varies from row to row: 9.960406e15 gives
    // seven digits, 2.7e-11 only two.
    const char* EF; // [eV]
    const char* n;  // [cm^-3]
    const char* p;  // [cm^-3]
};

class SolverReferenceTest : public ::testing::TestWithParam<SolverReference> { };

TEST_P(SolverReferenceTest, MatchesTheReferenceDigits)
{
    const SolverReference& ref = GetParam();
    const TSweepPoint point = SolveOnSilicon(ref.doping, ref.T);
    EXPECT_EQ(point.T, ref.T);
    EXPECT_TRUE(MatchesDigits(point.EF, ref.EF)) << "EF";
    // The factor 1e-6 turns m^-3 into cm^-3.
    EXPECT_TRUE(MatchesDigits(point.n * 1e-6L, ref.n)) << "n";
    EXPECT_TRUE(MatchesDigits(point.p * 1e-6L, ref.p)) << "p";
}

// The rows agree with one another through the mass-action law: at 300 K the donor row gives n·p =
// 9.960406e15 · 3.832031e3 = 3.817e19, which is the undoped 6.178e9 squared. The lambda passes the
// row name to GoogleTest, which accepts only unique names of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(SiliconRow, SolverReferenceTest,
    ::testing::Values(
        SolverReference { "Donor300K", { 1e16, 45, 0, 0 }, 300, "0.91863938", "9.960406e15", "3.832031e3" },
        SolverReference { "Donor100K", { 1e16, 45, 0, 0 }, 100, "1.1059196", "6.8454267e15", "3.79e-38" },
        SolverReference { "Donor10K", { 1e16, 45, 0, 0 }, 10, "1.145897", "1.3618e5", "0" },
        SolverReference { "Undoped300K", {}, 300, "0.5489989", "6.1780729e9", "6.1780729e9" },
        SolverReference { "Undoped100K", {}, 100, "0.58178668", "2.7e-11", "9.6e-12" },
        SolverReference { "Acceptor300K", { 0, 0, 1e16, 45 }, 300, "0.17981312", "3.900e3", "9.7868106e15" },
        SolverReference { "Compensated300K", { 1e16, 45, 1e15, 45 }, 300, "0.91591456", "8.9643514e15", "4.2578e3" },
        SolverReference { "Balanced300K", { 1e16, 45, 1e16, 45 }, 300, "0.549232", "6.234e9", "6.123e9" }),
    [](const auto& test) { return std::string(test.param.name); });

TEST(SolveNeutrality, UndopedAtLowTemperatureStopsAfterOneStepAtMidGap)
{
    const TBandState band = EvaluateBandModel(100, HostTable[0], 0, 0, 0, 0);
    TSolverReport report;
    const TSweepPoint point = SolveNeutrality(band, 0, 0, 0, 0, &report);
    // Mid-gap is the first point tried. The densities there, 2.7e-11 and 9.6e-12 cm^-3 in the
    // table above, differ almost threefold, yet so small a charge already counts as balanced.
    EXPECT_EQ(report.steps, 1);
    EXPECT_TRUE(report.balanced);
    // Exact equality holds only if the product is formed as the solver forms it, so regrouping the
    // factors could fail the test in the last bit.
    EXPECT_EQ(point.EF, band.EgUpper * 0.5L * constants::kJoulesToElectronvolts);
}

TEST(SolveNeutrality, StepCountsFollowWhereTheNeutralPointLies)
{
    struct Case {
        const char* name;
        Doping doping;
        // Halving a bracket gains one bit per step, so a level in the upper part of the gap uses
        // up a 64-bit significand after about 64 steps. The ranges leave room for a few steps
        // either way.
        int fewest, most;
    };
    const Case cases[] = {
        { "undoped, threshold ends early", {}, 40, 56 },
        { "neutral point inside the gap", { 1e16, 45, 0, 0 }, 60, 68 },
        { "neutral point above Ec", { 1e22, 45, 0, 0 }, 60, 68 },
    };
    for (const Case& c : cases) {
        TSolverReport report;
        SolveOnSilicon(c.doping, 300, &report);
        EXPECT_GE(report.steps, c.fewest) << c.name;
        EXPECT_LE(report.steps, c.most) << c.name;
    }
}

TEST(SolveNeutrality, ReportsHowTheSearchEnded)
{
    struct Case {
        const char* name;
        Doping doping;
        double T;
        // All three false means that the bracket shrank to neighbouring values before the charges
        // agreed within the tolerance.
        bool balanced, pinnedAtEv, pinnedAtEc;
    };
    const Case cases[] = {
        { "undoped, charges agree within the tolerance", {}, 300, true, false, false },
        { "donors, the bracket collapses inside the gap", { 1e16, 45, 0, 0 }, 300, false, false, false },
        { "acceptors above Nv: held at Ev", { 0, 0, 1e21, 45 }, 300, false, true, false },
        { "donors at Ec above Nc: held at Ec", { 1e21, 0, 0, 0 }, 300, false, false, true },
        { "frozen-out donors: the tolerance ends it", { 1e16, 45, 0, 0 }, 1, true, false, false },
    };
    for (const Case& c : cases) {
        TSolverReport report;
        SolveOnSilicon(c.doping, c.T, &report);
        EXPECT_EQ(report.balanced, c.balanced) << c.name;
        EXPECT_EQ(report.pinnedAtEv, c.pinnedAtEv) << c.name;
        EXPECT_EQ(report.pinnedAtEc, c.pinnedAtEc) << c.name;
    }
}

TEST(SolveNeutrality, AcceptorsAboveNvDriveTheLevelDownToTheSmallestDenormal)
{
    TSolverReport report;
    const TSweepPoint point = SolveOnSilicon({ 0, 0, 1e21, 45 }, 300, &report);
    // With the level driven towards Ev = 0, a step gains a binary exponent instead of a
    // significand bit. From the gap of about 2^-62 J down to the smallest denormal, 2^-16445, that
    // takes some 16380 halvings.
    EXPECT_GE(report.steps, 16300);
    EXPECT_LE(report.steps, 16500);
    EXPECT_GT(point.EF, 0.0L);
    // The bracket collapses at the smallest denormals, some 1e-4951 J.
    EXPECT_LT(point.EF / constants::kJoulesToElectronvolts, 1e-4940L);
}

TEST(SolveNeutrality, NeutralPointAboveEcEndsJustBelowEc)
{
    const TBandState band = EvaluateBandModel(300, HostTable[0], 45, 0, 0, 0);
    const TSweepPoint point = SolveNeutrality(band, 1e22, 0, 0, 0);
    const long double Ec = band.EgUpper * constants::kJoulesToElectronvolts;
    EXPECT_LT(point.EF, Ec);
    // Near 1.1 eV neighbouring extended values lie about 1.1e-19 apart, so the margin allows for
    // several thousand of them.
    EXPECT_GT(point.EF, Ec - 1e-15L);
}

TEST(SolveNeutrality, VeryLowTemperaturesSaturateInsteadOfFailing)
{
    // Below about 1.6 K the ionisation exponents overflow the extended
    // exponential; the terms saturate at their physical limits.
    for (const double T : { 1.0, 0.5, 0.01 }) {
        const TSweepPoint point = SolveOnSilicon({ 1e16, 45, 1e15, 45 }, T);
        EXPECT_TRUE(std::isfinite(point.n)) << T;
        EXPECT_TRUE(std::isfinite(point.p)) << T;
        EXPECT_GT(point.EF, 0.0L) << T;
        // Silicon's gap is about 1.17 eV near absolute zero, so the level has to stay inside the
        // gap.
        EXPECT_LT(point.EF, 1.17L) << T;
    }
}

TEST(SolveNeutrality, SecondSpeciesAddToTheFirst)
{
    // Two donor species of 5e15 at the same level act as one of 1e16.
    const TBandState band = EvaluateBandModel(300, HostTable[0], 45, 0, 45, 0);
    const TSweepPoint split = SolveNeutrality(band, 5e15, 0, 5e15, 0);
    const TSweepPoint single = SolveNeutrality(band, 1e16, 0, 0, 0);
    // The split sum rounds differently from the single term, hence a tolerance instead of
    // equality. The densities are compared as a ratio because an absolute tolerance would mean
    // nothing at 1e22 m^-3.
    EXPECT_NEAR(static_cast<double>(split.EF), static_cast<double>(single.EF), 1e-12);
    EXPECT_NEAR(split.n / single.n, 1.0, 1e-9);
}

// From a level near the neutral one (a fit's shifted inputs) or far off,
// the search ends on the plain bisection's point, to the bit under either
// statistics, a degenerate sample beyond the band edge included.
TEST(SolveNeutralityNear, EndsWhereThePlainBisectionEnds)
{
    struct Case {
        const char* name;
        Doping doping;
        double T;
    };
    const Case cases[] = {
        { "Si:P frozen out", { 1e16, 45, 1e14, 45 }, 20 },
        { "Si:P saturated", { 1e16, 45, 1e14, 45 }, 300 },
        { "intrinsic", { 1e13, 45, 0, 0 }, 900 },
        { "compensated p", { 1e15, 45, 1e17, 45 }, 60 },
        { "degenerate n", { 1e20, 45, 0, 0 }, 300 },
    };
    for (const CarrierStatistics statistics : { CarrierStatistics::Boltzmann, CarrierStatistics::FermiDirac }) {
        for (const Case& c : cases) {
            const Doping& d = c.doping;
            const TBandState band = EvaluateBandModel(c.T, HostTable[0], d.dED, d.dEA, 0, 0);
            const TSweepPoint plain = SolveNeutrality(band, d.ND, d.NA, 0, 0, nullptr, statistics);
            const Extended Ec = band.EgUpper * constants::kJoulesToElectronvolts;
            // Guesses are in eV: the answer itself, a hair above it, 50 meV below it, mid-gap and
            // both band edges.
            for (const Extended guess : { plain.EF, plain.EF * (1 + 1e-9L), plain.EF - 0.05L, Ec / 2, 0.0L, Ec }) {
                const TSweepPoint near = SolveNeutralityNear(band, d.ND, d.NA, 0, 0, guess, statistics);
                SCOPED_TRACE(std::string(c.name) + (statistics == CarrierStatistics::Boltzmann ? "" : ", FD")
                    + ", from " + std::to_string(static_cast<double>(guess)) + " eV");
                EXPECT_EQ(near.EF, plain.EF);
                EXPECT_EQ(near.n, plain.n);
                EXPECT_EQ(near.p, plain.p);
                // The step count has to match as well, so a caller sees the plain search's count
                // whatever the guess was.
                EXPECT_EQ(near.steps, plain.steps);
            }
        }
    }
}

} // namespace
} // namespace mireval
