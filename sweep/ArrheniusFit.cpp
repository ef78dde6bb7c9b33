#include "sweep/ArrheniusFit.h"

#include "engine/PhysicalConstants.h"

#include <cmath>
#include <cstddef>
#include <gsl/gsl_fit.h>

namespace mireval {

namespace {

constexpr int kFewestFitPoints = 3;

int distinctTemperatures(const double* T, std::size_t count)
{
    int temperatures = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (i == 0 || T[i] != T[i - 1])
            ++temperatures;
    }
    return temperatures;
}

// −k × the least-squares slope of y against 1/T [eV], or nothing.
std::optional<double> slopeEnergy(const double* T, const double* y, std::size_t count, double kB)
{
    if (distinctTemperatures(T, count) < kFewestFitPoints)
        return std::nullopt;
    std::vector<double> x(count);
    for (std::size_t i = 0; i < count; ++i)
        x[i] = 1 / T[i];
    double intercept = 0, slope = 0, cov00 = 0, cov01 = 0, cov11 = 0, sumsq = 0;
    gsl_fit_linear(x.data(), 1, y, 1, count, &intercept, &slope, &cov00, &cov01, &cov11, &sumsq);
    if (!std::isfinite(slope))
        return std::nullopt;
    return -kB * slope / constants::kElementaryCharge;
}

} // namespace

std::optional<TArrheniusFit> FitArrhenius(const std::vector<double>& T, const std::vector<double>& y, double kB)
{
    const std::optional<double> energy = slopeEnergy(T.data(), y.data(), T.size(), kB);
    if (!energy)
        return std::nullopt;
    TArrheniusFit fit;
    fit.energy = *energy;
    fit.TLow = T.front();
    fit.THigh = T.back();
    fit.points = static_cast<int>(T.size());
    if (distinctTemperatures(T.data(), T.size()) >= 2 * kFewestFitPoints) {
        const std::size_t half = T.size() / 2;
        fit.colderHalf = slopeEnergy(T.data(), y.data(), half, kB);
        fit.hotterHalf = slopeEnergy(T.data() + half, y.data() + half, T.size() - half, kB);
        if (!fit.colderHalf || !fit.hotterHalf)
            fit.colderHalf = fit.hotterHalf = std::nullopt;
    }
    return fit;
}

} // namespace mireval
