#pragma once

#include "engine/ExtendedFloat.h"

// The constants of the carrier model, with the exact decimal values the model
// is defined with (not CODATA): results are reproducible to the last digit.
namespace mireval::constants {

inline constexpr double kBoltzmann = 1.381e-23;        // k [J/K]
inline constexpr double kElementaryCharge = 1.602e-19; // q [C]; also [J/eV]
inline constexpr double kElectronMass = 9.109e-31;     // m0 [kg], free-electron mass
inline constexpr double kPlanck = 6.626e-34;           // h [J s]
inline constexpr double kTwoPi = 6.283185308;          // 2π with exactly ten digits, as the model uses it
inline constexpr double kValenceEdge = 0.0;            // Ev [J], the zero of every energy

// 1/q formed from the double q and held in extended precision
// (6242197253433208572.5 [1/C]); multiplies joules into electronvolts.
inline constexpr Extended kJoulesToElectronvolts = 1.0L / static_cast<Extended>(kElementaryCharge);

inline constexpr Extended kAlphaScale = 1e-4L;    // Alpha is given in units of 1e-4 eV/K
inline constexpr Extended kMilliToUnit = 0.001L;  // meV -> eV
inline constexpr Extended kPerCm3ToPerM3 = 1e6L;  // cm^-3 -> m^-3
inline constexpr Extended kPerM3ToPerCm3 = 1e-6L; // m^-3 -> cm^-3

} // namespace mireval::constants

namespace mireval {

// A density the engine holds per m^3, as shown per cm^3; the product is kept
// extended for the table's digits.
inline Extended PerCubicCentimetre(double perCubicMetre)
{
    return perCubicMetre * constants::kPerM3ToPerCm3;
}

} // namespace mireval
