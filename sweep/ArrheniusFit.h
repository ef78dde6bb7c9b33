#pragma once

#include <optional>
#include <vector>

namespace mireval {

// An activation energy from a least-squares line through y against 1/T,
// where y is the logarithm of a density with its power of T taken out.
//
// The points come from the model, not from a measurement: they lie on a
// smooth curve, so a regression error would only say how far that curve
// bends from a line over the chosen range, in units that read as precision.
// What the energy really depends on is the range; the same fit over the
// colder and the hotter half of the points shows how much.
struct TArrheniusFit {
    double energy = 0;          // −k × slope [eV], k that of the points' band model
    double TLow = 0, THigh = 0; // the temperatures of the points used [K]
    int points = 0;
    // The energy from the colder and from the hotter half of the points
    // [eV]; there from six temperatures on (three to each half).
    std::optional<double> colderHalf, hotterHalf;

    friend bool operator==(const TArrheniusFit&, const TArrheniusFit&) = default;
};

// The fit of y against 1/T over points in rising T; none with fewer than
// three temperatures, or a line that is not finite. kB is the Boltzmann
// constant the points were computed with, in the band state's joules
// (eV × the program's q, TBandState::kB): the slope turns back into
// electronvolts with the constants that made it.
std::optional<TArrheniusFit> FitArrhenius(const std::vector<double>& T, const std::vector<double>& y, double kB);

} // namespace mireval
