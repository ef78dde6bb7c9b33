#include "sweep/SweepLoop.h"

#include "engine/BandModel.h"
#include "sweep/PointsAhead.h"

#include <optional>

namespace mireval {

void ExecuteSweep(const TCarrierParams& params, TSampleOutlet& outlet,
    const std::function<bool()>& terminationRequested, const TSweepOptions& options)
{
    SweepEnd end = SweepEnd::Completed;
    int row = 0;
    THostParams host = params.Host; // the typed values, until a sample's row replaces them
    TSampleSolver solver(params, options);
    std::optional<TPointsAhead> ahead;
    if (options.jobs > 1)
        ahead.emplace(params, options);
    const auto restartAt = [&](const TSweepRestart& restart) {
        row = restart.row - 1;
        host = restart.host;
        return restart.T;
    };

    // T advances by repeated addition, so a step a double cannot hold exactly
    // (0.1) may end just short of TEnd or just beyond it.
    double T = params.TStart;
    for (;;) {
        if (const auto restart = outlet.RestartPoint())
            T = restartAt(*restart);
        // The end: past TEnd, or at 0 K or below, where the band model divides
        // by kT and takes T^1.5. Samples still to be shown may yet be recomputed.
        if (!(T <= params.TEnd) || !(T > 0)) {
            if (const auto restart = outlet.AwaitShown()) {
                T = restartAt(*restart);
                continue;
            }
            end = terminationRequested() ? SweepEnd::Terminated
                : !(T <= params.TEnd)    ? SweepEnd::Completed
                                         : SweepEnd::NonPositiveTemperature;
            break;
        }
        ApplyHostRow(outlet.SampleIndex(), host);
        TSweepSample sample = ahead ? ahead->Solve(T, host) : solver.Solve(T, host);
        sample.row = ++row;
        outlet.Emit(sample);
        if (terminationRequested()) {
            end = SweepEnd::Terminated;
            break;
        }
        T = T + params.TStep;
    }
    outlet.Finish(end);
}

} // namespace mireval
