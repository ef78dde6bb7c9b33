// Cost of one table cell in the forms the grid and the terminal table use,
// across the range an extended value can take. Values far beyond the double
// range (an EF of 2e-4932 eV from a degenerate input) are scaled in two steps;
// a value that lies on a tie (exact_tie) needs the exact comparison.
#include "engine/DecimalRounding.h"
#include "engine/NumberText.h"

#include <benchmark/benchmark.h>

namespace {

using namespace mireval;

void BM_TableExponentText(benchmark::State& state, Extended value)
{
    for ([[maybe_unused]] auto _ : state)
        benchmark::DoNotOptimize(TableExponentText(value));
}
BENCHMARK_CAPTURE(BM_TableExponentText, ordinary, 9.9604060123e15L);
BENCHMARK_CAPTURE(BM_TableExponentText, exact_tie, 123456785.0L);
BENCHMARK_CAPTURE(BM_TableExponentText, double_denormal, 4.9406564584124654e-324L);
BENCHMARK_CAPTURE(BM_TableExponentText, tiny_extended, 2.2754e-4932L)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TableExponentText, huge_extended, 1.1897314953572317e4932L)->Unit(benchmark::kMicrosecond);

void BM_TableGeneralText(benchmark::State& state, Extended value)
{
    for ([[maybe_unused]] auto _ : state)
        benchmark::DoNotOptimize(TableGeneralText(value));
}
BENCHMARK_CAPTURE(BM_TableGeneralText, ordinary, 0.58496339009287922L);
BENCHMARK_CAPTURE(BM_TableGeneralText, tiny_extended, 2.2754e-4932L)->Unit(benchmark::kMicrosecond);

// The exact comparison alone, as a tie takes it; powers of five it has built
// for recent exponents are reused.
void BM_ExactRounding(benchmark::State& state, Extended value)
{
    for ([[maybe_unused]] auto _ : state)
        benchmark::DoNotOptimize(RoundToSignificantDigitsExactly(value, kTableDigits));
}
BENCHMARK_CAPTURE(BM_ExactRounding, ordinary, 9.9604060123e15L)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ExactRounding, tiny_extended, 2.2754e-4932L)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ExactRounding, huge_extended, 1.1897314953572317e4932L)->Unit(benchmark::kMicrosecond);

} // namespace
