#include "engine/MottDensity.h"

#include "engine/HostTables.h"

#include <charconv>
#include <cmath>
#include <gtest/gtest.h>

namespace mireval {
namespace {

constexpr int kSilicon = 0, kGermanium = 1;

double Level(std::optional<std::string_view> text)
{
    double level = 0;
    std::from_chars(text->data(), text->data() + text->size(), level);
    return level;
}

// The dopants the selectors offer, at the levels they write into the boxes:
// measured transitions where there are any, the Mott criterion otherwise.
TEST(MottDensity, MeasuredWhereMeasuredTheCriterionElsewhere)
{
    struct Case {
        const char* name;
        int host;
        ImpuritySpecies species;
        double level;
        double density; // [cm^-3]; tolerance 1 %
    };
    const Case cases[] = {
        { "Si:P", kSilicon, kDonor1, Level(DonorLevelText(kSilicon, 2)), 3.74e18 },
        { "Si:P as donor 2", kSilicon, kDonor2, Level(DonorLevelText(kSilicon, 2)), 3.74e18 },
        { "Si:As", kSilicon, kDonor1, Level(DonorLevelText(kSilicon, 3)), 8.55e18 },
        { "Si:B", kSilicon, kAcceptor1, Level(AcceptorLevelText(kSilicon, 0)), 4.06e18 },
        { "Ge:Ga", kGermanium, kAcceptor2, Level(AcceptorLevelText(kGermanium, 2)), 1.86e17 },
        // (0.26 / a_H)^3, a_H = 1.44 eV·nm / (2·ε·ΔE).
        { "Si:Sb, 39 meV", kSilicon, kDonor1, 39, std::pow(0.26 * 2 * 11.9 * 0.039 / 1.439964e-7, 3) },
        { "Si, an acceptor at 45 meV", kSilicon, kAcceptor1, 45, 4.06e18 },
        { "Ge:Sb, 9.6 meV", kGermanium, kDonor1, 9.6, std::pow(0.26 * 2 * 16.2 * 0.0096 / 1.439964e-7, 3) },
        { "GaAs-like row, 6 meV", 2, kDonor1, 6, std::pow(0.26 * 2 * 12.9 * 0.006 / 1.439964e-7, 3) },
    };
    for (const Case& c : cases) {
        const std::optional<double> density =
            MottDensity(HostTable[static_cast<std::size_t>(c.host)], c.species, kDopantByLevel, c.level);
        ASSERT_TRUE(density) << c.name;
        EXPECT_NEAR(*density / c.density, 1, 0.01) << c.name << ": " << *density;
    }
    // Sanity of the criterion against the measured values it stands in for:
    // within a factor of two of Si:P and Ge:Ga.
    EXPECT_NEAR(std::log2(MottCriterionDensity(11.9, 45) / 3.74e18), 0, 1);
    EXPECT_NEAR(std::log2(MottCriterionDensity(16.2, 11) / 1.86e17), 0, 1);
}

// The measured transition belongs to the dopant: a level moved off the
// table's value (a fit) keeps it, and a stated dopant's other level keeps it;
// a level of one's own takes the criterion.
TEST(MottDensity, FollowsTheDopantNotTheNumber)
{
    constexpr int kPhosphorus = 2, kThallium = 4;
    const THostParams& si = HostTable[kSilicon];
    EXPECT_EQ(MottDensity(si, kDonor1, kPhosphorus, 44.9999974), 3.74e18);
    EXPECT_EQ(MottDensity(si, kDonor1, kPhosphorus, 60), 3.74e18);
    EXPECT_EQ(MottDensity(si, kDonor1, kDopantByLevel, 45), 3.74e18);
    EXPECT_EQ(MottDensity(si, kDonor1, kDopantByLevel, 44.9999974), MottCriterionDensity(11.9, 44.9999974));
    EXPECT_EQ(MottDensity(si, kDonor1, kOwnLevel, 45), MottCriterionDensity(11.9, 45));
    // Ge:Tl shares Ga's level and its measured density.
    EXPECT_EQ(MottDensity(HostTable[kGermanium], kAcceptor1, kThallium, 11), 1.86e17);
}

// A deeper level binds tighter: the criterion grows as the level cubed.
TEST(MottDensity, GrowsAsTheLevelCubed)
{
    EXPECT_NEAR(MottCriterionDensity(11.9, 80) / MottCriterionDensity(11.9, 40), 8, 1e-9);
}

TEST(MottDensity, NothingWithoutAKnownHostOrALevel)
{
    THostParams custom = HostTable[kSilicon];
    custom.MhRatio = 0.81;
    EXPECT_EQ(MottDensity(custom, kDonor1, kDopantByLevel, 45), std::nullopt);
    EXPECT_EQ(MottDensity(HostTable[kSilicon], kDonor1, kDopantByLevel, 0), std::nullopt);
    EXPECT_EQ(MottDensity(HostTable[kSilicon], kDonor1, kDopantByLevel, -3), std::nullopt);
    EXPECT_EQ(MottDensity(HostTable[kSilicon], kDonor1, kDopantByLevel, std::nan("")), std::nullopt);
}

} // namespace
} // namespace mireval
