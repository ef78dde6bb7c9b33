#pragma once

#include "engine/CarrierTypes.h"
#include "engine/PhysicalConstants.h"

#include <array>
#include <cmath>

namespace mireval::testing {

// The Boltzmann model of one band state solved as closely as extended
// precision allows, independently of the engine: the impurity shares in the
// forms without cancellation, 1/(1 + 2·e^((EF−Ed)/kT)) for donors and
// 1/(1 + 4·e^((Ea−EF)/kT)) for acceptors, of the share still localised in
// its level (the rest ionised), and a bisection on the sign of the
// net charge until the bracket cannot be halved. No tolerance ends it.
struct ExactSolution {
    long double EF = 0;                 // [J]
    long double n = 0, p = 0;           // [cm^-3]
    std::array<long double, 4> ionised; // ND, NA, ND2, NA2 order
};

// The ionised share of each species at EF [J] (ND, NA, ND2, NA2 order), of
// the share still localised in its level; the rest is ionised.
inline std::array<long double, 4> ExactIonisedShares(const TBandState& band, long double EF)
{
    const long double kT = static_cast<long double>(band.kB) * band.T;
    std::array<long double, 4> ionised { 1 / (1 + 2 * std::exp((EF - band.Ed) / kT)),
        1 / (1 + 4 * std::exp((band.Ea - EF) / kT)), 1 / (1 + 2 * std::exp((EF - band.Ed2) / kT)),
        1 / (1 + 4 * std::exp((band.Ea2 - EF) / kT)) };
    for (std::size_t i = 0; i < ionised.size(); ++i)
        ionised[i] = (1 - static_cast<long double>(band.localised[i])) + band.localised[i] * ionised[i];
    return ionised;
}

// The level in [lo, hi] where `net` (rising with the level) changes sign, by
// bisection until the bracket cannot be halved.
template <typename Net> long double ExactSignChange(Net net, long double lo, long double hi)
{
    for (;;) {
        const long double middle = (lo + hi) / 2;
        if (middle == lo || middle == hi)
            return middle;
        (net(middle) >= 0 ? hi : lo) = middle;
    }
}

inline ExactSolution ExactNeutrality(
    const TBandState& band, long double ND, long double NA = 0, long double ND2 = 0, long double NA2 = 0)
{
    const long double kT = static_cast<long double>(band.kB) * band.T;
    const auto solution = [&](long double EF) {
        ExactSolution s;
        s.EF = EF;
        s.n = std::exp(-(band.Ec - EF) / kT) * (static_cast<long double>(band.Nc) * band.Mc) * 1e-6L;
        s.p = std::exp(-(EF - band.Ev) / kT) * band.Nv * 1e-6L;
        s.ionised = ExactIonisedShares(band, EF);
        return s;
    };
    const auto net = [&](long double EF) {
        const ExactSolution s = solution(EF);
        return s.n + NA * s.ionised[1] + NA2 * s.ionised[3] - s.p - ND * s.ionised[0] - ND2 * s.ionised[2];
    };
    return solution(ExactSignChange(net, 0, band.EgUpper));
}

} // namespace mireval::testing
