#pragma once

#include "engine/NeutralitySolver.h"
#include "sweep/SweepHost.h"

#include <functional>
#include <optional>

namespace mireval {

// One whole sweep: snapshot, clear, then for T = TStart, TStart + TStep, …
// while T <= TEnd: host row, band model, neutral Fermi level, plot, list,
// verdict; finally RunFinished. `terminationRequested` is asked once per point,
// right after the point is plotted.
//
// How the points are found changes none of them: either bisection path, and
// any number of jobs (points solved ahead in blocks on that many threads and
// still shown one by one, in order).
// The seventeen input texts as numbers, in input order; none when one of
// them is not a number.
std::optional<TCarrierParams> ConvertSnapshot(const InputSnapshot& snapshot);

struct TSweepOptions {
    BisectionPath path = BisectionPath::Replay;
    int jobs = 1;
    CarrierStatistics statistics = CarrierStatistics::Boltzmann;
};
void ExecuteSweep(
    TSweepHost& host, const std::function<bool()>& terminationRequested, const TSweepOptions& options = {});

} // namespace mireval
