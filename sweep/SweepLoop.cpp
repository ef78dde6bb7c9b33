#include "sweep/SweepLoop.h"

#include "engine/BandModel.h"
#include "engine/NeutralitySolver.h"
#include "engine/TypedNumber.h"
#include "sweep/ConductionVerdict.h"
#include "sweep/PointsAhead.h"

#include <optional>

namespace mireval {

std::optional<TCarrierParams> ConvertSnapshot(const InputSnapshot& snapshot)
{
    TCarrierParams params;
    const auto fields = InputOrderFields(params);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const auto value = ConvertTypedNumber(snapshot.texts[i], snapshot.decimalSeparator);
        if (!value)
            return std::nullopt;
        *fields[i] = *value;
    }
    return params;
}

void ExecuteSweep(TSweepHost& host, const std::function<bool()>& terminationRequested, const TSweepOptions& options)
{
    const auto converted = ConvertSnapshot(host.InputTexts());
    if (!converted) {
        host.RunFinished(SweepEnd::InvalidInput);
        return;
    }
    TCarrierParams params = *converted;
    host.ClearResults();

    SweepEnd end = SweepEnd::Completed;
    int row = 0;
    TNeutralitySolver solver(options.path, options.statistics);
    std::optional<TPointsAhead> ahead;
    if (options.jobs > 1)
        ahead.emplace(params, options.path, options.statistics, options.jobs);
    const auto restartAt = [&](const TSweepRestart& restart) {
        row = restart.row - 1;
        params.Host = restart.host;
        return restart.T;
    };

    // T advances by repeated addition, so a step a double cannot hold exactly
    // (0.1) may end just short of TEnd or just beyond it.
    double T = params.TStart;
    for (;;) {
        if (const auto restart = host.RestartPoint())
            T = restartAt(*restart);
        // The end: past TEnd, or at 0 K or below, where the band model divides
        // by kT and takes T^1.5. Points still to be shown may yet be recomputed.
        if (!(T <= params.TEnd) || !(T > 0)) {
            if (const auto restart = host.AwaitShown()) {
                T = restartAt(*restart);
                continue;
            }
            end = terminationRequested() ? SweepEnd::Terminated
                : !(T <= params.TEnd)    ? SweepEnd::Completed
                                         : SweepEnd::NonPositiveTemperature;
            break;
        }
        ApplyHostRow(host.SampleIndex(), params.Host);
        TSolverReport report;
        const TSweepPoint point = ahead
            ? ahead->Solve(T, params.Host, report)
            : solver.Solve(EvaluateBandModel(T, params.Host, params.dED, params.dEA, params.dED2, params.dEA2),
                params.ND, params.NA, params.ND2, params.NA2, &report);

        host.PlotPoint(point);
        if (terminationRequested()) {
            end = SweepEnd::Terminated;
            break;
        }

        ++row;
        host.ListPoint(row, point, params.TStep, JudgePoint(point, report, options.statistics));
        const int mode = host.CurrentDopingMode();
        if (const auto verdict =
                ConductionVerdict(point.n, point.p, mode, params.ND, params.NA, params.ND2, params.NA2))
            host.ShowVerdict(std::string(*verdict));
        T = T + params.TStep;
    }
    host.RunFinished(end);
}

} // namespace mireval
