#pragma once

#include "engine/PointDetails.h"

#include <optional>

namespace mireval {

// An impurity level as the measured host model places it.
struct TDopedLevel {
    double levelMeV = 0;  // ionisation energy at the species' density [meV], 0 or more
    double localised = 1; // the share in the level; the rest is part of the band, ionised (0: all of it)
    // False where the placement rests on no measurement at this temperature
    // and density: a law used outside the range it was measured over, or the
    // join of a level to its band around the Mott density.
    bool measured = true;
};

// The lowest temperature at which the doping laws of Si:P, Si:As and Si:B
// were measured [K]: they were fitted to ionisation at room temperature.
inline constexpr double kDopingLawLowestT = 300;
// Below this temperature [K] an insulating crystal's band tail has frozen out
// whole; between the two it freezes out gradually, so n is continuous in T.
inline constexpr double kDopingLawColdT = 200;

// The level of a species of host row `hostRow` at density `density`
// [cm^-3] and temperature T [K], given its level-box value `levelMeV` and
// its dopant (an item of the host's list, kOwnLevel or kDopantByLevel).
//
// Where a measurement gives a law for the dopant (Si:P, Si:As, Si:B), the
// level falls with density and a share of the impurities joins the band,
// smoothly through the Mott density, scaled with the level it is given.
// Below the law's temperatures, an insulating crystal's impurities keep to
// their level (they freeze out; wholly from kDopingLawColdT down), a
// metallic one's follow the law. A dopant
// without a law keeps its level and joins the band around its Mott density
// N_M, continuously from N_M/2 to 2·N_M. A level that is 0 or less has
// joined the band whole.
TDopedLevel DopedLevel(int hostRow, ImpuritySpecies species, int dopant, double levelMeV, double density, double T);

// The same placement in two halves: what holds at every temperature, found
// once for a run, and the level at T that follows from it.
struct TLevelPlacement {
    TDopedLevel warm; // the level from kDopingLawLowestT up, and at every T without a law
    // With a law and a Mott density: the share an insulator keeps in its
    // level when cold, and whether the law moves level and share so little
    // that colder points still count as measured.
    std::optional<double> insulatorShare;
    bool measuredCold = true;
};
TLevelPlacement PlaceDopedLevel(int hostRow, ImpuritySpecies species, int dopant, double levelMeV, double density);
TDopedLevel DopedLevelAt(const TLevelPlacement& placement, double T);

// The share of a species still in its level as the crystal goes from an
// insulator (1, below N_M/2) to a metal (0, above 2·N_M): a smooth step in
// ln N, its slope continuous, half at N_M.
double InsulatorShare(double density, double mottDensity);

// 0 for u ≤ 0, 1 for u ≥ 1, and 3u² − 2u³ between: a step whose slope is continuous.
double SmoothStep(double u);

} // namespace mireval
