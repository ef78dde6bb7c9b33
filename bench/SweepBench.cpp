// Costs of the solver and of a whole headless sweep.
//
// BM_BareSolverLoop (the plain bisection), BM_ReplaySolverLoop and
// BM_CommandLineSweep (one thread) run the same 99,001 temperatures (Si,
// ND = 1e16 cm^-3, dED = 45 meV, 10 K to 1000 K by 0.01 K); the last two
// differ by what the terminal output, formatting and host calls add.
// BM_CommandLineCsv runs that sweep as CSV with the default columns, with
// every column, with Fermi–Dirac statistics (on either path), and with the
// regime summary.
#include "cli/SweepCommand.h"
#include "engine/BandModel.h"
#include "engine/HostTables.h"
#include "engine/NeutralitySolver.h"
#include "sweep/ResultTable.h"

#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

using namespace mireval;

// One point from no previous point, on either path: an ordinary one, and the
// plain path's worst case (16,383 midpoints), which the replay must keep cheap.
void BM_OnePoint(benchmark::State& state, BisectionPath path, double ND, double dED, double NA, double dEA)
{
    const TBandState band = EvaluateBandModel(300, HostTable[0], dED, dEA, 0, 0);
    TSolverReport report;
    for ([[maybe_unused]] auto _ : state)
        benchmark::DoNotOptimize(TNeutralitySolver(path).Solve(band, ND, NA, 0, 0, &report));
    state.counters["steps"] = report.steps;
    state.counters["evaluations"] = report.evaluations;
}
BENCHMARK_CAPTURE(BM_OnePoint, plain_ordinary, BisectionPath::Plain, 1e16, 45, 0, 0);
BENCHMARK_CAPTURE(BM_OnePoint, replay_ordinary, BisectionPath::Replay, 1e16, 45, 0, 0);
BENCHMARK_CAPTURE(BM_OnePoint, plain_worst_case, BisectionPath::Plain, 0, 0, 1e21, 45)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OnePoint, replay_worst_case, BisectionPath::Replay, 0, 0, 1e21, 45)->Unit(benchmark::kMicrosecond);

void BM_ResultRowTexts(benchmark::State& state)
{
    const TSweepPoint point = SolveNeutrality(EvaluateBandModel(100, HostTable[0], 45, 0, 0, 0), 1e16, 0, 0, 0);
    for ([[maybe_unused]] auto _ : state)
        benchmark::DoNotOptimize(ResultRowTexts(point, '.'));
}
BENCHMARK(BM_ResultRowTexts);

void BM_BareSolverLoop(benchmark::State& state)
{
    int points = 0;
    for ([[maybe_unused]] auto _ : state) {
        points = 0;
        THostParams host;
        // T adds up the step as the sweep's loop does: the same 99,001 temperatures.
        // NOLINTNEXTLINE(clang-analyzer-security.FloatLoopCounter)
        for (double T = 10; T <= 1000; T = T + 0.01) {
            ApplyHostRow(0, host);
            const TBandState band = EvaluateBandModel(T, host, 45, 0, 0, 0);
            benchmark::DoNotOptimize(SolveNeutrality(band, 1e16, 0, 0, 0));
            ++points;
        }
    }
    state.counters["points"] = points;
}
BENCHMARK(BM_BareSolverLoop)->Unit(benchmark::kMillisecond);

void BM_ReplaySolverLoop(benchmark::State& state)
{
    int points = 0;
    long evaluations = 0;
    for ([[maybe_unused]] auto _ : state) {
        points = 0;
        evaluations = 0;
        THostParams host;
        TNeutralitySolver solver;
        // T adds up the step as the sweep's loop does: the same 99,001 temperatures.
        // NOLINTNEXTLINE(clang-analyzer-security.FloatLoopCounter)
        for (double T = 10; T <= 1000; T = T + 0.01) {
            ApplyHostRow(0, host);
            const TBandState band = EvaluateBandModel(T, host, 45, 0, 0, 0);
            TSolverReport report;
            benchmark::DoNotOptimize(solver.Solve(band, 1e16, 0, 0, 0, &report));
            evaluations += report.evaluations;
            ++points;
        }
    }
    state.counters["points"] = points;
    state.counters["evaluations/point"] = static_cast<double>(evaluations) / points;
}
BENCHMARK(BM_ReplaySolverLoop)->Unit(benchmark::kMillisecond);

void BM_CommandLineSweep(benchmark::State& state)
{
    std::FILE* devNull = std::fopen("/dev/null", "w");
    const std::atomic<bool> interrupted { false };
    const std::vector<std::string> arguments { "--sample", "Si", "--ND", "1e16", "--dED", "45", "--TStart", "10",
        "--TEnd", "1000", "--TStep", "0.01", "--jobs", "1" };
    for ([[maybe_unused]] auto _ : state) {
        if (RunSweepCommand(arguments, devNull, devNull, interrupted) != kExitOk)
            state.SkipWithError("mireval-sweep failed");
    }
    std::fclose(devNull);
}
BENCHMARK(BM_CommandLineSweep)->Unit(benchmark::kMillisecond);

// Every column works out each point's details again from the band model;
// Fermi–Dirac statistics take F½ in place of exp, on the replay path as
// Boltzmann's (and on the plain one for comparison); the summary keeps every
// point with its details and fits them at the end.
void BM_CommandLineCsv(benchmark::State& state, const std::vector<std::string>& options)
{
    std::FILE* devNull = std::fopen("/dev/null", "w");
    const std::atomic<bool> interrupted { false };
    std::vector<std::string> arguments { "--sample", "Si", "--ND", "1e16", "--dED", "45", "--TStart", "10", "--TEnd",
        "1000", "--TStep", "0.01", "--jobs", "1", "--format", "csv" };
    arguments.insert(arguments.end(), options.begin(), options.end());
    for ([[maybe_unused]] auto _ : state) {
        if (RunSweepCommand(arguments, devNull, devNull, interrupted) != kExitOk)
            state.SkipWithError("mireval-sweep failed");
    }
    std::fclose(devNull);
}
// The sweep runs on its worker thread: the CPU column counts the whole process.
BENCHMARK_CAPTURE(BM_CommandLineCsv, default_columns, std::vector<std::string> {})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_CommandLineCsv, columns_all, std::vector<std::string> { "--columns", "all" })
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_CommandLineCsv, statistics_fd, std::vector<std::string> { "--statistics", "fd" })
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(
    BM_CommandLineCsv, statistics_fd_plain, std::vector<std::string> { "--statistics", "fd", "--plain-bisection" })
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_CommandLineCsv, summary, std::vector<std::string> { "--summary" })
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

} // namespace

BENCHMARK_MAIN();
