#pragma once

#include "engine/NeutralitySolver.h"
#include "sweep/SweepHost.h"

#include <functional>

namespace mireval {

// One whole sweep: snapshot, clear, then for T = TStart, TStart + TStep, …
// while T <= TEnd: host row, band model, neutral Fermi level, plot, list,
// verdict; finally RunFinished. `terminationRequested` is asked once per point,
// right after the point is plotted. Both bisection paths give the same points.
void ExecuteSweep(TSweepHost& host, const std::function<bool()>& terminationRequested,
    BisectionPath path = BisectionPath::Replay);

} // namespace mireval
