// Fitting measured data: 60 points of n-type Si with 3 free parameters,
// 19,001 points of it under Fermi–Dirac statistics on 1 and 2 threads, 60
// R_H and 60 ρ points of p-type Ge fitted together with 4, and reading a
// file of 10,000 lines.
#include "engine/HostTables.h"
#include "measured/CarrierFit.h"
#include "measured/MeasuredData.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

namespace {

using namespace mireval;

// n-type Si with 2 % noise, fitted for ND, ΔED and NA from a start well off:
// 60 points from 20 K to 400 K evenly in ln T, or 19,001 from 20 K to 400 K
// by 0.02 K.
TFitRequest SiliconRequest(CarrierStatistics statistics = CarrierStatistics::Boltzmann, bool many = false)
{
    TCarrierParams truth;
    truth.Host = HostTable[0];
    truth.ND = 1e16, truth.dED = 45, truth.NA = 2e15, truth.dEA = 45;
    const int points = many ? 19001 : 60;
    std::vector<double> temperatures;
    temperatures.reserve(static_cast<std::size_t>(points));
    for (int i = 0; i < points; ++i)
        temperatures.push_back(many ? 20 + 0.02 * i : 20 * std::pow(20.0, i / (points - 1.0)));
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0, 0.02);
    TFitRequest request;
    request.statistics = statistics;
    const std::vector<double> model = ModelDensities(truth, statistics, HostModel::Standard, false, temperatures);
    for (std::size_t i = 0; i < model.size(); ++i)
        request.data.push_back({ temperatures[i], model[i] * std::exp(noise(random)), std::nullopt });
    request.start = truth;
    request.start.ND = 3e16, request.start.dED = 60, request.start.NA = 5e14;
    request.free = { FitParameter::ND, FitParameter::dED, FitParameter::NA };
    return request;
}

// Times the fit of `request`, and counts what the last one took.
void TimeFit(benchmark::State& state, const TFitRequest& request)
{
    TFitResult result;
    for ([[maybe_unused]] auto _ : state) {
        result = FitCarrierDensity(request);
        // Not the double itself: its "+r" constraint garbles it under GCC.
        benchmark::DoNotOptimize(result.model.data());
    }
    state.counters["iterations"] = result.iterations;
    state.counters["model_evaluations"] = result.modelEvaluations;
    state.counters["converged"] = result.converged;
    state.counters["chi2_per_dof"] = result.chi2PerDof;
}

void BM_Fit60Points3Free(benchmark::State& state)
{
    TimeFit(state, SiliconRequest());
}
BENCHMARK(BM_Fit60Points3Free)->Unit(benchmark::kMillisecond);

// The terminal's fit of 19,001 points with 3 free, the model solved on
// state.range(0) threads (--jobs).
void BM_Fit19001Points(benchmark::State& state, CarrierStatistics statistics)
{
    TFitRequest request = SiliconRequest(statistics, true);
    request.jobs = static_cast<int>(state.range(0));
    TimeFit(state, request);
}
BENCHMARK_CAPTURE(BM_Fit19001Points, fd, CarrierStatistics::FermiDirac)
    ->ArgName("jobs")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Fit19001Points, boltzmann, CarrierStatistics::Boltzmann)
    ->ArgName("jobs")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// p-Ge with 1e15 cm^-3 acceptors, 200–450 K through R_H's sign change: R_H
// and ρ of the host's own mobilities with 1 % noise, at the same 60
// temperatures; NA, Eg0 and both mobilities free from a start well off.
TFitRequest GermaniumHallRequest()
{
    TCarrierParams truth;
    truth.Host = HostTable[1];
    truth.NA = 1e15, truth.dEA = 10;
    const TMobilityModel mobility = HostMobilityModel(1);
    constexpr int kPoints = 60;
    std::vector<double> temperatures;
    temperatures.reserve(kPoints);
    for (int i = 0; i < kPoints; ++i)
        temperatures.push_back(200 + 250.0 * i / (kPoints - 1));
    const auto model = [&](MeasuredQuantity quantity) {
        return ModelQuantities(
            truth, mobility, CarrierStatistics::Boltzmann, HostModel::Standard, 1, quantity, temperatures);
    };
    const std::vector<double> RH = model(MeasuredQuantity::HallCoefficient), rho = model(MeasuredQuantity::Resistivity);
    double largest = 0;
    for (const double r : RH)
        largest = std::max(largest, std::fabs(r));
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0, 0.01);
    TFitDataSet hall { MeasuredQuantity::HallCoefficient, {}, FitWeighting::Auto, {}, 0, "RH" };
    TFitDataSet resistivity { MeasuredQuantity::Resistivity, {}, FitWeighting::Auto, {}, 0, "rho" };
    for (std::size_t i = 0; i < temperatures.size(); ++i) {
        hall.data.push_back({ temperatures[i], RH[i] + largest * noise(random), 0.01 * largest });
        const double r = rho[i] * std::exp(noise(random));
        resistivity.data.push_back({ temperatures[i], r, 0.01 * r });
    }
    TFitRequest request;
    request.start = truth;
    request.start.NA = 3e15, request.start.Host.Eg0 *= 1.03;
    request.mobility = mobility;
    request.mobility.electrons.mu300 *= 0.8, request.mobility.holes.mu300 *= 1.25;
    request.free = { FitParameter::NA, FitParameter::Eg0, FitParameter::Mun300, FitParameter::Mup300 };
    request.sets = { hall, resistivity };
    return request;
}

void BM_JointFit60RH60Rho4Free(benchmark::State& state)
{
    TimeFit(state, GermaniumHallRequest());
}
BENCHMARK(BM_JointFit60RH60Rho4Free)->Unit(benchmark::kMillisecond);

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
