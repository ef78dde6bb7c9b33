// The replay path must give the plain bisection's bytes. It rests on every
// term rounding monotonically in EF, which the exponentials of the C library
// do not promise: these cases draw parameters over everything the program
// accepts and compare the two paths bit for bit, under both statistics (under
// Fermi–Dirac statistics beyond the band edges too).
#include "engine/BandModel.h"
#include "engine/HostTables.h"
#include "engine/NeutralitySolver.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <sstream>

namespace mireval {
namespace {

struct Doping {
    double ND = 0, dED = 0, NA = 0, dEA = 0, ND2 = 0, dED2 = 0, NA2 = 0, dEA2 = 0;
};

std::string Describe(const THostParams& host, const Doping& d, double T)
{
    std::ostringstream text;
    text.precision(17);
    text << "T=" << T << " Eg0=" << host.Eg0 << " Alpha=" << host.Alpha << " Beta=" << host.Beta << " ND=" << d.ND
         << " dED=" << d.dED << " NA=" << d.NA << " dEA=" << d.dEA << " ND2=" << d.ND2 << " dED2=" << d.dED2
         << " NA2=" << d.NA2 << " dEA2=" << d.dEA2;
    return text.str();
}

bool SameBits(const TSweepPoint& a, const TSweepPoint& b)
{
    // The extended EF compared on its 80 significant bits, not its padding.
    return std::memcmp(&a.EF, &b.EF, 10) == 0 && std::memcmp(&a.n, &b.n, sizeof a.n) == 0
        && std::memcmp(&a.p, &b.p, sizeof a.p) == 0 && std::memcmp(&a.Eg, &b.Eg, sizeof a.Eg) == 0
        && std::memcmp(&a.T, &b.T, sizeof a.T) == 0;
}

bool SameReport(const TSolverReport& a, const TSolverReport& b)
{
    return a.steps == b.steps && a.balanced == b.balanced && a.pinnedAtEv == b.pinnedAtEv
        && a.pinnedAtEc == b.pinnedAtEc && std::memcmp(&a.charge, &b.charge, sizeof a.charge) == 0;
}

constexpr CarrierStatistics kBothStatistics[] = { CarrierStatistics::Boltzmann, CarrierStatistics::FermiDirac };

const char* Name(CarrierStatistics statistics)
{
    return statistics == CarrierStatistics::FermiDirac ? "Fermi–Dirac: " : "Boltzmann: ";
}

class RandomInputs {
public:
    explicit RandomInputs(unsigned seed)
        : m_random(seed)
    {
    }

    // A density [cm^-3]: often 0, otherwise anything from 1e8 to 1e22.
    double Density() { return Chance(0.3) ? 0 : std::pow(10.0, Uniform(8, 22)); }
    // A level [meV]: now and then exactly 0, mostly up to 300, at times far beyond.
    double Level() { return Chance(0.1) ? 0 : Chance(0.1) ? Uniform(300, 2000) : Uniform(0, 300); }
    double Temperature() { return std::pow(10.0, Uniform(0, 3)); } // 1 to 1000 K

    THostParams Host()
    {
        const int row = static_cast<int>(m_random() % 4);
        if (row < 3)
            return HostTable[static_cast<std::size_t>(row)];
        return { Uniform(0.2, 3), Uniform(0, 8), Uniform(50, 800), Uniform(0.02, 2), Uniform(0.1, 2), Uniform(1, 8) };
    }

    Doping Doping_() { return { Density(), Level(), Density(), Level(), Density(), Level(), Density(), Level() }; }

    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(m_random) < p; }
    double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(m_random); }

private:
    std::mt19937_64 m_random;
};

// One point at a time, without a previous point to start from.
TEST(BisectionPaths, SinglePointsMatchBitForBit)
{
    for (const CarrierStatistics statistics : kBothStatistics) {
        RandomInputs random(20261216);
        int compared = 0;
        for (int i = 0; i < 4000; ++i) {
            const THostParams host = random.Host();
            const Doping d = random.Doping_();
            const double T = random.Temperature();
            const TBandState band = EvaluateBandModel(T, host, d.dED, d.dEA, d.dED2, d.dEA2);
            if (!(band.Eg > 0))
                continue; // refused before a sweep starts
            TSolverReport plainReport, replayReport;
            const TSweepPoint plain = SolveNeutrality(band, d.ND, d.NA, d.ND2, d.NA2, &plainReport, statistics);
            TNeutralitySolver solver(BisectionPath::Replay, statistics);
            const TSweepPoint replay = solver.Solve(band, d.ND, d.NA, d.ND2, d.NA2, &replayReport);
            ASSERT_TRUE(SameBits(plain, replay)) << Name(statistics) << Describe(host, d, T);
            ASSERT_TRUE(SameReport(plainReport, replayReport)) << Name(statistics) << Describe(host, d, T);
            ++compared;
        }
        EXPECT_GT(compared, 3000);
    }
}

