#include "run/RunRecord.h"

#include "engine/HostTables.h"
#include "sweep/SampleSolver.h"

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

} // namespace
} // namespace mireval
