#pragma once

#include "engine/CarrierTypes.h"

namespace mireval {

// How one bisection ended; the point it produced is the same either way.
struct TSolverReport {
    int steps = 0;            // bisection steps taken
    bool balanced = false;    // ended because the charges agreed within kNeutralityTolerance
    bool pinnedAtEv = false;  // never balanced, and the bracket's lower end never left Ev
    bool pinnedAtEc = false;  // never balanced, and the bracket's upper end never left Ec
    double charge = 0;        // the larger charge sum at the last step [cm^-3]
};

// The bisection ends once |negative − positive charge| is at most this [cm^-3].
inline constexpr Extended kNeutralityTolerance = 0.001L;

// Finds the neutral Fermi level by bisection between Ev and Ec and returns n, p,
// EF and Eg at the band state's temperature. Densities in cm^-3. Keeps nothing
// between calls. When `report` is given it receives how the search ended.
TSweepPoint SolveNeutrality(const TBandState& band, double ND, double NA, double ND2, double NA2,
    TSolverReport* report = nullptr);

} // namespace mireval
