// Ionisation energies that fall with doping. As dopants come closer, their
// bound states overlap and screen each other: the level moves towards its
// band, and past the Mott density it is part of the band.
#include "engine/DopedLevels.h"

#include "engine/DopantIdentity.h"
#include "engine/HostTables.h"
#include "engine/MottDensity.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace mireval {

namespace {

// Altermatt, Schenk, Schmithüsen & Heiser, J. Appl. Phys. 100, 113715
// (2006), parameter set of their Table 3, fitted to ionisation measured at
// room temperature in Si:P, Si:As and Si:B from 1e16 to 1e20 cm^-3: the
// level falls as
//   E(N) = E0 / (1 + (N/Nref)^c),
// and a share 1 − b of the impurities forms a band tail, ionised, with
//   b(N) = 1 / (1 + (N/Nb)^d).
// The law has no cut at the Mott density: it is followed through it. E0 is
// the level given (the law's own E0 lies within 0.5 meV of the selectors'),
// so a fitted level scales the law.
struct AltermattLaw {
    bool donor;
    std::string_view dopant;
    double Nref; // [cm^-3]
    double c;
    double Nb; // [cm^-3]
    double d;
};
constexpr AltermattLaw kSiliconLaws[] = {
    { true, "P", 2.2e18, 2.0, 6.0e18, 2.3 },
    { true, "As", 3.0e18, 1.5, 9.0e18, 1.8 },
    { false, "B", 1.3e18, 1.4, 4.5e18, 2.4 },
};

const AltermattLaw* lawFor(int hostRow, ImpuritySpecies species, int dopant)
{
    const std::string_view name = DopantName(hostRow, species, dopant);
    for (const AltermattLaw& law : kSiliconLaws) {
        if (hostRow == 0 && !name.empty() && law.donor == IsDonor(species) && law.dopant == name)
            return &law;
    }
    return nullptr;
}

// Below its temperatures, the law counts as unmeasured where it moves the
// level or the share in it by more than this.
constexpr double kLawNegligible = 0.01;

TLevelPlacement byLaw(const AltermattLaw& law, double levelMeV, double density, std::optional<double> mott)
{
    const double fall = std::pow(density / law.Nref, law.c);
    const double tail = std::pow(density / law.Nb, law.d);
    TLevelPlacement placement { { levelMeV / (1 + fall), 1 / (1 + tail), true }, std::nullopt, true };
    if (mott) {
        placement.insulatorShare = InsulatorShare(density, *mott);
        placement.measuredCold = !(fall > kLawNegligible || tail > kLawNegligible);
    }
    return placement;
}

} // namespace

double SmoothStep(double u)
{
    if (!(u > 0))
        return 0;
    if (!(u < 1))
        return 1;
    return u * u * (3 - 2 * u);
}

double InsulatorShare(double density, double mottDensity)
{
    return 1 - SmoothStep((std::log2(density / mottDensity) + 1) / 2); // from N_M/2 to 2·N_M
}

TLevelPlacement PlaceDopedLevel(int hostRow, ImpuritySpecies species, int dopant, double levelMeV, double density)
{
    TLevelPlacement placement { { levelMeV, 1, true }, std::nullopt, true };
    if (hostRow < 0 || hostRow >= kHostRowCount || !(density > 0))
        return placement;
    if (!(levelMeV > 0))
        return { { 0, 0, true }, std::nullopt, true };
    const int stated = StatedDopant(hostRow, species, dopant, levelMeV);
    const std::optional<double> mott = MottDensityInRow(hostRow, species, stated, levelMeV);
    if (const AltermattLaw* law = lawFor(hostRow, species, stated))
        return byLaw(*law, levelMeV, density, mott);
    if (mott) {
        placement.warm.localised = InsulatorShare(density, *mott);
        placement.warm.measured = placement.warm.localised == 1 || placement.warm.localised == 0;
    }
    return placement;
}

TDopedLevel DopedLevelAt(const TLevelPlacement& placement, double T)
{
    if (T >= kDopingLawLowestT || !placement.insulatorShare)
        return placement.warm;
    // Colder than the law was measured: a band tail of an insulator freezes
    // out with its level (the crystal has no free carriers at 0 K), while a
    // metallic crystal keeps it. From kDopingLawLowestT down to
    // kDopingLawColdT the one turns smoothly into the other.
    TDopedLevel level = placement.warm;
    const double warmth = SmoothStep((T - kDopingLawColdT) / (kDopingLawLowestT - kDopingLawColdT));
    const double frozen = (1 - warmth) * *placement.insulatorShare;
    level.localised = frozen + (1 - frozen) * level.localised;
    level.measured = placement.measuredCold;
    return level;
}

TDopedLevel DopedLevel(int hostRow, ImpuritySpecies species, int dopant, double levelMeV, double density, double T)
{
    return DopedLevelAt(PlaceDopedLevel(hostRow, species, dopant, levelMeV, density), T);
}

} // namespace mireval
