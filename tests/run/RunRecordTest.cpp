#include "run/RunRecord.h"

#include "engine/HostTables.h"
#include "sweep/RegimeReport.h"
#include "sweep/SampleSolver.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

namespace mireval {
namespace {

// Every sample of a short Si:P sweep, solved as the sweep solves them.
std::vector<TSweepSample> donorSweep(const TCarrierParams& params)
{
    TSampleSolver solver(params, {});
    std::vector<TSweepSample> samples;
    for (int row = 1; row <= 20; ++row) {
        TSweepSample sample = solver.Solve(20.0 * row, params.Host);
        sample.row = row;
        samples.push_back(sample);
    }
    return samples;
}

// What the grid shows and what the analysis reads come back from the record
// exactly as the samples brought them: EF in all of its extended bits.
TEST(RunRecord, KeepsWhatTheGridShowsAndTheAnalysisReads)
{
    const TCarrierParams params {
        .ND = 1e16, .dED = 45, .NA = 1e14, .dEA = 45, .TStart = 20, .TEnd = 400, .TStep = 20, .Host = HostTable[0]
    };
    const std::vector<TSweepSample> samples = donorSweep(params);
    RunRecord record;
    record.Begin(params, CarrierStatistics::Boltzmann, HostModel::Standard, samples.size());
    for (TSweepSample sample : samples) {
        sample.flags = static_cast<PointFlags>(sample.row % 3); // some rows flagged
        record.Add(sample);
    }
    const std::vector<TRegimeSample> kept = record.Samples();
    ASSERT_EQ(kept.size(), samples.size());
    for (const TSweepSample& sample : samples) {
        const TSweepPoint point = record.Point(sample.row);
        EXPECT_EQ(point.T, sample.point.T);
        EXPECT_EQ(point.n, sample.point.n);
        EXPECT_EQ(point.p, sample.point.p);
        EXPECT_EQ(point.Eg, sample.point.Eg);
        EXPECT_EQ(std::memcmp(&point.EF, &sample.point.EF, 10), 0) << "EF at row " << sample.row;
        EXPECT_EQ(record.Flags(sample.row), static_cast<PointFlags>(sample.row % 3));
        const TRegimeSample expected = RegimeSampleOf(
            sample.point, sample.details, MajoritySpecies(params), static_cast<PointFlags>(sample.row % 3));
        const TRegimeSample& got = kept[static_cast<std::size_t>(sample.row - 1)];
        EXPECT_EQ(got.T, expected.T);
        EXPECT_EQ(got.n, expected.n);
        EXPECT_EQ(got.p, expected.p);
        EXPECT_EQ(got.ni, expected.ni);
        EXPECT_EQ(got.majorityIonised, expected.majorityIonised);
        EXPECT_EQ(got.flags, expected.flags);
    }
    EXPECT_FALSE(record.Listed(0));
    EXPECT_FALSE(record.Listed(21));

    record.Clear();
    EXPECT_TRUE(record.Empty());
    EXPECT_TRUE(record.Samples().empty());
}

// Boron-doped silicon from 300 K to 900 K, with the mobilities and a Hall
// factor other than 1: R_H changes sign and ρ peaks within the sweep.
std::vector<TSweepSample> boronSweep(const TCarrierParams& params, bool withTransport)
{
    TSweepOptions options;
    options.deriveTransport = true;
    options.hallFactor = 1.18;
    TSampleSolver solver(params, options);
    std::vector<TSweepSample> samples;
    for (int row = 1; params.TStart + params.TStep * (row - 1) <= params.TEnd; ++row) {
        TSweepSample sample = solver.Solve(params.TStart + params.TStep * (row - 1), params.Host);
        if (!withTransport)
            sample.details.transport.reset();
        sample.row = row;
        samples.push_back(sample);
    }
    return samples;
}

// The record keeps ρ and the sign of R_H as the run worked them out, and its
// analysis finds the Hall sign change and the ρ maximum from them exactly
// where it finds them working the mobilities out again, as it does for a run
// that brought none.
TEST(RunRecord, TheAnalysisTakesTheRunsTransportAsItsOwn)
{
    const TCarrierParams params {
        .NA = 1e15, .dEA = 45, .TStart = 300, .TEnd = 900, .TStep = 10, .Host = HostTable[0]
    };
    TRegimeAnalysis analyses[2];
    for (const bool withTransport : { true, false }) {
        const std::vector<TSweepSample> samples = boronSweep(params, withTransport);
        RunRecord record;
        record.Begin(params, CarrierStatistics::Boltzmann, HostModel::Standard, samples.size(), TMobilityInputs {});
        for (const TSweepSample& sample : samples)
            record.Add(sample);
        const std::vector<TRegimeSample> kept = record.Samples();
        ASSERT_EQ(kept.size(), samples.size());
        for (std::size_t i = 0; i < kept.size(); ++i) {
            const std::optional<TTransport>& t = samples[i].details.transport;
            if (!withTransport) {
                EXPECT_TRUE(std::isnan(kept[i].rho));
                continue;
            }
            ASSERT_TRUE(t);
            EXPECT_EQ(kept[i].rho, t->rho) << kept[i].T;
            EXPECT_EQ(kept[i].hallSign, (t->RH > 0) - (t->RH < 0)) << kept[i].T;
        }
        analyses[withTransport ? 0 : 1] = record.Analyse();
    }
    ASSERT_TRUE(analyses[0].hallSignChangeT);
    ASSERT_TRUE(analyses[0].resistivityPeakT);
    EXPECT_EQ(analyses[0].hallSignChangeT, analyses[1].hallSignChangeT);
    EXPECT_EQ(analyses[0].resistivityPeakT, analyses[1].resistivityPeakT);
}

// Rows a run left empty (their samples dropped) are passed over: the
// analysis of the record is that of the samples it lists, down to the text.
TEST(RunRecord, TheAnalysisPassesOverRowsNotListed)
{
    const TCarrierParams params {
        .NA = 1e15, .dEA = 45, .TStart = 300, .TEnd = 900, .TStep = 10, .Host = HostTable[0]
    };
    RunRecord record;
    const std::vector<TSweepSample> samples = boronSweep(params, true);
    record.Begin(params, CarrierStatistics::Boltzmann, HostModel::Standard, samples.size(), TMobilityInputs {});
    for (const TSweepSample& sample : samples) {
        if (sample.row % 3 != 0)
            record.Add(sample);
    }
    EXPECT_FALSE(record.Listed(3));
    EXPECT_EQ(record.Samples().size(), samples.size() - samples.size() / 3);
    const TMobilityModel mobility = HostMobilityModel(0);
    const TRegimeAnalysis listed =
        AnalyseRegimes(record.Samples(), params, CarrierStatistics::Boltzmann, HostModel::Standard, &mobility);
    EXPECT_EQ(RegimeSummaryText(record.Analyse()), RegimeSummaryText(listed));
    EXPECT_TRUE(record.Analyse().hallSignChangeT);
}

} // namespace
} // namespace mireval
