// Where the measured host model places an impurity level, against the laws it
// follows and against exact solves of the same band states.
#include "engine/DopedLevels.h"

#include "engine/DopantIdentity.h"
#include "engine/HostModel.h"
#include "engine/HostTables.h"
#include "engine/MottDensity.h"
#include "engine/NeutralitySolver.h"
#include "engine/PhysicalConstants.h"
#include "engine/PointDetails.h"
#include "support/ExactFermiDirac.h"
#include "support/ExactNeutrality.h"

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <tuple>

namespace mireval {
namespace {

constexpr int kSilicon = 0;
constexpr int kPhosphorus = 2; // in the Si donor list

TCarrierParams SiliconWith(bool donor, double level, double density)
{
    TCarrierParams p;
    (donor ? p.ND : p.NA) = density;
    (donor ? p.dED : p.dEA) = level;
    p.Host = HostTable[kSilicon];
    return p;
}

struct Solved {
    TBandState band;
    TSweepPoint point;
    TSolverReport report;
    double ionised = 0; // of the species given
};

Solved SolveSilicon(bool donor, double level, double density, double T, CarrierStatistics statistics)
{
    const TCarrierParams p = SiliconWith(donor, level, density);
    Solved s;
    s.band = EvaluateHostBand(HostModel::Measured, T, p.Host, p);
    s.point = SolveNeutrality(s.band, p.ND, p.NA, 0, 0, &s.report, statistics);
    s.ionised =
        *DerivePointDetails(s.band, s.point, p.ND, p.NA, 0, 0, statistics).ionised[donor ? kDonor1 : kAcceptor1];
    return s;
}

// Altermatt et al., J. Appl. Phys. 100, 113715 (2006), Fig. 5: the ionised
// share at 300 K falls from 1 to a least value of about 0.76 (Si:P), 0.66
// (Si:As) and 0.73 (Si:B) near 2–4e18 cm^-3, as read off the figure, and
// rises again smoothly through the Mott density (Rosenbaum et al. 1983,
// Shafarman et al. 1989, Dai et al. 1991) towards 1.
TEST(DopedLevels, SiliconIonisationAt300KFollowsAltermattsFigure)
{
    struct Case {
        const char* name;
        bool donor;
        double level, figureLeast, mott;
    };
    const Case cases[] = { { "Si:P", true, 45, 0.76, 3.74e18 }, { "Si:As", true, 54, 0.66, 8.55e18 },
        { "Si:B", false, 45, 0.73, 4.06e18 } };
    const auto share = [](const Case& c, double density) {
        return SolveSilicon(c.donor, c.level, density, 300, CarrierStatistics::FermiDirac).ionised;
    };
    for (const Case& c : cases) {
        double least = 1, leastAt = 0;
        for (double exponent = 15; exponent < 20.05; exponent += 0.05) {
            const double density = std::pow(10.0, exponent);
            if (const double s = share(c, density); s < least)
                std::tie(least, leastAt) = std::pair { s, density };
        }
        EXPECT_NEAR(least, c.figureLeast, 0.08) << c.name << " least at " << leastAt;
        EXPECT_GT(leastAt, 1e18) << c.name;
        EXPECT_LT(leastAt, c.mott) << c.name;
        EXPECT_GT(share(c, 1e15), 0.99) << c.name;
        EXPECT_GT(share(c, 1e20), 0.98) << c.name;
        std::printf("%s at 300 K: least ionised share %.3f at %.2g cm^-3 (figure: %.2f), %.4f at the Mott density\n",
            c.name, least, leastAt, c.figureLeast, share(c, c.mott));
    }
}

TEST(DopedLevels, PlacedByTheDopantsLawOrTheMottDensity)
{
    const double mottSb = MottCriterionDensity(11.9, 39);
    struct Case {
        const char* name;
        int row;
        ImpuritySpecies species;
        int dopant;
        double level, density, T;
        TDopedLevel expected;
    };
    const Case cases[] = {
        { "Si:P dilute", 0, kDonor1, kDopantByLevel, 45, 1e10, 300, { 45, 1, true } },
        { "Si:P at Nref", 0, kDonor2, kDopantByLevel, 45, 2.2e18, 300,
            { 22.5, 1 / (1 + std::pow(2.2 / 6, 2.3)), true } },
        { "Si:P through the Mott density", 0, kDonor1, kDopantByLevel, 45, 3.74e18, 300,
            { 45 / (1 + std::pow(3.74 / 2.2, 2)), 1 / (1 + std::pow(3.74 / 6, 2.3)), true } },
        { "Si:P at a fitted level", 0, kDonor1, kPhosphorus, 44.9999974, 2.2e18, 300,
            { 44.9999974 / 2, 1 / (1 + std::pow(2.2 / 6, 2.3)), true } },
        { "Si:P's level by a number of one's own", 0, kDonor1, kDopantByLevel, 44, 1e17, 300, { 44, 1, true } },
        { "Si:Sb has no law, far below its Mott density", 0, kDonor1, kDopantByLevel, 39, 1e17, 300, { 39, 1, true } },
        { "Si:Sb at its Mott density: half joined", 0, kDonor1, kDopantByLevel, 39, mottSb, 300, { 39, 0.5, false } },
        { "Si:Sb past twice its Mott density", 0, kDonor1, kDopantByLevel, 39, 2 * mottSb, 300, { 39, 0, true } },
        { "4H-SiC:Al far below it", 5, kAcceptor1, kDopantByLevel, 200, 1e18, 300, { 200, 1, true } },
        { "no density", 0, kDonor1, kDopantByLevel, 45, 0, 300, { 45, 1, true } },
        { "custom host", -1, kDonor1, kDopantByLevel, 45, 1e20, 300, { 45, 1, true } },
        // Colder than the law was measured: an insulator keeps every impurity
        // in its level, a metal keeps the law.
        { "Si:P 1e17 at 4 K", 0, kDonor1, kDopantByLevel, 45, 1e17, 4, { 45 / (1 + std::pow(1 / 22.0, 2)), 1, true } },
        { "Si:P 1e18 at 4 K: the fall is not measured there", 0, kDonor1, kDopantByLevel, 45, 1e18, 4,
            { 45 / (1 + std::pow(1 / 2.2, 2)), 1, false } },
        { "Si:P 1e19 at 4 K: metallic", 0, kDonor1, kDopantByLevel, 45, 1e19, 4,
            { 45 / (1 + std::pow(10 / 2.2, 2)), 1 / (1 + std::pow(10 / 6.0, 2.3)), false } },
    };
    for (const Case& c : cases) {
        const TDopedLevel level = DopedLevel(c.row, c.species, c.dopant, c.level, c.density, c.T);
        EXPECT_NEAR(level.levelMeV, c.expected.levelMeV, 1e-9) << c.name;
        EXPECT_NEAR(level.localised, c.expected.localised, 1e-9) << c.name;
        EXPECT_EQ(level.measured, c.expected.measured) << c.name;
    }
}

// The share in the level, the level, and what the solved point makes of them
// change by little for a small change of density: no step at the Mott
// density or anywhere else, warm or cold, with or without a law.
TEST(DopedLevels, ContinuousInDensity)
{
    struct Case {
        const char* name;
        int row;
        ImpuritySpecies species;
        double level;
    };
    const Case cases[] = { { "Si:P", 0, kDonor1, 45 }, { "Si:As", 0, kDonor1, 54 }, { "Si:B", 0, kAcceptor1, 45 },
        { "Si:Sb", 0, kDonor1, 39 }, { "GaAs:Si", 2, kDonor1, 5.8 }, { "Ge:Ga", 1, kAcceptor1, 11 } };
    for (const Case& c : cases) {
        for (const double T : { 300.0, 100.0, 4.0 }) {
            double largestStep = 0, at = 0;
            for (double exponent = 15; exponent <= 20; exponent += 0.001) {
                const double N = std::pow(10.0, exponent);
                const TDopedLevel a = DopedLevel(c.row, c.species, kDopantByLevel, c.level, N, T);
                const TDopedLevel b = DopedLevel(c.row, c.species, kDopantByLevel, c.level, N * (1 + 1e-4), T);
                const double step =
                    std::max(std::fabs(a.localised - b.localised), std::fabs(a.levelMeV - b.levelMeV) / c.level);
                if (step > largestStep)
                    std::tie(largestStep, at) = std::pair { step, N };
            }
            EXPECT_LT(largestStep, 1e-3) << c.name << " at " << T << " K, " << at << " cm^-3";
        }
    }
    // The solved point across the measured Mott density of Si:P at 300 K.
    const Solved below = SolveSilicon(true, 45, 3.7399999e18, 300, CarrierStatistics::FermiDirac);
    const Solved at = SolveSilicon(true, 45, 3.74e18, 300, CarrierStatistics::FermiDirac);
    EXPECT_NEAR(at.ionised, below.ionised, 1e-6);
    EXPECT_NEAR(at.point.n / below.point.n, 1, 1e-6);
    EXPECT_NEAR(at.ionised, 0.81, 0.01); // the law's own value there
}

// The cold rule meets the law without a step in temperature.
TEST(DopedLevels, ContinuousInTemperature)
{
    for (const double density : { 3e17, 1e18, 3.74e18, 5e18, 1e19 }) {
        for (const double T : { kDopingLawColdT, kDopingLawLowestT }) {
            const TDopedLevel below = DopedLevel(kSilicon, kDonor1, kPhosphorus, 45, density, T * (1 - 1e-7));
            const TDopedLevel at = DopedLevel(kSilicon, kDonor1, kPhosphorus, 45, density, T);
            EXPECT_NEAR(below.localised, at.localised, 1e-6) << density << " cm^-3 at " << T << " K";
        }
        const Solved below = SolveSilicon(true, 45, density, kDopingLawLowestT - 1e-4, CarrierStatistics::FermiDirac);
        const Solved at = SolveSilicon(true, 45, density, kDopingLawLowestT, CarrierStatistics::FermiDirac);
        EXPECT_NEAR(at.point.n / below.point.n, 1, 1e-5) << density;
    }
}

// Colder than the law's measurements, a crystal below its Mott density
// freezes out: n is what isolated levels give, not the band tail's share.
TEST(DopedLevels, InsulatingSiliconFreezesOut)
{
    for (const double density : { 1e15, 1e16, 1e17, 1e18 }) {
        const Solved s = SolveSilicon(true, 45, density, 4, CarrierStatistics::Boltzmann);
        EXPECT_EQ(s.band.localised[kDonor1], 1.0) << density;
        EXPECT_LT(PerCubicCentimetre(s.point.n), 1.0) << density;
        // Warmer, the exact solve of the same band state agrees.
        const Solved warm = SolveSilicon(true, 45, density, 60, CarrierStatistics::Boltzmann);
        const testing::ExactSolution exact = testing::ExactNeutrality(warm.band, density);
        EXPECT_NEAR(static_cast<double>(PerCubicCentimetre(warm.point.n) / exact.n), 1, 1e-9) << density;
    }
}

// Under Fermi–Dirac statistics the Fermi level of a degenerate crystal lies
// inside its band, as the exact solve of the same band state finds it.
TEST(DopedLevels, FermiDiracFindsTheLevelInsideABand)
{
    struct Case {
        const char* name;
        HostModel model;
        bool donor;
        double density, T;
        bool insideTheBand; // isolated levels (standard model) hold EF below it
    };
    const Case cases[] = {
        { "Si:P 1e20, measured, 300 K", HostModel::Measured, true, 1e20, 300, true },
        { "Si:P 5e18, measured, 60 K", HostModel::Measured, true, 5e18, 60, true },
        { "Si:B 3e20, measured, 500 K", HostModel::Measured, false, 3e20, 500, true },
        { "Si:P 1e20, standard, 300 K", HostModel::Standard, true, 1e20, 300, false },
        { "Si:B 1e20, standard, 300 K", HostModel::Standard, false, 1e20, 300, false },
    };
    for (const Case& c : cases) {
        const TCarrierParams p = SiliconWith(c.donor, 45, c.density);
        const TBandState band = EvaluateHostBand(c.model, c.T, p.Host, p);
        TSolverReport report;
        const TSweepPoint point = SolveNeutrality(band, p.ND, p.NA, 0, 0, &report, CarrierStatistics::FermiDirac);
        const testing::ExactDegenerateSolution exact = testing::ExactFermiDiracNeutrality(band, p.ND, p.NA);
        const long double exactEF = exact.EF * constants::kJoulesToElectronvolts;
        EXPECT_FALSE(report.pinnedAtEc || report.pinnedAtEv) << c.name;
        EXPECT_NEAR(static_cast<double>(point.EF - exactEF), 0, 1e-12) << c.name;
        const auto carriers = static_cast<double>(PerCubicCentimetre(c.donor ? point.n : point.p));
        EXPECT_NEAR(carriers / static_cast<double>(c.donor ? exact.n : exact.p), 1, 1e-10) << c.name;
        EXPECT_EQ(c.donor ? point.EF > point.Eg : point.EF < 0, c.insideTheBand) << c.name;
    }
    // The case as measured: every donor but the band tail's localised few
    // ionised, EF 63 meV above Ec.
    const Solved s = SolveSilicon(true, 45, 1e20, 300, CarrierStatistics::FermiDirac);
    EXPECT_NEAR(static_cast<double>(s.point.EF) - s.point.Eg, 0.0629, 0.0005);
    EXPECT_NEAR(static_cast<double>(PerCubicCentimetre(s.point.n)) / 1e20, 0.9985, 0.0002);
}

// Boltzmann statistics keep the search between the edges: the degenerate
// point stays pinned and says so.
TEST(DopedLevels, BoltzmannStaysBetweenTheEdges)
{
    const Solved s = SolveSilicon(true, 45, 1e20, 300, CarrierStatistics::Boltzmann);
    EXPECT_TRUE(s.report.pinnedAtEc);
    EXPECT_LE(s.point.EF, s.point.Eg);
}

} // namespace
} // namespace mireval