// Sweeps: each point starts from the levels found before it, over steps from
// a hundredth of a kelvin to jumps across the whole range.
TEST(BisectionPaths, SweepsMatchBitForBit)
{
    for (const CarrierStatistics statistics : kBothStatistics) {
        RandomInputs random(7);
        for (int sweep = 0; sweep < 60; ++sweep) {
            const THostParams host = random.Host();
            const Doping d = random.Doping_();
            const double step = random.Chance(0.5) ? random.Uniform(0.01, 0.2) : random.Uniform(1, 60);
            double T = random.Uniform(1, 50);
            TNeutralitySolver solver(BisectionPath::Replay, statistics);
            for (int point = 0; point < 150 && T <= 1000; ++point, T = T + (random.Chance(0.05) ? -step : step)) {
                const TBandState band = EvaluateBandModel(T, host, d.dED, d.dEA, d.dED2, d.dEA2);
                if (!(band.Eg > 0))
                    break;
                TSolverReport plainReport, replayReport;
                const TSweepPoint plain = SolveNeutrality(band, d.ND, d.NA, d.ND2, d.NA2, &plainReport, statistics);
                const TSweepPoint replay = solver.Solve(band, d.ND, d.NA, d.ND2, d.NA2, &replayReport);
                ASSERT_TRUE(SameBits(plain, replay))
                    << Name(statistics) << "point " << point << " of " << Describe(host, d, T);
                ASSERT_TRUE(SameReport(plainReport, replayReport))
                    << Name(statistics) << "point " << point << " of " << Describe(host, d, T);
            }
        }
    }
}

// The cases the model's own description singles out.
TEST(BisectionPaths, EdgeCasesMatchAndTheWorstCaseIsCheap)
{
    struct Case {
        const char* name;
        THostParams host;
        double T;
        Doping doping;
    };
    const Case cases[] = {
        { "acceptors above Nv: EF down to the smallest denormal", HostTable[0], 300, { 0, 0, 1e21, 45 } },
        { "donors at Ec above Nc: EF just below Ec", HostTable[0], 300, { 1e21, 0 } },
        { "undoped at 100 K: one step", HostTable[0], 100, {} },
        { "undoped at 300 K: ends on the tolerance", HostTable[0], 300, {} },
        { "exactly compensated", HostTable[0], 300, { 1e16, 45, 1e16, 45 } },
        { "1 K: exponents beyond the extended range", HostTable[0], 1, { 1e16, 45, 1e15, 45 } },
        { "an infinite density", HostTable[0], 300, { HUGE_VAL, 45 } },
        { "Ge, four species", HostTable[1], 77, { 1e15, 9.6, 5e14, 11, 3e14, 12, 2e14, 10 } },
        { "the Varshni pole: no gap at all", { 1.17, 4.73, -300, 0.33, 0.55, 6 }, 300, { 1e16, 45 } },
        { "no number for the gap", { 1.17, 0, -300, 0.33, 0.55, 6 }, 300, { 1e16, 45 } },
        { "a negative gap", { -0.5, 0, 100, 0.33, 0.55, 6 }, 300, { 1e16, 45 } },
    };
    for (const CarrierStatistics statistics : kBothStatistics) {
        for (const Case& c : cases) {
            const TBandState band =
                EvaluateBandModel(c.T, c.host, c.doping.dED, c.doping.dEA, c.doping.dED2, c.doping.dEA2);
            const Doping& d = c.doping;
            TSolverReport plainReport, replayReport;
            const TSweepPoint plain = SolveNeutrality(band, d.ND, d.NA, d.ND2, d.NA2, &plainReport, statistics);
            TNeutralitySolver solver(BisectionPath::Replay, statistics);
            const TSweepPoint replay = solver.Solve(band, d.ND, d.NA, d.ND2, d.NA2, &replayReport);
            EXPECT_TRUE(SameBits(plain, replay)) << Name(statistics) << c.name;
            EXPECT_TRUE(SameReport(plainReport, replayReport)) << Name(statistics) << c.name;
            // Even from no previous point, no more work than the plain path's.
            EXPECT_LE(replayReport.evaluations, plainReport.evaluations + 16) << Name(statistics) << c.name;
        }
    }

    // The worst case of the plain path, 16,383 midpoints, walks them without charges.
    const TBandState band = EvaluateBandModel(300, HostTable[0], 0, 45, 0, 0);
    TSolverReport report;
    TNeutralitySolver().Solve(band, 0, 1e21, 0, 0, &report);
    EXPECT_EQ(report.steps, 16383);
    EXPECT_LE(report.evaluations, 12);
}

