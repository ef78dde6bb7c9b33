#pragma once

#include "engine/CarrierTypes.h"
#include "engine/DopedLevels.h"

#include <array>

namespace mireval {

// The current (CODATA 2018, exact in the SI) constants of the measured host model.
namespace codata {
inline constexpr double kBoltzmann = 1.380649e-23;           // [J/K]
inline constexpr double kElementaryCharge = 1.602176634e-19; // [C]
inline constexpr double kPlanck = 6.62607015e-34;            // [J s]
inline constexpr double kElectronMass = 9.1093837015e-31;    // [kg]
} // namespace codata

// The measured band gap of host row `hostRow` at T [K] [eV].
double MeasuredGap(int hostRow, double T);

// The measured effective densities of states at T [cm^-3]: the conduction
// band's over all its valleys, and the valence band's.
struct TDensitiesOfStates {
    double Nc = 0, Nv = 0;
};
TDensitiesOfStates MeasuredDensitiesOfStates(int hostRow, double T);

// The band states of host row `hostRow` (0 … kHostRowCount − 1) under the
// measured model, with the levels of `doping` placed by DopedLevel. What does
// not depend on temperature (the levels' depths and shares as the doping
// places them) is placed once, when it is made.
class TMeasuredBand {
public:
    TMeasuredBand(int hostRow, const TCarrierParams& doping);

    TBandState At(double T) const;

private:
    int m_hostRow;
    double m_kB;      // the current constant in the program's joules (eV × q)
    double m_valleys; // the row's conduction-band minima
    std::array<TLevelPlacement, kSpeciesCount> m_levels;
    std::array<Extended, kSpeciesCount> m_depths; // each level's depth below Ec or above Ev [J]
};

// The band state of one temperature: TMeasuredBand(hostRow, doping).At(T).
TBandState EvaluateMeasuredBand(int hostRow, double T, const TCarrierParams& doping);

} // namespace mireval
