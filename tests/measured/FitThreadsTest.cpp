#include "measured/CarrierFit.h"
#include "measured/FitReport.h"
#include "support/SyntheticMeasurement.h"
#include "support/SyntheticTransport.h"

#include <atomic>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace mireval {
namespace {

using enum FitParameter;

// Whether two arrays hold the same doubles to the bit (NaN included).
bool SameBits(const std::vector<double>& a, const std::vector<double>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

// n-type Si from 20 K to 400 K, fitted for ND, ΔED and NA from a start well off.
TFitRequest SiliconFit(CarrierStatistics statistics)
{
    TCarrierParams truth;
    truth.Host = HostTable[0];
    truth.ND = 1e16, truth.dED = 45, truth.NA = 2e15, truth.dEA = 45;
    std::vector<double> temperatures;
    for (int i = 0; i < 150; ++i)
        temperatures.push_back(20 + 380.0 * i / 149);
    TFitRequest request;
    request.statistics = statistics;
    request.data = testing::SyntheticPoints(truth, false, temperatures, 0.02, 5);
    request.start = truth;
    request.start.ND = 3e16, request.start.dED = 60, request.start.NA = 5e14;
    request.free = { ND, dED, NA };
    return request;
}

// R_H and ρ of p-Ge without uncertainties, each file weighted by its own
// scatter (the fit restarts as it rescales them), the doping and both
// mobilities free.
TFitRequest HallFit()
{
    const testing::TSyntheticHall data = testing::SyntheticHall(testing::HallGermanium(),
        testing::LatticeMobilities(3900, 1900), testing::EvenTemperatures(200, 450, 40), 0.01, 7);
    TFitRequest request;
    request.start = testing::HallGermanium();
    request.start.NA = 3e15;
    request.mobility = testing::LatticeMobilities(3000, 2500);
    request.free = { NA, Mun300, Mup300 };
    for (const auto& [quantity, given] : { std::pair { MeasuredQuantity::HallCoefficient, data.RH },
             std::pair { MeasuredQuantity::Resistivity, data.rho } }) {
        std::vector<TMeasuredPoint> points = given;
        for (TMeasuredPoint& point : points)
            point.uncertainty.reset();
        request.sets.push_back({ quantity, points, FitWeighting::Auto, {}, 0, {} });
    }
    return request;
}

std::string ReportOf(const TFitRequest& request, const TFitResult& result)
{
    return IsDensityOnlyFit(request) ? FitReportText(result, request.data, request.holes) : FitReportText(result);
}

// The model's temperatures solved on 2 or 3 threads give the fit of one
// thread to the bit: the values, errors, correlations, the model, the
// counts and the report.
TEST(FitThreads, AnyNumberOfJobsGivesTheSameFit)
{
    const std::pair<const char*, TFitRequest> cases[] = {
        { "n-Si, Boltzmann", SiliconFit(CarrierStatistics::Boltzmann) },
        { "n-Si, Fermi–Dirac", SiliconFit(CarrierStatistics::FermiDirac) },
        { "p-Ge, R_H and ρ", HallFit() },
    };
    for (const auto& [name, request] : cases) {
        const TFitResult one = FitCarrierDensity(request);
        ASSERT_TRUE(one.converged) << name << ": " << one.stopReason;
        for (const int jobs : { 2, 3 }) {
            SCOPED_TRACE(std::string(name) + ", jobs " + std::to_string(jobs));
            TFitRequest threaded = request;
            threaded.jobs = jobs;
            const TFitResult many = FitCarrierDensity(threaded);
            EXPECT_TRUE(SameBits(many.values, one.values));
            EXPECT_TRUE(SameBits(many.standardErrors, one.standardErrors));
            EXPECT_TRUE(SameBits(many.scaledErrors, one.scaledErrors));
            EXPECT_TRUE(SameBits(many.model, one.model));
            EXPECT_TRUE(SameBits({ many.chi2PerDof }, { one.chi2PerDof }));
            ASSERT_EQ(many.correlation.size(), one.correlation.size());
            for (std::size_t k = 0; k < one.correlation.size(); ++k)
                EXPECT_TRUE(SameBits(many.correlation[k], one.correlation[k])) << k;
            EXPECT_EQ(many.iterations, one.iterations);
            EXPECT_EQ(many.modelEvaluations, one.modelEvaluations);
            EXPECT_EQ(many.stopReason, one.stopReason);
            EXPECT_EQ(ReportOf(threaded, many), ReportOf(request, one));
        }
    }
}

// Cancelled from another thread while the pool solves: the fit stops as
// cancelled, on any number of jobs.
TEST(FitThreads, StopsWhenCancelledOnThreads)
{
    std::atomic<bool> cancel { false };
    TFitRequest request = SiliconFit(CarrierStatistics::FermiDirac);
    request.jobs = 2;
    request.cancel = &cancel;
    request.progress = [&](int) { cancel = true; };
    const TFitResult result = FitCarrierDensity(request);
    EXPECT_TRUE(result.cancelled);
    EXPECT_FALSE(result.converged);
    EXPECT_EQ(result.stopReason, "中止しました");
}

} // namespace
} // namespace mireval
