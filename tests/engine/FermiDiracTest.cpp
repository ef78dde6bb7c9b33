// The Fermi–Dirac statistics of the free carriers: F½ itself against reference
// values and an independent quadrature, its limits, how far Fermi–Dirac and
// Boltzmann results may differ where the carriers are not degenerate, and a
// degenerate point against the same model solved here from scratch.
#include "engine/BandModel.h"
#include "engine/CarrierStatistics.h"
#include "engine/HostTables.h"
#include "engine/NeutralitySolver.h"
#include "engine/PhysicalConstants.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <random>
#include <string>

namespace mireval {
namespace {

constexpr double kTwoToThreeHalves = 2.8284271247461901; // 2^{3/2}

// F½(η) = (2/√π) ∫₀^∞ √t / (1 + e^{t−η}) dt. With t = u² the integrand
// u² / (1 + e^{u²−η}) is smooth, even in u and falls off like a Gaussian, so the
// trapezoidal rule over the whole line converges geometrically: its error is
// about exp(−2π·d/h), d being the distance of the nearest pole u = √(η + iπ)
// from the real axis (above 0.1 for every η up to 200, so below e^{−170} at h = 1/256).
// The sum stops where u² exceeds η by 80, beyond which the rest is below e^{−80}.
long double QuadratureFermiDiracHalf(double eta)
{
    constexpr long double h = 1.0L / 256;
    const long double top = std::sqrt(std::max(static_cast<long double>(eta), 0.0L) + 80);
    long double sum = 0;
    for (int k = 1; k * h <= top; ++k) {
        const long double u = k * h;
        sum += u * u / (1 + std::exp(u * u - eta));
    }
    return 4 / std::sqrt(std::numbers::pi_v<long double>) * h * sum;
}

double RelativeDifference(double a, double b)
{
    return std::fabs(a - b) / std::max(std::fabs(a), std::fabs(b));
}

// F½ in GSL's normalisation, with the 1/Γ(3/2) = 2/√π in front of the
// integral, so that F½(η) → e^η far below the band edge. Tables of the bare
// integral ∫₀^∞ √t/(1 + e^{t−η}) dt list these values times Γ(3/2) = √π/2
// (at η = 0: 0.678093895…).
//
// The values are −Li_{3/2}(−e^η) (DLMF §25.12, the Fermi–Dirac integral as a
// polylogarithm), evaluated to 30 digits with mpmath's polylog and confirmed
// by a 30-digit quadrature of the integral. The row η = 0 is also a closed form:
// F½(0) = (1 − 2^{−1/2})·ζ(3/2), with ζ(3/2) = 2.612375348685488343…, checked
// on its own below. The quadrature above cross-checks every row.
struct Tabulated {
    double eta;
    double value;
};
constexpr Tabulated kTabulated[] = {
    { -5, 6.7219543145059127e-3 },
    { -1, 0.32779515926071155 },
    { 0, 0.76514702462540795 },
    { 1, 1.5756407761513002 },
    { 5, 8.8442088952429539 },
    { 20, 67.491512221658920 },
};

TEST(FermiDiracHalf, MatchesTabulatedValues)
{
    for (const Tabulated& row : kTabulated) {
        EXPECT_LE(RelativeDifference(FermiDiracHalf(row.eta), row.value), 1e-14) << "eta " << row.eta;
        // The table's digits, independently of the library.
        EXPECT_LE(RelativeDifference(static_cast<double>(QuadratureFermiDiracHalf(row.eta)), row.value), 1e-15)
            << "quadrature, eta " << row.eta;
    }
    const double closedForm = (1 - 1 / std::numbers::sqrt2) * 2.612375348685488343;
    EXPECT_LE(RelativeDifference(FermiDiracHalf(0), closedForm), 1e-15);
}

TEST(FermiDiracHalf, AgreesWithQuadratureAcrossTheRange)
{
    // From deep below the edge (where only the normalisation matters) to well
    // inside the band, on a step that is no simple fraction.
    for (double eta = -40; eta <= 120; eta += 0.73) {
        const double reference = static_cast<double>(QuadratureFermiDiracHalf(eta));
        EXPECT_LE(RelativeDifference(FermiDiracHalf(eta), reference), 1e-13) << "eta " << eta;
    }
}

TEST(FermiDiracHalf, FollowsTheSeriesBelowTheBandEdge)
{
    // F½(η) = e^η − e^{2η}/2^{3/2} + e^{3η}/3^{3/2} − …: the first correction
    // has the sign and size the Boltzmann comparison below relies on.
    for (const double eta : { -3.0, -5.0, -8.0, -14.0 }) {
        const double x = std::exp(eta);
        double series = 0;
        for (int k = 1; k <= 40; ++k)
            series += (k % 2 ? 1 : -1) * std::pow(x, k) / std::pow(k, 1.5);
        EXPECT_LE(RelativeDifference(FermiDiracHalf(eta), series), 1e-14) << "eta " << eta;
        const double shortfall = 1 - FermiDiracHalf(eta) / x;
        EXPECT_GT(shortfall, 0) << "eta " << eta;
        EXPECT_LE(shortfall, x / kTwoToThreeHalves) << "eta " << eta;
        EXPECT_GE(shortfall, x / kTwoToThreeHalves * (1 - x)) << "eta " << eta;
    }
    // Far below it the correction is beyond the last digit.
    for (const double eta : { -40.0, -100.0, -300.0, -700.0 })
        EXPECT_LE(RelativeDifference(FermiDiracHalf(eta), std::exp(eta)), 1e-14) << "eta " << eta;
    // Below η = −708.4 e^η is subnormal but still there: the minority carriers
    // of a frozen-out sample (some 1e-290 cm^-3) must not vanish with it.
    for (const double eta : { -708.5, -720.0, -740.0 }) {
        const double expected = std::exp(eta);
        EXPECT_GT(FermiDiracHalf(eta), 0) << "eta " << eta;
        EXPECT_NEAR(FermiDiracHalf(eta), expected, 1e-14 * expected + std::numeric_limits<double>::denorm_min())
            << "eta " << eta;
    }
}

TEST(FermiDiracHalf, ExtremeArgumentsGiveLimitsInsteadOfAborting)
{
    // None of these may end the process, as the library's default error handler
    // does on an underflow or overflow.
    for (const double eta : { -1e4, -1e300, -std::numeric_limits<double>::infinity() }) {
        const double value = FermiDiracHalf(eta);
        EXPECT_EQ(value, 0) << "eta " << eta;
        EXPECT_FALSE(std::signbit(value)) << "eta " << eta;
    }

    // Deep inside the band: the Sommerfeld expansion (4/3√π)·η^{3/2}·(1 + π²/8η²).
    const double eta = 1e4;
    const double sommerfeld = 4 / (3 * std::sqrt(std::numbers::pi)) * std::pow(eta, 1.5)
        * (1 + std::numbers::pi * std::numbers::pi / (8 * eta * eta));
    EXPECT_LE(RelativeDifference(FermiDiracHalf(eta), sommerfeld), 1e-13);

    for (const double huge : { 1e300, std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity() }) {
        const double value = FermiDiracHalf(huge);
        EXPECT_TRUE(value > 1e300) << "eta " << huge << " gives " << value; // +inf or a huge finite value
    }

    EXPECT_TRUE(std::isnan(FermiDiracHalf(std::numeric_limits<double>::quiet_NaN())));
}

// The pieces of the approximation meet at these η; −40 is where e^η alone takes over.
constexpr double kJoints[] = { -40, -2, 0, 2, 5, 10, 20, 40 };

TEST(FermiDiracHalf, AgreesWithTheLibraryWhereverTheSolverGoes)
{
    // Both limits as in the library's wrapper.
    for (const double eta : { -1e300, -745.0, -720.0, -40.0, 1e300, std::numeric_limits<double>::infinity() })
        EXPECT_EQ(FermiDiracHalf(eta), FermiDiracHalfReference(eta)) << "eta " << eta;
    EXPECT_TRUE(std::isnan(FermiDiracHalfReference(std::numeric_limits<double>::quiet_NaN())));

    // The library's own error reaches 3.4e-15 beyond η = 20 and 7.6e-15 in its
    // asymptotic form far in the band (against 34-digit values); the
    // approximation's is about 2e-16, so the two differ by the library's: at
    // most 7.64e-15 in these tables, at η = 1.9e9.
    double largest = 0;
    for (double eta = -50; eta <= 100; eta += 0.000977) // 153,000 levels
        largest = std::max(largest, RelativeDifference(FermiDiracHalf(eta), FermiDiracHalfReference(eta)));
    // Beyond the band edges the solver doubles its step up to 2^30 kT.
    for (double eta = 100; eta <= 0x1p31; eta *= 1.0001)
        largest = std::max(largest, RelativeDifference(FermiDiracHalf(eta), FermiDiracHalfReference(eta)));
    EXPECT_LE(largest, 8e-15);
    EXPECT_GT(largest, 1e-16); // two methods, not the same code twice
}

TEST(FermiDiracHalf, IsWithinAUnitInTheLastPlaceOfTheQuadrature)
{
    // The quadrature is good to about 1e-18; this bound is what the published
    // approximation promises once rounded to double.
    for (double eta = -40; eta <= 120; eta += 0.0731) {
        const long double reference = QuadratureFermiDiracHalf(eta);
        const long double error = std::fabs((FermiDiracHalf(eta) - reference) / reference);
        EXPECT_LE(error, 2.5e-16L) << "eta " << eta;
    }
    for (const Tabulated& row : kTabulated)
        EXPECT_LE(RelativeDifference(FermiDiracHalf(row.eta), row.value), 2.5e-16) << "eta " << row.eta;
}

// The solver's replay path skips levels whose outcome a neighbour decides, so
// n and p must never fall as the level rises, to the last bit.
TEST(FermiDiracHalf, NeverFallsAsEtaRises)
{
    const auto countFalls = [](double from, int neighbours, int& falls) {
        double eta = from, last = FermiDiracHalf(eta);
        for (int i = 0; i < neighbours; ++i) {
            eta = std::nextafter(eta, HUGE_VAL);
            const double value = FermiDiracHalf(eta);
            if (value < last)
                ++falls;
            last = value;
        }
    };
    int falls = 0;
    // Every double within 100,000 of each joint, where two pieces meet.
    for (const double joint : kJoints) {
        double start = joint;
        for (int i = 0; i < 100000; ++i)
            start = std::nextafter(start, -HUGE_VAL);
        countFalls(start, 200000, falls);
    }
    // Near 0, where the doubles crowd: 1,000 neighbours in every binade.
    for (int exponent = -1074; exponent <= 1; ++exponent) {
        countFalls(std::ldexp(1.0, exponent), 1000, falls);
        countFalls(-std::ldexp(1.0, exponent), 1000, falls);
    }
    // A dense table, and runs of neighbours at random levels far into the band.
    double last = FermiDiracHalf(-50);
    for (double eta = -50; eta <= 100; eta += 1e-5) {
        const double value = FermiDiracHalf(eta);
        falls += value < last ? 1 : 0;
        last = value;
    }
    std::mt19937_64 random(2015);
    for (int i = 0; i < 20000; ++i)
        countFalls(std::exp(std::uniform_real_distribution<double>(-5, 21.5)(random)) - 45, 64, falls);
    EXPECT_EQ(falls, 0);
}

// Sweeps where the carriers stay non-degenerate. Fermi–Dirac lowers each band's
// carriers at a fixed EF by the factor F½(η)/e^η = 1 − ε(η), 0 < ε < e^η/2^{3/2}.
// The neutral level then moves towards the band whose carriers fell by more,
// and following the neutrality condition through shows that both n and p fall,
// each by at most ε(ηn) + ε(ηp) (ηn, ηp: EF's reduced distances below Ec and
// above Ev, the larger of the two solutions'). So the Fermi–Dirac n and p lie
// below the Boltzmann ones by no more than that first-order bound: a wrong
// normalisation of F½ (off by Γ(3/2)) or a correction of the wrong sign breaks it.
//
// In silicon doped 1e15 to 1e17 EF stays within 14 kT of an edge except in
// deep freeze-out, so the sweeps start at 18.4 K, where the minority carriers'
// e^η (η near −720) is already subnormal, and lighter dopings join them.
TEST(FermiDiracStatistics, AgreesWithBoltzmannWhereTheCarriersAreNotDegenerate)
{
    struct Doping {
        double ND, NA; // P and B, both 45 meV [cm^-3]
    };
    const Doping dopings[] = { { 1e13, 0 }, { 1e15, 0 }, { 1e16, 0 }, { 1e17, 0 }, { 0, 1e14 }, { 0, 1e16 },
        { 1e16, 1e15 } };
    const double temperatures[] = { 18.4, 20, 25, 30, 40, 50, 75, 100, 150, 200, 250, 300, 400, 500, 600, 700, 800 };
    const double kT1eV = constants::kBoltzmann / constants::kElementaryCharge; // k/q [eV/K]
    int farFromEdges = 0, nearerEdges = 0;
    double largestDrop = 0;
    for (const Doping& d : dopings) {
        TNeutralitySolver boltzmannSweep;
        TNeutralitySolver fermiDiracSweep(BisectionPath::Replay, CarrierStatistics::FermiDirac);
        for (const double T : temperatures) {
            const TBandState band = EvaluateBandModel(T, HostTable[0], 45, 45, 0, 0);
            const TSweepPoint boltzmann = boltzmannSweep.Solve(band, d.ND, d.NA, 0, 0);
            const TSweepPoint fermiDirac = fermiDiracSweep.Solve(band, d.ND, d.NA, 0, 0);
            const std::string where =
                "ND " + std::to_string(d.ND) + " NA " + std::to_string(d.NA) + " T " + std::to_string(T);
            // The sweep solver carries the statistics through to every point.
            const TSweepPoint single = SolveNeutrality(band, d.ND, d.NA, 0, 0, nullptr, CarrierStatistics::FermiDirac);
            EXPECT_EQ(std::memcmp(&single.EF, &fermiDirac.EF, 10), 0) << where;
            EXPECT_EQ(single.n, fermiDirac.n) << where;

            const double kT = kT1eV * T;
            const double Eg = fermiDirac.Eg;
            const double highestEF = static_cast<double>(std::max(boltzmann.EF, fermiDirac.EF));
            const double lowestEF = static_cast<double>(std::min(boltzmann.EF, fermiDirac.EF));
            const double etaN = (highestEF - Eg) / kT, etaP = -lowestEF / kT;
            if (std::max(etaN, etaP) > -5)
                continue;
            // The drop comes within a few millionths of the bound; 1e-12 allows for rounding in 1 − FD/B.
            const double bound = (std::exp(etaN) + std::exp(etaP)) / kTwoToThreeHalves * (1 + 1e-6) + 1e-12;
            ASSERT_GT(boltzmann.n, 0) << where;
            ASSERT_GT(boltzmann.p, 0) << where;
            const double nDrop = 1 - fermiDirac.n / boltzmann.n;
            const double pDrop = 1 - fermiDirac.p / boltzmann.p;
            EXPECT_GE(nDrop, -1e-12) << where;
            EXPECT_GE(pDrop, -1e-12) << where;
            EXPECT_LE(nDrop, bound) << where;
            EXPECT_LE(pDrop, bound) << where;
            if (std::max(etaN, etaP) < -14) {
                ++farFromEdges;
                EXPECT_LE(RelativeDifference(fermiDirac.n, boltzmann.n), 1e-6) << where;
                EXPECT_LE(RelativeDifference(fermiDirac.p, boltzmann.p), 1e-6) << where;
            } else {
                ++nearerEdges;
                largestDrop = std::max({ largestDrop, nDrop, pDrop });
            }
        }
    }
    // Both regions are visited, and near the edges the difference is really there.
    EXPECT_GE(farFromEdges, 10);
    EXPECT_GE(nearerEdges, 10);
    EXPECT_GT(largestDrop, 1e-3);
}

// The same model, solved here without the engine: F½ by the quadrature above,
// the neutrality n + NA⁻ = p + ND⁺ (donor degeneracy 2, acceptor degeneracy 4)
// by plain bisection in double between the band edges.
struct DegeneratePoint {
    double EF;   // [eV]
    double n, p; // [cm^-3]
};

DegeneratePoint SolveFermiDiracHere(const TBandState& band, double ND, double NA)
{
    const double kT = constants::kBoltzmann * band.T; // [J]
    const double Nc = band.Nc * band.Mc * 1e-6;       // all valleys [cm^-3]
    const double Nv = band.Nv * 1e-6;                 // [cm^-3]
    const auto electrons = [&](double EF) {
        return Nc * static_cast<double>(QuadratureFermiDiracHalf((EF - band.Ec) / kT));
    };
    const auto holes = [&](double EF) {
        return Nv * static_cast<double>(QuadratureFermiDiracHalf((band.Ev - EF) / kT));
    };
    const auto excessNegative = [&](double EF) {
        const double donors = ND / (1 + 2 * std::exp((EF - band.Ed) / kT));
        const double acceptors = NA / (1 + 4 * std::exp((band.Ea - EF) / kT));
        return electrons(EF) + acceptors - holes(EF) - donors; // rises with EF
    };
    double lo = band.Ev, hi = band.Ec;
    for (;;) {
        const double middle = lo + (hi - lo) / 2;
        if (middle <= lo || middle >= hi)
            break;
        (excessNegative(middle) > 0 ? hi : lo) = middle;
    }
    const double EF = lo + (hi - lo) / 2;
    return { EF / constants::kElementaryCharge, electrons(EF), holes(EF) };
}

TEST(FermiDiracStatistics, DegenerateDopingMatchesAnIndependentSolution)
{
    struct Case {
        const char* name;
        double ND, dED, NA, dEA;
    };
    // Silicon at 300 K: P (45 meV) and B (45 meV) near and above the band's
    // effective densities of states (2.8e19 and 1.0e19 cm^-3). Fermi–Dirac
    // gives 4 to 10 % fewer majority carriers there.
    const Case cases[] = {
        { "donors 1e20", 1e20, 45, 0, 0 },
        { "donors 1e20 with acceptors 3e19", 1e20, 45, 3e19, 45 },
        { "acceptors 1e20", 0, 0, 1e20, 45 },
    };
    for (const Case& c : cases) {
        const TBandState band = EvaluateBandModel(300, HostTable[0], c.dED, c.dEA, 0, 0);
        const double kT = constants::kBoltzmann * 300 / constants::kElementaryCharge; // [eV]
        const TSweepPoint fermiDirac = SolveNeutrality(band, c.ND, c.NA, 0, 0, nullptr, CarrierStatistics::FermiDirac);
        const TSweepPoint boltzmann = SolveNeutrality(band, c.ND, c.NA, 0, 0);
        const double majorityFD = c.ND > c.NA ? fermiDirac.n : fermiDirac.p;
        const double majorityB = c.ND > c.NA ? boltzmann.n : boltzmann.p;

        // Degenerate: the statistics matter.
        EXPECT_GT(std::fabs(static_cast<double>(fermiDirac.EF - boltzmann.EF)), 0.005 * kT) << c.name;
        EXPECT_GT(RelativeDifference(majorityFD, majorityB), 0.03) << c.name;

        const DegeneratePoint here = SolveFermiDiracHere(band, c.ND, c.NA);
        // Both evaluations are good to a few units in the last place of F½.
        EXPECT_LE(std::fabs(static_cast<double>(fermiDirac.EF) - here.EF), 1e-11 * kT) << c.name;
        EXPECT_LE(RelativeDifference(fermiDirac.n * 1e-6, here.n), 1e-11) << c.name;
        EXPECT_LE(RelativeDifference(fermiDirac.p * 1e-6, here.p), 1e-11) << c.name;
    }
}

} // namespace
} // namespace mireval
