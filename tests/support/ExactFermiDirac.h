#pragma once

#include "engine/CarrierTypes.h"
#include "support/ExactNeutrality.h"

#include <array>
#include <cmath>
#include <numbers>

namespace mireval::testing {

// F½(η) normalised to e^η far below the edge, by its own quadrature rather
// than a library: with x = t², F½ = (4/√π)·∫ t²/(1 + e^(t² − η)) dt over t ≥ 0.
// The integrand is even and analytic in t, so the trapezoidal rule converges
// geometrically; at a step of 1e-3 its error is far below extended precision
// for η up to 200.
inline long double ExactFermiDiracHalf(long double eta)
{
    constexpr long double h = 1e-3L;
    const long double end = std::sqrt(std::fmax(eta, 0.0L) + 90);
    long double sum = 0;
    for (long double t = h; t < end; t += h)
        sum += t * t / (1 + std::exp(t * t - eta));
    return 4 / std::sqrt(std::numbers::pi_v<long double>) * h * sum;
}

// The neutral point of one band state under Fermi–Dirac statistics for the
// free carriers (the impurity terms as the model has them, with the share
// still in its level), by bisection on the sign of the net charge between
// 2 eV below Ev and 2 eV above Ec until the bracket cannot be halved.
struct ExactDegenerateSolution {
    long double EF = 0;       // [J] above Ev
    long double n = 0, p = 0; // [cm^-3]
};

inline ExactDegenerateSolution ExactFermiDiracNeutrality(
    const TBandState& band, long double ND, long double NA = 0, long double ND2 = 0, long double NA2 = 0)
{
    const long double kT = static_cast<long double>(band.kB) * band.T;
    const auto solution = [&](long double EF) {
        ExactDegenerateSolution s;
        s.EF = EF;
        s.n = ExactFermiDiracHalf((EF - band.Ec) / kT) * (static_cast<long double>(band.Nc) * band.Mc) * 1e-6L;
        s.p = ExactFermiDiracHalf((band.Ev - EF) / kT) * band.Nv * 1e-6L;
        return s;
    };
    const auto net = [&](long double EF) {
        const ExactDegenerateSolution s = solution(EF);
        const std::array<long double, 4> ionised = ExactIonisedShares(band, EF);
        return s.n + NA * ionised[1] + NA2 * ionised[3] - s.p - ND * ionised[0] - ND2 * ionised[2];
    };
    const long double margin = 2 * 1.602176634e-19L; // 2 eV
    return solution(ExactSignChange(net, band.Ev - margin, band.Ec + margin));
}

} // namespace mireval::testing
