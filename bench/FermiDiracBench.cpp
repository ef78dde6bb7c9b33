// F½ by the rational approximation against GSL's, over the stretches of η a
// sweep meets: far below an edge (e^η alone), the nondegenerate tail, around
// the edge, inside a band and deep in it. The levels are drawn at random so
// that the branches are not predicted better than in a bisection.
#include "engine/CarrierStatistics.h"

#include <benchmark/benchmark.h>
#include <random>
#include <vector>

namespace {

using namespace mireval;

void BM_FermiDiracHalf(benchmark::State& state, double (*function)(double), double from, double to)
{
    std::mt19937_64 random(1);
    std::uniform_real_distribution<double> level(from, to);
    std::vector<double> etas(4096);
    for (double& eta : etas)
        eta = level(random);
    for ([[maybe_unused]] auto _ : state) {
        for (const double eta : etas)
            benchmark::DoNotOptimize(function(eta));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(etas.size()));
}

BENCHMARK_CAPTURE(BM_FermiDiracHalf, new_below_minus_40, FermiDiracHalf, -700, -40);
BENCHMARK_CAPTURE(BM_FermiDiracHalf, gsl_below_minus_40, FermiDiracHalfReference, -700, -40);
BENCHMARK_CAPTURE(BM_FermiDiracHalf, new_minus_40_to_minus_2, FermiDiracHalf, -40, -2);
BENCHMARK_CAPTURE(BM_FermiDiracHalf, gsl_minus_40_to_minus_2, FermiDiracHalfReference, -40, -2);
BENCHMARK_CAPTURE(BM_FermiDiracHalf, new_minus_2_to_2, FermiDiracHalf, -2, 2);
BENCHMARK_CAPTURE(BM_FermiDiracHalf, gsl_minus_2_to_2, FermiDiracHalfReference, -2, 2);
BENCHMARK_CAPTURE(BM_FermiDiracHalf, new_2_to_40, FermiDiracHalf, 2, 40);
BENCHMARK_CAPTURE(BM_FermiDiracHalf, gsl_2_to_40, FermiDiracHalfReference, 2, 40);
BENCHMARK_CAPTURE(BM_FermiDiracHalf, new_40_to_1e6, FermiDiracHalf, 40, 1e6);
BENCHMARK_CAPTURE(BM_FermiDiracHalf, gsl_40_to_1e6, FermiDiracHalfReference, 40, 1e6);

} // namespace
