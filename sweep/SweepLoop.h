#pragma once

#include "sweep/SampleSolver.h"
#include "sweep/SweepHost.h"

#include <functional>
#include <optional>

namespace mireval {

// The worker's side of the sweep boundary: what the loop asks at every
// temperature and where it hands its samples. The window's and the
// terminal's outlet is the worker's (Thred); a test may record.
class TSampleOutlet {
public:
    virtual ~TSampleOutlet() = default;

    // Before every temperature: the sample selector's item index (-1: none).
    // A paused worker holds here.
    virtual int SampleIndex() = 0;
    // A complete sample, in order.
    virtual void Emit(const TSweepSample& sample) = 0;
    // Once, when the loop is through.
    virtual void Finish(SweepEnd end) = 0;

    // An outlet that shows samples later than they are computed may have
    // thrown some away. Before every temperature: where to go on from, if so.
    virtual std::optional<TSweepRestart> RestartPoint() { return std::nullopt; }
    // After the last temperature, before Finish: waits until every sample is
    // shown, or says where to go on from.
    virtual std::optional<TSweepRestart> AwaitShown() { return std::nullopt; }
};

// One whole sweep of `params`: for T = TStart, TStart + TStep, … while
// T <= TEnd, the host row of the chosen sample, then a complete sample
// handed to the outlet; finally Finish. `terminationRequested` is asked once
// per temperature, right after its sample was handed on; the sweep then ends
// without another. The loop stops before a temperature of 0 K or below.
//
// How the samples are found changes none of them: either bisection path, and
// any number of jobs (samples solved ahead in blocks on that many threads and
// still handed on one by one, in order).
void ExecuteSweep(const TCarrierParams& params, TSampleOutlet& outlet,
    const std::function<bool()>& terminationRequested, const TSweepOptions& options = {});

} // namespace mireval
