// Fitting measured data: 60 points of n-type Si with 3 free parameters, and
// reading a file of 10,000 lines.
#include "engine/HostTables.h"
#include "measured/CarrierFit.h"
#include "measured/MeasuredData.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

namespace {

using namespace mireval;

TFitRequest SiliconRequest()
{
    TCarrierParams truth;
    truth.Host = HostTable[0];
    truth.ND = 1e16, truth.dED = 45, truth.NA = 2e15, truth.dEA = 45;
    constexpr int kPoints = 60;
    std::vector<double> temperatures;
    temperatures.reserve(kPoints);
    for (int i = 0; i < kPoints; ++i)
        temperatures.push_back(20 * std::pow(20.0, i / (kPoints - 1.0)));
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0, 0.02);
    TFitRequest request;
    const std::vector<double> model =
        ModelDensities(truth, CarrierStatistics::Boltzmann, HostModel::Standard, false, temperatures);
    for (std::size_t i = 0; i < model.size(); ++i)
        request.data.push_back({ temperatures[i], model[i] * std::exp(noise(random)), std::nullopt });
    request.start = truth;
    request.start.ND = 3e16, request.start.dED = 60, request.start.NA = 5e14;
    request.free = { FitParameter::ND, FitParameter::dED, FitParameter::NA };
    return request;
}

void BM_Fit60Points3Free(benchmark::State& state)
{
    const TFitRequest request = SiliconRequest();
    TFitResult result;
    for ([[maybe_unused]] auto _ : state) {
        result = FitCarrierDensity(request);
        benchmark::DoNotOptimize(result.chi2PerDof);
    }
    state.counters["iterations"] = result.iterations;
    state.counters["model_evaluations"] = result.modelEvaluations;
    state.counters["converged"] = result.converged;
}
BENCHMARK(BM_Fit60Points3Free)->Unit(benchmark::kMillisecond);

void BM_Read10000Lines(benchmark::State& state)
{
    std::string text = "T_K,n_cm3,sigma_cm3\n";
    char line[96];
    for (int i = 1; i <= 10000; ++i) {
        std::snprintf(line, sizeof line, "%.6f,%.6e,%.3e\n", 10 + i * 0.1, 1e15 * (1 + i * 1e-4), 2e13);
        text += line;
    }
    for ([[maybe_unused]] auto _ : state) {
        const TMeasuredRead read = ReadMeasuredText(text);
        benchmark::DoNotOptimize(read.points.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_Read10000Lines)->Unit(benchmark::kMillisecond);

} // namespace
