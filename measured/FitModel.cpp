#include "measured/FitModel.h"

#include "engine/BandModel.h"
#include "engine/HostBand.h"
#include "engine/NeutralitySolver.h"
#include "engine/PhysicalConstants.h"
#include "engine/PointDetails.h"
#include "measured/CarrierFit.h"
#include "sweep/SolverPool.h"

#include <exception>

namespace mireval {

namespace {

TFitModelPoint modelPointAt(const TCarrierParams& params, const TMobilityModel& mobility, CarrierStatistics statistics,
    const THostBand& hostBand, double hallFactor, bool transport, double T, const TFitModelPoint* near)
{
    const TBandState band = hostBand.At(T);
    const TSweepPoint solved = near
        ? SolveNeutralityNear(band, params.ND, params.NA, params.ND2, params.NA2, near->EF, statistics)
        : SolveNeutrality(band, params.ND, params.NA, params.ND2, params.NA2, nullptr, statistics);
    TFitModelPoint point;
    point.n = static_cast<double>(PerCubicCentimetre(solved.n));
    point.p = static_cast<double>(PerCubicCentimetre(solved.p));
    point.EF = solved.EF;
    if (transport) {
        const double N = IonisedImpurities(band, solved, params.ND, params.NA, params.ND2, params.NA2);
        point.transport = TransportOf(EvaluateMobilities(mobility, T, N), point.n, point.p, hallFactor);
    }
    return point;
}

} // namespace

std::vector<TFitModelPoint> FitModelPoints(const TCarrierParams& params, const TMobilityModel& mobility,
    CarrierStatistics statistics, HostModel hostModel, double hallFactor, bool transport,
    const std::vector<double>& temperatures, const TFitModelSolve& solve)
{
    std::vector<TFitModelPoint> points(temperatures.size());
    const THostBand hostBand(hostModel, params.Host, params);
    const bool near = solve.near && solve.near->size() == temperatures.size();
    const auto solvePart = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            points[i] = modelPointAt(params, mobility, statistics, hostBand, hallFactor, transport, temperatures[i],
                near ? &(*solve.near)[i] : nullptr);
        }
    };
    if (!solve.pool || solve.pool->Jobs() < 2 || temperatures.size() < 2) {
        solvePart(0, temperatures.size());
        return points;
    }
    // Contiguous parts, one per thread; the first exception is thrown here.
    const auto parts = static_cast<std::size_t>(solve.pool->Jobs());
    std::vector<std::exception_ptr> failures(parts);
    solve.pool->Run([&](int part) {
        const auto k = static_cast<std::size_t>(part);
        try {
            solvePart(temperatures.size() * k / parts, temperatures.size() * (k + 1) / parts);
        } catch (...) {
            failures[k] = std::current_exception();
        }
    });
    for (const std::exception_ptr& failure : failures) {
        if (failure)
            std::rethrow_exception(failure);
    }
    return points;
}

double ModelValue(const TFitModelPoint& point, MeasuredQuantity quantity)
{
    switch (quantity) {
    case MeasuredQuantity::Electrons:
        return point.n;
    case MeasuredQuantity::Holes:
        return point.p;
    case MeasuredQuantity::HallCoefficient:
    case MeasuredQuantity::HallVoltage:
        return point.transport.RH;
    case MeasuredQuantity::Resistivity:
        return point.transport.rho;
    case MeasuredQuantity::Conductivity:
        return point.transport.sigma;
    }
    return 0;
}

std::vector<double> ModelDensities(const TCarrierParams& params, CarrierStatistics statistics, HostModel hostModel,
    bool holes, const std::vector<double>& temperatures)
{
    return ModelQuantities(params, {}, statistics, hostModel, 1,
        holes ? MeasuredQuantity::Holes : MeasuredQuantity::Electrons, temperatures);
}

std::vector<double> ModelQuantities(const TCarrierParams& params, const TMobilityModel& mobility,
    CarrierStatistics statistics, HostModel hostModel, double hallFactor, MeasuredQuantity quantity,
    const std::vector<double>& temperatures)
{
    const std::vector<TFitModelPoint> points =
        FitModelPoints(params, mobility, statistics, hostModel, hallFactor, NeedsMobilities(quantity), temperatures);
    std::vector<double> values;
    values.reserve(points.size());
    for (const TFitModelPoint& point : points)
        values.push_back(ModelValue(point, quantity));
    return values;
}

} // namespace mireval