// Fermi–Dirac sweeps of degenerate silicon: the Fermi level enters a band
// (or starts in it) and comes back, and each point must still be the plain
// path's to the bit, the part of the search beyond the band edge included.
TEST(BisectionPaths, DegenerateFermiDiracSweepsMatchBitForBit)
{
    struct Case {
        const char* name;
        Doping doping;
        double from, to, step;  // [K]
        bool inTheGap, inABand; // where EF is found along the sweep
    };
    const Case cases[] = {
        { "P 1e20 at 45 meV", { 1e20, 45 }, 10, 1000, 0.37, true, false },
        { "donors 1e20 at 10 meV: into the conduction band", { 1e20, 10 }, 10, 1000, 0.37, true, true },
        { "donors 1e19 at 1 meV: out of the conduction band", { 1e19, 1 }, 10, 1000, 0.37, true, true },
        { "acceptors 1e20 at 10 meV", { 0, 0, 1e20, 10 }, 10, 1000, 0.37, true, true },
        { "donors 1e21 at 10 meV with acceptors 1e18", { 1e21, 10, 1e18, 45 }, 10, 1000, 0.37, true, true },
        { "donors 1e21 at Ec, steps of 20 K", { 1e21, 0 }, 10, 1000, 20, false, true },
        { "donors 1e20 at 10 meV, steps of 0.01 K", { 1e20, 10 }, 10, 60, 0.01, true, true },
    };
    for (const Case& c : cases) {
        const Doping& d = c.doping;
        TNeutralitySolver solver(BisectionPath::Replay, CarrierStatistics::FermiDirac);
        bool inTheGap = false, inABand = false;
        for (double T = c.from; T <= c.to; T += c.step) {
            const TBandState band = EvaluateBandModel(T, HostTable[0], d.dED, d.dEA, d.dED2, d.dEA2);
            TSolverReport plainReport, replayReport;
            const TSweepPoint plain =
                SolveNeutrality(band, d.ND, d.NA, d.ND2, d.NA2, &plainReport, CarrierStatistics::FermiDirac);
            const TSweepPoint replay = solver.Solve(band, d.ND, d.NA, d.ND2, d.NA2, &replayReport);
            ASSERT_TRUE(SameBits(plain, replay)) << c.name << " at " << T << " K";
            ASSERT_TRUE(SameReport(plainReport, replayReport)) << c.name << " at " << T << " K";
            (plain.EF > plain.Eg || plain.EF < 0 ? inABand : inTheGap) = true;
        }
        EXPECT_EQ(inTheGap, c.inTheGap) << c.name;
        EXPECT_EQ(inABand, c.inABand) << c.name;
    }
}

TEST(BisectionPaths, PlainPathEvaluatesEveryMidpoint)
{
    const TBandState band = EvaluateBandModel(300, HostTable[0], 45, 0, 0, 0);
    TSolverReport report;
    TNeutralitySolver plain(BisectionPath::Plain);
    plain.Solve(band, 1e16, 0, 0, 0, &report);
    EXPECT_EQ(report.evaluations, report.steps);
    TNeutralitySolver replay(BisectionPath::Replay);
    replay.Solve(band, 1e16, 0, 0, 0, &report);
    EXPECT_LT(report.evaluations, report.steps / 2);
    // Under Fermi–Dirac statistics too, now that F½ never falls as η rises:
    // here from the levels of the two points before.
    TNeutralitySolver fermiDirac(BisectionPath::Replay, CarrierStatistics::FermiDirac);
    for (const double T : { 299.98, 299.99 })
        fermiDirac.Solve(EvaluateBandModel(T, HostTable[0], 45, 0, 0, 0), 1e16, 0, 0, 0);
    fermiDirac.Solve(band, 1e16, 0, 0, 0, &report);
    EXPECT_LT(report.evaluations, report.steps);
    TNeutralitySolver fermiDiracPlain(BisectionPath::Plain, CarrierStatistics::FermiDirac);
    fermiDiracPlain.Solve(band, 1e16, 0, 0, 0, &report);
    EXPECT_EQ(report.evaluations, report.steps);
}

} // namespace
} // namespace mireval
