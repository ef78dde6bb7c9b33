#pragma once

#include "engine/CarrierTypes.h"

namespace mireval {

// Finds the neutral Fermi level by bisection between Ev and Ec and returns n, p,
// EF and Eg at the band state's temperature. Densities in cm^-3. Keeps nothing
// between calls. When `steps` is given it receives the number of bisection steps.
TSweepPoint SolveNeutrality(const TBandState& band, double ND, double NA, double ND2, double NA2,
    int* steps = nullptr);

} // namespace mireval
