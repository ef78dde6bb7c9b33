#pragma once

#include "engine/CarrierStatistics.h"
#include "engine/CarrierTypes.h"
#include "engine/HostModel.h"
#include "engine/Mobility.h"
#include "engine/Transport.h"
#include "measured/MeasuredQuantity.h"

#include <vector>

namespace mireval {

class TSolverPool;

// The model at one temperature: what a fit compares with any measured quantity.
struct TFitModelPoint {
    double n = 0, p = 0;  // [cm^-3]
    Extended EF = 0;      // the neutral level above Ev [eV]
    TTransport transport; // only when asked for
};

// How the model's temperatures are solved: split over a pool's threads in
// fixed parts (null: on this thread), and from the levels of a model of
// nearby inputs at the same temperatures (null: by the plain bisection).
// Each temperature's point is the same however it is split.
struct TFitModelSolve {
    TSolverPool* pool = nullptr;
    const std::vector<TFitModelPoint>* near = nullptr;
};

// The model at each temperature: n and p solved as a sweep solves them, and,
// with `transport`, the mobilities at the ionised impurity density and the
// transport quantities with Hall factor `hallFactor`.
std::vector<TFitModelPoint> FitModelPoints(const TCarrierParams& params, const TMobilityModel& mobility,
    CarrierStatistics statistics, HostModel hostModel, double hallFactor, bool transport,
    const std::vector<double>& temperatures, const TFitModelSolve& solve = {});

// The value of a quantity at a model point, in its unit (U_H as R_H).
double ModelValue(const TFitModelPoint& point, MeasuredQuantity quantity);

} // namespace mireval
