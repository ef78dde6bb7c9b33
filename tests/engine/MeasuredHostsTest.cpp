#include "engine/MeasuredHosts.h"

#include "engine/BandModel.h"
#include "engine/DopedLevels.h"
#include "engine/HostModel.h"
#include "engine/HostTables.h"
#include "engine/MottDensity.h"
#include "engine/NeutralitySolver.h"
#include "engine/PointDetails.h"
#include "support/ExactNeutrality.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <tuple>

namespace mireval {
namespace {

constexpr int kSilicon = 0, kGermanium = 1;

// ni of a host row at T under the measured model [cm^-3].
double MeasuredNi(int row, double T)
{
    const TBandState band = EvaluateHostBand(HostModel::Measured, T, HostTable[static_cast<std::size_t>(row)], {});
    const TSweepPoint point = SolveNeutrality(band, 0, 0, 0, 0);
    return DerivePointDetails(band, point, 0, 0, 0, 0).ni;
}

// The worst ratio model/measured over a table, and where.
struct Worst {
    double ratio = 1;
    double T = 0;
};
template <typename Table, typename Model> Worst WorstRatio(const Table& table, Model model)
{
    Worst worst;
    for (const auto& [T, measured] : table) {
        const double ratio = model(T) / measured;
        if (std::fabs(std::log(ratio)) > std::fabs(std::log(worst.ratio)))
            worst = { ratio, T };
    }
    return worst;
}

// Misiakos & Tsamakis, J. Appl. Phys. 74, 3293 (1993), Table I: ni of Si
// measured from the capacitance of p-i-n diodes [K, cm^-3].
constexpr std::pair<double, double> kMisiakosTsamakis[] = { { 195.0, 1.78e4 }, { 199.5, 4.3e4 }, { 213.0, 4.16e5 },
    { 239.0, 1.92e7 }, { 256.5, 1.45e8 }, { 270.6, 6.7e8 }, { 281.0, 1.79e9 }, { 300.0, 9.7e9 }, { 319.5, 4.51e10 },
    { 340.5, 1.89e11 } };

TEST(MeasuredHosts, SiliconNiFollowsMisiakosAndTsamakisWithinTenPercent)
{
    const Worst measured = WorstRatio(kMisiakosTsamakis, [](double T) { return MeasuredNi(kSilicon, T); });
    EXPECT_LT(std::fabs(measured.ratio - 1), 0.10) << "worst at " << measured.T << " K: " << measured.ratio;

    // The standard model stays where it was: 0.55–0.74 of the measurement.
    const Worst standard = WorstRatio(kMisiakosTsamakis, [](double T) {
        const TBandState band = EvaluateBandModel(T, HostTable[kSilicon], 0, 0, 0, 0);
        return DerivePointDetails(band, SolveNeutrality(band, 0, 0, 0, 0), 0, 0, 0, 0).ni;
    });
    EXPECT_LT(standard.ratio, 0.75);
    std::printf("Si ni / Misiakos–Tsamakis, worst: measured model %.3f at %g K, standard %.3f at %g K\n",
        measured.ratio, measured.T, standard.ratio, standard.T);
}

// Morin & Maita, Phys. Rev. 94, 1525 (1954): n·p = 3.10e32 T³ exp(−0.785 eV/kT)
// from their conductivity and Hall data on Ge.
TEST(MeasuredHosts, GermaniumNiFollowsMorinAndMaitaWithinFifteenPercent)
{
    std::vector<std::pair<double, double>> table;
    for (double T = 200; T <= 400; T += 10) {
        const double kT = codata::kBoltzmann * T / codata::kElementaryCharge;
        table.emplace_back(T, std::sqrt(3.10e32 * T * T * T * std::exp(-0.785 / kT)));
    }
    const Worst measured = WorstRatio(table, [](double T) { return MeasuredNi(kGermanium, T); });
    EXPECT_LT(std::fabs(measured.ratio - 1), 0.15) << "worst at " << measured.T << " K: " << measured.ratio;
    std::printf("Ge ni / Morin–Maita, worst: %.3f at %g K\n", measured.ratio, measured.T);
}

// Pässler's Si gap: E(0) = 1.17 eV, and 1.1242 eV at 300 K, the room-temperature
// gap of the measurements it was fitted to (Green, J. Appl. Phys. 67, 2944 (1990)).
TEST(MeasuredHosts, SiliconGapIsPasslers)
{
    EXPECT_NEAR(MeasuredGap(kSilicon, 1e-3), 1.17, 1e-9);
    EXPECT_NEAR(MeasuredGap(kSilicon, 300), 1.1242, 5e-5);
    // Monotone falling.
    for (double T = 5; T < 1000; T += 5)
        EXPECT_LT(MeasuredGap(kSilicon, T + 5), MeasuredGap(kSilicon, T)) << T;
}

// The measured model's neutrality, solved by the engine, agrees with an
// extended-precision bisection of the same band state, for doped samples of
// every host at cold, room and hot temperatures.
TEST(MeasuredHosts, SolvedPointsMatchTheExactSolveOfTheSameBands)
{
    struct Case {
        int row;
        double ND, dED, NA, dEA;
    };
    const Case cases[] = { { 0, 1e16, 45, 1e14, 45 }, { 0, 1e18, 45, 0, 0 }, { 1, 1e15, 12, 0, 0 },
        { 2, 1e15, 5.8, 1e14, 26 }, { 3, 1e16, 6.9, 0, 0 }, { 4, 0, 0, 1e18, 170 }, { 5, 5e17, 52.1, 1e18, 200 } };
    for (const Case& c : cases) {
        TCarrierParams doping;
        doping.ND = c.ND;
        doping.dED = c.dED;
        doping.NA = c.NA;
        doping.dEA = c.dEA;
        for (const double T : { 50.0, 300.0, 600.0 }) {
            const TBandState band =
                EvaluateHostBand(HostModel::Measured, T, HostTable[static_cast<std::size_t>(c.row)], doping);
            const TSweepPoint point = SolveNeutrality(band, c.ND, c.NA, 0, 0);
            const testing::ExactSolution exact = testing::ExactNeutrality(band, c.ND, c.NA);
            const long double n = PerCubicCentimetre(point.n), p = PerCubicCentimetre(point.p);
            const auto close = [](long double a, long double b) {
                return std::fabs(a - b) <= 1e-6L * std::max(a, b) + static_cast<long double>(kNeutralityTolerance);
            };
            EXPECT_TRUE(close(n, exact.n)) << "row " << c.row << " at " << T << " K: n " << static_cast<double>(n)
                                           << " exact " << static_cast<double>(exact.n);
            EXPECT_TRUE(close(p, exact.p)) << "row " << c.row << " at " << T << " K: p " << static_cast<double>(p)
                                           << " exact " << static_cast<double>(exact.p);
        }
    }
}

// A host the table does not hold, and the standard choice, give the
// standard model's band state bit for bit.
TEST(MeasuredHosts, OnlyTheTableHostsChangeUnderTheMeasuredModel)
{
    TCarrierParams doping;
    doping.ND = 1e16;
    doping.dED = 45;
    THostParams custom = HostTable[kSilicon];
    custom.MhRatio = 0.56;
    for (const double T : { 10.0, 300.0 }) {
        for (const auto& [model, host] :
            { std::pair { HostModel::Measured, custom }, std::pair { HostModel::Standard, HostTable[kSilicon] } }) {
            const TBandState a = EvaluateHostBand(model, T, host, doping);
            const TBandState b = EvaluateBandModel(T, host, 45, 0, 0, 0);
            const double aFields[] = { a.T, a.Ev, a.Ec, a.Eg, a.Nc, a.Mc, a.Nv, a.Ed, a.Ed2, a.Ea, a.Ea2, a.kB };
            const double bFields[] = { b.T, b.Ev, b.Ec, b.Eg, b.Nc, b.Mc, b.Nv, b.Ed, b.Ed2, b.Ea, b.Ea2, b.kB };
            EXPECT_EQ(std::memcmp(aFields, bFields, sizeof aFields), 0) << HostModelName(model) << " at " << T << " K";
            EXPECT_EQ(a.EgUpper, b.EgUpper);
        }
    }
}

} // namespace
} // namespace mireval
