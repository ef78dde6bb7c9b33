#include "measured/FitModel.h"

#include "engine/BandModel.h"
#include "engine/HostBand.h"
#include "engine/NeutralitySolver.h"
#include "engine/PhysicalConstants.h"
#include "engine/PointDetails.h"
#include "measured/CarrierFit.h"

namespace mireval {

std::vector<TFitModelPoint> FitModelPoints(const TCarrierParams& params, const TMobilityModel& mobility,
    CarrierStatistics statistics, HostModel hostModel, double hallFactor, bool transport,
    const std::vector<double>& temperatures)
{
    std::vector<TFitModelPoint> points;
    points.reserve(temperatures.size());
    const THostBand hostBand(hostModel, params.Host, params);
    for (const double T : temperatures) {
        const TBandState band = hostBand.At(T);
        const TSweepPoint solved =
            SolveNeutrality(band, params.ND, params.NA, params.ND2, params.NA2, nullptr, statistics);
        TFitModelPoint point;
        point.n = static_cast<double>(PerCubicCentimetre(solved.n));
        point.p = static_cast<double>(PerCubicCentimetre(solved.p));
        if (transport) {
            const double N = IonisedImpurities(band, solved, params.ND, params.NA, params.ND2, params.NA2);
            point.transport = TransportOf(EvaluateMobilities(mobility, T, N), point.n, point.p, hallFactor);
        }
        points.push_back(point);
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
