// Each host's mobilities against published measurements and fits, the limits
// any mobility must keep, and how the user's lattice terms are resolved.
#include "engine/Mobility.h"

#include "bench/AstmF723.h"
#include "engine/HostTables.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace mireval {
namespace {

constexpr int kSilicon = 0, kGermanium = 1, kGalliumArsenide = 2, kIndiumPhosphide = 3;
constexpr double kCharge = 1.602e-19; // q of the carrier model [C]

TMobilities HostAt(int row, double T, double N)
{
    return EvaluateMobilities(HostMobilityModel(row), T, N);
}

// Si at 23 °C against the mobility the ASTM F723-99 conversion implies for a
// fully ionised dopant, μ = 1/(q·N·ρ(N)) (the data of Thurber et al., NBS SP
// 400-64, 1981). Masetti et al. fitted mobility against carrier density: near
// 1e18 cm^-3 boron is not fully ionised, and the fit lies 14 % above.
TEST(MobilityTest, SiliconFollowsTheThurberData)
{
    struct Case {
        bool boron;
        double N, tolerance;
    };
    const Case cases[] = {
        { false, 1e14, 0.05 },
        { false, 1e16, 0.05 },
        { false, 1e17, 0.05 },
        { false, 1e18, 0.10 },
        { true, 1e14, 0.05 },
        { true, 1e16, 0.05 },
        { true, 1e17, 0.10 },
        { true, 1e18, 0.15 },
    };
    for (const Case& c : cases) {
        const double rho = c.boron ? astm::BoronResistivity(c.N) : astm::PhosphorusResistivity(c.N);
        const double published = 1 / (kCharge * c.N * rho);
        const TMobilities mu = HostAt(kSilicon, 296, c.N);
        const double model = c.boron ? mu.mup : mu.mun;
        EXPECT_NEAR(model / published, 1, c.tolerance) << (c.boron ? "B " : "P ") << c.N;
    }
}

// Lightly doped hosts at 300 K against the published drift mobilities.
TEST(MobilityTest, LightlyDopedHostsMatchTheirPublishedMobilities)
{
    struct Case {
        const char* source;
        int row;
        double muNLow, muNHigh, muPLow, muPHigh;
    };
    const Case cases[] = {
        // Prince, Phys. Rev. 92, 681 (1953): 3900 ± 100 and 1900 ± 50 cm²/Vs.
        { "Ge, Prince 1953", kGermanium, 3800, 4000, 1850, 1950 },
        // Sze & Ng (2007): 8500 and 400; Sotoodeh et al. (2000): 9400 and 491.5.
        { "GaAs, Sze & Ng / Sotoodeh", kGalliumArsenide, 8500, 9400, 400, 491.5 },
        // Masetti et al. (1983), Table I: μmax 1414 and 470.5; ASTM F723 implies 1456 and 477 at 1e14.
        { "Si, Masetti 1983", kSilicon, 1400, 1460, 465, 480 },
    };
    for (const Case& c : cases) {
        const TMobilities mu = HostAt(c.row, 300, 1e13);
        EXPECT_GE(mu.mun, c.muNLow) << c.source;
        EXPECT_LE(mu.mun, c.muNHigh) << c.source;
        EXPECT_GE(mu.mup, c.muPLow) << c.source;
        EXPECT_LE(mu.mup, c.muPHigh) << c.source;
    }
}

// n-Ge at 300 K against Hilsum's fit of the measured Hall mobilities,
// μn = 3900/√(1 + N/1e17) (Electron. Lett. 10, 259 (1974); as the Ioffe NSM
// archive gives it). Matthiessen's rule would lie 20 % and 42 % above it at
// 1e17 and 1e18 cm^-3.
TEST(MobilityTest, GermaniumElectronsFollowTheMeasuredDopingDependence)
{
    for (const double N : { 1e15, 1e16, 1e17, 1e18 }) {
        const double published = 3900 / std::sqrt(1 + N / 1e17);
        EXPECT_NEAR(HostAt(kGermanium, 300, N).mun / published, 1, 0.10) << N;
    }
}

// The Caughey–Thomas fits of Sotoodeh et al. (2000) at 300 K pass
// halfway between μmax and μmin at their reference density.
TEST(MobilityTest, CaugheyThomasHostsPassTheirMidpointAtTheReferenceDensity)
{
    struct Case {
        int row;
        bool holes;
        double muMax, muMin, Nref;
    };
    const Case cases[] = {
        { kGalliumArsenide, false, 9400, 500, 6e16 },
        { kGalliumArsenide, true, 491.5, 20, 1.48e17 },
        { kIndiumPhosphide, false, 5200, 400, 3e17 },
        { kIndiumPhosphide, true, 170, 10, 4.87e17 },
    };
    for (const Case& c : cases) {
        const TMobilities mu = HostAt(c.row, 300, c.Nref);
        EXPECT_NEAR(c.holes ? mu.mup : mu.mun, (c.muMax + c.muMin) / 2, 1e-9 * c.muMax) << c.row;
    }
}

// Every host from 1 K to 2000 K and from no impurities to 1e21 cm^-3:
// positive, finite, and never above the lattice mobility.
TEST(MobilityTest, MobilitiesStayPositiveFiniteAndBelowTheLattice)
{
    for (int row = 0; row < kHostRowCount; ++row) {
        for (const double T : { 1.0, 10.0, 77.0, 300.0, 1000.0, 2000.0 }) {
            const TMobilities lattice = HostAt(row, T, 0);
            for (int decade = 8; decade <= 21; ++decade) {
                const double N = std::pow(10.0, decade);
                const TMobilities mu = HostAt(row, T, N);
                EXPECT_TRUE(std::isfinite(mu.mun) && mu.mun > 0) << row << ' ' << T << ' ' << N;
                EXPECT_TRUE(std::isfinite(mu.mup) && mu.mup > 0) << row << ' ' << T << ' ' << N;
                EXPECT_LE(mu.mun, lattice.mun * (1 + 1e-12)) << row << ' ' << T << ' ' << N;
                EXPECT_LE(mu.mup, lattice.mup * (1 + 1e-12)) << row << ' ' << T << ' ' << N;
            }
        }
    }
}

// More impurities scatter more; in lightly doped crystals, where the lattice
// dominates, a hotter lattice scatters more.
TEST(MobilityTest, MobilitiesFallWithDopingAndWithLatticeTemperature)
{
    for (int row = 0; row < kHostRowCount; ++row) {
        TMobilities previous = HostAt(row, 300, 1e12);
        for (int decade = 13; decade <= 21; ++decade) {
            const double N = std::pow(10.0, decade);
            const TMobilities mu = HostAt(row, 300, N);
            EXPECT_LT(mu.mun, previous.mun) << row << ' ' << N;
            EXPECT_LT(mu.mup, previous.mup) << row << ' ' << N;
            previous = mu;
        }
        previous = HostAt(row, 200, 1e13);
        for (int step = 5; step <= 20; ++step) {
            const double T = 50.0 * step;
            const TMobilities mu = HostAt(row, T, 1e13);
            EXPECT_LT(mu.mun, previous.mun) << row << ' ' << T;
            EXPECT_LT(mu.mup, previous.mup) << row << ' ' << T;
            previous = mu;
        }
    }
}

// The lattice terms the user sets act on the lattice law μL = mu300·(T/300)^−exp.
TEST(MobilityTest, LatticeInputsSetTheLatticeLaw)
{
    TMobilityInputs inputs;
    inputs.mun300 = 2000;
    inputs.mupExp = 3;
    const auto resolved = ResolveMobilityModel(kSilicon, inputs);
    ASSERT_TRUE(std::holds_alternative<TMobilityModel>(resolved));
    const TMobilityModel& model = std::get<TMobilityModel>(resolved);
    const TMobilities atRoom = EvaluateMobilities(model, 300, 0);
    const TMobilities hot = EvaluateMobilities(model, 600, 0);
    EXPECT_DOUBLE_EQ(atRoom.mun, 2000);
    EXPECT_DOUBLE_EQ(atRoom.mup, 470.5);
    EXPECT_NEAR(hot.mup, 470.5 / 8, 1e-9);
    // Doped, the electrons still scale with the lattice term they were given.
    EXPECT_GT(EvaluateMobilities(model, 300, 1e16).mun, HostAt(kSilicon, 300, 1e16).mun);
}

TEST(MobilityTest, ResolveKeepsHostDefaultsAndAppliesOverrides)
{
    for (int row = 0; row < kHostRowCount; ++row) {
        const auto resolved = ResolveMobilityModel(row, {});
        ASSERT_TRUE(std::holds_alternative<TMobilityModel>(resolved)) << row;
        EXPECT_EQ(std::get<TMobilityModel>(resolved), HostMobilityModel(row)) << row;
    }
    const TMobilityInputs all { 1000, 400, 1.5, 2.5 };
    const auto custom = ResolveMobilityModel(std::nullopt, all);
    ASSERT_TRUE(std::holds_alternative<TMobilityModel>(custom));
    const TMobilityModel expected { -1, { 1000, 1.5 }, { 400, 2.5 } };
    EXPECT_EQ(std::get<TMobilityModel>(custom), expected);
    // Host values by hand scatter on the lattice only.
    const TMobilities mu = EvaluateMobilities(expected, 300, 1e19);
    EXPECT_DOUBLE_EQ(mu.mun, 1000);
    EXPECT_DOUBLE_EQ(mu.mup, 400);
}

// Host values no row holds, with a base row (the sample a fit of host
// values started from): that row's model, the inputs over its defaults; a
// row of the host values themselves comes first.
TEST(MobilityTest, ABaseRowStandsForHostValuesByHand)
{
    for (int row = 0; row < kHostRowCount; ++row) {
        TMobilityInputs inputs;
        inputs.baseHostRow = row;
        const auto base = ResolveMobilityModel(std::nullopt, inputs);
        ASSERT_TRUE(std::holds_alternative<TMobilityModel>(base)) << row;
        EXPECT_EQ(std::get<TMobilityModel>(base), HostMobilityModel(row)) << row;
        inputs.mun300 = 1234;
        TMobilityModel expected = HostMobilityModel(row);
        expected.electrons.mu300 = 1234;
        EXPECT_EQ(std::get<TMobilityModel>(ResolveMobilityModel(std::nullopt, inputs)), expected) << row;
        const int own = (row + 1) % kHostRowCount;
        TMobilityModel ownModel = HostMobilityModel(own);
        ownModel.electrons.mu300 = 1234;
        EXPECT_EQ(std::get<TMobilityModel>(ResolveMobilityModel(own, inputs)), ownModel) << row;
    }
}

TEST(MobilityTest, HostValuesByHandNameEveryMissingLatticeTerm)
{
    struct Case {
        TMobilityInputs inputs;
        const char* missing;
    };
    const Case cases[] = {
        { {}, "--mun300, --mup300, --mun-exp, --mup-exp" },
        { { 1000, std::nullopt, 1.5, std::nullopt }, "--mup300, --mup-exp" },
        { { 1000, 400, 1.5, std::nullopt }, "--mup-exp" },
    };
    for (const Case& c : cases) {
        const auto resolved = ResolveMobilityModel(std::nullopt, c.inputs);
        ASSERT_TRUE(std::holds_alternative<std::string>(resolved)) << c.missing;
        const std::string& message = std::get<std::string>(resolved);
        EXPECT_NE(message.find(c.missing), std::string::npos) << message;
    }
    // A host row out of the table counts as values by hand.
    EXPECT_TRUE(std::holds_alternative<std::string>(ResolveMobilityModel(kHostRowCount, {})));
}

TEST(MobilityTest, UnusableLatticeTermsAreRefusedByName)
{
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        TMobilityInputs inputs;
        const char* message; // the option and the value given
    };
    const Case cases[] = {
        { { 0, std::nullopt, std::nullopt, std::nullopt }, "--mun300: '0' は0より大きい有限の数ではありません" },
        { { std::nullopt, -5, std::nullopt, std::nullopt }, "--mup300: '-5' は0より大きい有限の数ではありません" },
        { { std::nullopt, std::nullopt, kNaN, std::nullopt }, "--mun-exp: 'nan' は0より大きい有限の数ではありません" },
        { { std::nullopt, std::nullopt, std::nullopt, kInf }, "--mup-exp: 'inf' は0より大きい有限の数ではありません" },
        { { std::nullopt, std::nullopt, -kInf, std::nullopt },
            "--mun-exp: '-inf' は0より大きい有限の数ではありません" },
    };
    for (const Case& c : cases) {
        for (const std::optional<int> row : { std::optional<int>(kSilicon), std::optional<int>() }) {
            const auto resolved = ResolveMobilityModel(row, c.inputs);
            ASSERT_TRUE(std::holds_alternative<std::string>(resolved)) << c.message;
            EXPECT_EQ(std::get<std::string>(resolved), c.message);
        }
    }
}

} // namespace
} // namespace mireval
