#pragma once

#include "engine/CarrierStatistics.h"
#include "engine/CarrierTypes.h"
#include "engine/HostModel.h"
#include "engine/Mobility.h"
#include "engine/Transport.h"
#include "measured/MeasuredQuantity.h"

#include <vector>

namespace mireval {

// The model at one temperature: what a fit compares with any measured quantity.
struct TFitModelPoint {
    double n = 0, p = 0;  // [cm^-3]
    TTransport transport; // only when asked for
};

// The model at each temperature: n and p solved as a sweep solves them, and,
// with `transport`, the mobilities at the ionised impurity density and the
// transport quantities with Hall factor `hallFactor`.
std::vector<TFitModelPoint> FitModelPoints(const TCarrierParams& params, const TMobilityModel& mobility,
    CarrierStatistics statistics, HostModel hostModel, double hallFactor, bool transport,
    const std::vector<double>& temperatures);

// The value of a quantity at a model point, in its unit (U_H as R_H).
double ModelValue(const TFitModelPoint& point, MeasuredQuantity quantity);

} // namespace mireval
