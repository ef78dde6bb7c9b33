#pragma once

#include "engine/CarrierTypes.h"
#include "engine/PointDetails.h"
#include "sweep/PointValidity.h"

namespace mireval {

// One temperature of a sweep, complete: everything a front end shows of it,
// computed once, on the worker, where its inputs live.
struct TSweepSample {
    int row = 0;           // the table row it is listed in (1, 2, …)
    TSweepPoint point;     // n, p, EF, Eg at point.T
    TBandState band;       // the band state the point was solved in
    TPointDetails details; // what follows from point and band; left empty when the run does not derive it
    PointFlags flags = 0;  // what makes the point untrustworthy (0: nothing)
    THostParams host;      // the host values it was solved with (the sample's row applied)
};

// Where a sweep goes on from when samples it had computed ahead were thrown
// away before anyone saw them (another sample was chosen meanwhile).
struct TSweepRestart {
    int row = 0;      // the table row of the first sample to compute again
    double T = 0;     // its temperature
    THostParams host; // the host values to compute it with
};

} // namespace mireval
