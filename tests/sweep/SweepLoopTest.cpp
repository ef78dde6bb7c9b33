#include "sweep/SweepLoop.h"

#include "engine/BandModel.h"
#include "engine/HostModel.h"
#include "engine/HostTables.h"
#include "engine/NeutralitySolver.h"
#include "engine/PointDetails.h"
#include "sweep/DonorSweep.h"
#include "sweep/RecordingHost.h"

#include <gtest/gtest.h>
#include <iterator>
#include <tuple>

namespace mireval {
namespace {

using testing::DonorPoint;
using testing::RecordingOutlet;
using testing::SamePoint;
using testing::SiliconDonorParams;

const auto never = [] { return false; };

TEST(ExecuteSweep, TenToThousandByTenGivesHundredExactTemperatures)
{
    RecordingOutlet outlet;
    ExecuteSweep(SiliconDonorParams(), outlet, never);

    ASSERT_EQ(outlet.emitted.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(outlet.emitted[static_cast<std::size_t>(i)].row, i + 1);
        EXPECT_EQ(outlet.emitted[static_cast<std::size_t>(i)].point.T, 10.0 * (i + 1));
    }
    EXPECT_EQ(outlet.emitted.back().point.T, 1000.0);
    EXPECT_TRUE(SamePoint(outlet.emitted[29].point, DonorPoint(0, 300))) << "300 K";
    EXPECT_EQ(outlet.finished, std::vector { SweepEnd::Completed });
}

TEST(ExecuteSweep, AsksForTheSampleBeforeEveryTemperature)
{
    RecordingOutlet outlet;
    ExecuteSweep(SiliconDonorParams(10, 20, 10), outlet, never);
    EXPECT_EQ(outlet.calls, (std::vector<std::string> { "SampleIndex", "Emit", "SampleIndex", "Emit", "Finish" }));
}

// Each sample arrives complete: its band state, its details and flags, the
// host it was solved with; all as the engine gives them for that point.
TEST(ExecuteSweep, SamplesCarryEverythingComputedOnce)
{
    TCarrierParams params = SiliconDonorParams(5, 1000, 35);
    params.NA = 1e15;
    params.dEA = 45;
    RecordingOutlet outlet;
    ExecuteSweep(params, outlet, never);
    ASSERT_FALSE(outlet.emitted.empty());
    for (const TSweepSample& sample : outlet.emitted) {
        const TBandState band = EvaluateBandModel(sample.point.T, HostTable[0], 45, 45, 0, 0);
        TSolverReport report;
        const TSweepPoint point = SolveNeutrality(band, 1e16, 1e15, 0, 0, &report);
        const TPointDetails details = DerivePointDetails(band, point, 1e16, 1e15, 0, 0);
        ASSERT_TRUE(SamePoint(sample.point, point)) << sample.point.T;
        EXPECT_EQ(sample.band.Eg, band.Eg);
        EXPECT_EQ(sample.band.Ed, band.Ed);
        EXPECT_EQ(sample.details.ni, details.ni);
        EXPECT_EQ(sample.details.Ei, details.Ei);
        EXPECT_EQ(sample.details.ionised, details.ionised);
        EXPECT_EQ(sample.details.steps, report.steps);
        EXPECT_EQ(sample.flags, JudgePoint(point, report));
        EXPECT_EQ(sample.host, HostTable[0]);
    }

    // A run that shows no details does not compute them.
    RecordingOutlet bare;
    TSweepOptions options;
    options.deriveDetails = false;
    ExecuteSweep(params, bare, never, options);
    ASSERT_EQ(bare.emitted.size(), outlet.emitted.size());
    EXPECT_EQ(bare.emitted[3].details.ni, 0);
    EXPECT_TRUE(SamePoint(bare.emitted[3].point, outlet.emitted[3].point));
    EXPECT_EQ(bare.emitted[3].flags, outlet.emitted[3].flags);
}

TEST(ExecuteSweep, TemperatureRangeDecidesThePointCount)
{
    struct Case {
        double TStart, TEnd, TStep;
        std::size_t points;
    };
    const Case cases[] = {
        { 500, 500, 10, 1 }, // start = end: one point
        { 600, 100, 10, 0 }, // start > end: none, and Finish at once
        { 10, 15, 10, 1 },
        { 10, 1000, 0.5, 1981 },
    };
    for (const Case& c : cases) {
        RecordingOutlet outlet;
        ExecuteSweep(SiliconDonorParams(c.TStart, c.TEnd, c.TStep), outlet, never);
        EXPECT_EQ(outlet.emitted.size(), c.points) << c.TStart << ".." << c.TEnd << " by " << c.TStep;
        EXPECT_EQ(outlet.finished, std::vector { SweepEnd::Completed });
    }
}

TEST(ExecuteSweep, TemperatureAdvancesByRepeatedAddition)
{
    RecordingOutlet outlet;
    ExecuteSweep(SiliconDonorParams(1, 2, 0.1), outlet, never);

    double T = 1;
    for (const auto& sample : outlet.emitted) {
        EXPECT_EQ(sample.point.T, T);
        T = T + 0.1;
    }
    // 1 + ten additions of 0.1 lands just above 2, so 2 itself is never reached.
    EXPECT_EQ(outlet.emitted.size(), 10u);
    EXPECT_GT(T, 2.0);
}

TEST(ExecuteSweep, TerminationIsSeenOnlyAfterASampleIsHandedOn)
{
    for (const int samplesBeforeStop : { 1, 2, 7 }) {
        RecordingOutlet outlet;
        ExecuteSweep(
            SiliconDonorParams(), outlet, [&] { return static_cast<int>(outlet.emitted.size()) >= samplesBeforeStop; });
        EXPECT_EQ(outlet.emitted.size(), static_cast<std::size_t>(samplesBeforeStop));
        EXPECT_EQ(outlet.finished, std::vector { SweepEnd::Terminated });
        EXPECT_EQ(outlet.calls[outlet.calls.size() - 2], "Emit");
    }
}

TEST(ExecuteSweep, SampleChosenMidSweepTakesEffectAtTheNextTemperature)
{
    RecordingOutlet outlet;
    outlet.sampleIndex = [](int call) { return call < 4 ? 0 : 1; };
    ExecuteSweep(SiliconDonorParams(10, 100, 10), outlet, never);
    ASSERT_EQ(outlet.emitted.size(), 10u);
    for (std::size_t i = 0; i < 10; ++i) {
        const double T = 10.0 * static_cast<double>(i + 1);
        EXPECT_TRUE(SamePoint(outlet.emitted[i].point, DonorPoint(i < 4 ? 0 : 1, T))) << "point " << i + 1;
        EXPECT_EQ(outlet.emitted[i].host, HostTable[i < 4 ? 0u : 1u]);
    }
}

TEST(ExecuteSweep, WithoutASampleTheTypedHostValuesAreUsed)
{
    RecordingOutlet typed, chosen;
    typed.sampleIndex = [](int) { return -1; };
    ExecuteSweep(SiliconDonorParams(10, 1000, 90), typed, never);
    ExecuteSweep(SiliconDonorParams(10, 1000, 90), chosen, never);
    ASSERT_EQ(typed.emitted.size(), chosen.emitted.size());
    for (std::size_t i = 0; i < typed.emitted.size(); ++i)
        EXPECT_TRUE(SamePoint(typed.emitted[i].point, chosen.emitted[i].point)) << "point " << i + 1;

    // And a sample overrides whatever the typed values say.
    TCarrierParams params = SiliconDonorParams(300, 300, 10);
    params.Host.Eg0 = 3.0;
    RecordingOutlet overridden;
    ExecuteSweep(params, overridden, never);
    EXPECT_TRUE(SamePoint(overridden.emitted[0].point, DonorPoint(0, 300))) << "300 K";
}

// The band model is placed once per host: a sweep under the measured host
// model, whose levels fall with doping and whose band tails freeze out below
// 300 K, gives at every temperature the point a solve of that temperature
// alone gives. The sample changes twice on the way (Si → Ge → Si), so the
// placement must follow the host of each point.
TEST(ExecuteSweep, MeasuredHostsPlacedOnceGiveEachPointsOwnSolve)
{
    struct Case {
        const char* name;
        double ND, dED, NA, dEA, ND2, dED2, NA2, dEA2;
        CarrierStatistics statistics;
        int jobs;
    };
    const Case cases[] = {
        { "Si:P near its Mott density", 3e18, 45, 0, 0, 0, 0, 0, 0, CarrierStatistics::FermiDirac, 1 },
        { "Si:B degenerate", 0, 0, 2e19, 45, 0, 0, 0, 0, CarrierStatistics::FermiDirac, 2 },
        { "four species, As and Ga beside P and B", 5e18, 54, 1e17, 45, 1e17, 45, 4e18, 72,
            CarrierStatistics::Boltzmann, 1 },
        { "lightly doped, every share 1", 1e15, 45, 1e13, 45, 0, 0, 0, 0, CarrierStatistics::Boltzmann, 3 },
    };
    for (const Case& c : cases) {
        TCarrierParams params = SiliconDonorParams(150, 420, 3); // through 200 K and 300 K
        std::tie(params.ND, params.dED, params.NA, params.dEA) = std::tuple { c.ND, c.dED, c.NA, c.dEA };
        std::tie(params.ND2, params.dED2, params.NA2, params.dEA2) = std::tuple { c.ND2, c.dED2, c.NA2, c.dEA2 };
        RecordingOutlet outlet;
        outlet.sampleIndex = [](int call) { return call < 30 || call >= 60 ? 0 : 1; };
        TSweepOptions options;
        options.statistics = c.statistics;
        options.hostModel = HostModel::Measured;
        options.jobs = c.jobs;
        ExecuteSweep(params, outlet, never, options);
        ASSERT_EQ(outlet.emitted.size(), 91u) << c.name;
        int unmeasured = 0;
        for (const TSweepSample& sample : outlet.emitted) {
            const double T = sample.point.T;
            const THostParams& host = HostTable[sample.row > 30 && sample.row <= 60 ? 1u : 0u];
            const TBandState band = EvaluateHostBand(HostModel::Measured, T, host, params);
            const TSweepPoint point =
                SolveNeutrality(band, params.ND, params.NA, params.ND2, params.NA2, nullptr, c.statistics);
            ASSERT_TRUE(SamePoint(sample.point, point)) << c.name << " at " << T << " K";
            EXPECT_EQ(sample.host, host) << c.name;
            const double actual[] = { sample.band.Ec, sample.band.Nc, sample.band.Nv, sample.band.Ed, sample.band.Ea,
                sample.band.Ed2, sample.band.Ea2, sample.band.kB };
            const double expected[] = { band.Ec, band.Nc, band.Nv, band.Ed, band.Ea, band.Ed2, band.Ea2, band.kB };
            for (std::size_t i = 0; i < std::size(actual); ++i)
                EXPECT_EQ(actual[i], expected[i]) << c.name << " at " << T << " K, band field " << i;
            EXPECT_EQ(sample.band.localised, band.localised) << c.name << " at " << T << " K";
            const bool flagged = (sample.flags & static_cast<PointFlags>(PointFlag::OutsideMeasuredRange)) != 0;
            EXPECT_EQ(flagged, band.outsideMeasuredRange) << c.name << " at " << T << " K";
            EXPECT_EQ(sample.details.ionised,
                DerivePointDetails(band, point, params.ND, params.NA, params.ND2, params.NA2, c.statistics).ionised)
                << c.name << " at " << T << " K";
            unmeasured += flagged;
        }
        // The heavy dopings pass through the cold laws' unmeasured range; the light one never does.
        EXPECT_EQ(unmeasured == 0, c.ND == 1e15) << c.name;
    }
}

TEST(ExecuteSweep, StopsBeforeComputingAtZeroKelvinOrBelow)
{
    struct Case {
        double TStart, TStep;
        std::size_t points;
    };
    const Case cases[] = { { 20, -5, 4 }, { 0, 10, 0 }, { -5, 10, 0 }, { 7, -7, 1 } };
    for (const Case& c : cases) {
        RecordingOutlet outlet;
        ExecuteSweep(SiliconDonorParams(c.TStart, 100, c.TStep), outlet, never);
        EXPECT_EQ(outlet.emitted.size(), c.points) << c.TStart << " by " << c.TStep;
        EXPECT_EQ(outlet.finished, std::vector { SweepEnd::NonPositiveTemperature });
    }
}

// Samples thrown away on the showing side are computed again from the row,
// temperature and host the restart names; the rows then go on from there.
TEST(ExecuteSweep, GoesOnFromARestartWithItsHost)
{
    RecordingOutlet outlet;
    outlet.restart = [](int call) -> std::optional<TSweepRestart> {
        if (call == 5)
            return TSweepRestart { 3, 30, HostTable[1] };
        return std::nullopt;
    };
    outlet.sampleIndex = [](int) { return -1; }; // no sample: the restart's host stays
    ExecuteSweep(SiliconDonorParams(10, 60, 10), outlet, never);
    std::vector<int> rows;
    for (const TSweepSample& sample : outlet.emitted)
        rows.push_back(sample.row);
    EXPECT_EQ(rows, (std::vector { 1, 2, 3, 4, 5, 3, 4, 5, 6 }));
    EXPECT_TRUE(SamePoint(outlet.emitted[5].point, DonorPoint(1, 30)));
    EXPECT_TRUE(SamePoint(outlet.emitted.back().point, DonorPoint(1, 60)));
}

// Samples solved ahead on several threads reach the outlet exactly as a
// single thread finds them, one by one: the same calls in the same order,
// the same bits, and a sample changed mid-sweep still applies from the next
// temperature.
TEST(ExecuteSweepInBlocks, GivesWhatOneThreadGives)
{
    struct Case {
        const char* name;
        TCarrierParams params;
        std::function<int(int)> sample;
        std::function<bool(const RecordingOutlet&)> stop;
    };
    const auto notStopped = [](const RecordingOutlet&) { return false; };
    const Case cases[] = {
        { "a long fine sweep", SiliconDonorParams(10, 400, 0.3), [](int) { return 0; }, notStopped },
        { "the sample changes at point 700", SiliconDonorParams(10, 400, 0.3),
            [](int call) { return call < 700 ? 0 : 1; }, notStopped },
        { "down to 0 K", SiliconDonorParams(30, 400, -0.01), [](int) { return 1; },
            [](const RecordingOutlet& outlet) { return outlet.emitted.size() >= 5000; } },
        { "stopped after 1,500 points", SiliconDonorParams(10, 1000, 0.01), [](int) { return 0; },
            [](const RecordingOutlet& outlet) { return outlet.emitted.size() >= 1500; } },
        { "a single point", SiliconDonorParams(300, 300, 1), [](int) { return 0; }, notStopped },
    };
    for (const Case& c : cases) {
        RecordingOutlet single, blocks;
        single.sampleIndex = blocks.sampleIndex = c.sample;
        ExecuteSweep(c.params, single, [&] { return c.stop(single); });
        TSweepOptions options;
        options.jobs = 3;
        ExecuteSweep(
            c.params, blocks, [&] { return c.stop(blocks); }, options);
        EXPECT_EQ(blocks.calls, single.calls) << c.name;
        ASSERT_EQ(blocks.emitted.size(), single.emitted.size()) << c.name;
        for (std::size_t i = 0; i < single.emitted.size(); ++i) {
            const TSweepSample& a = blocks.emitted[i];
            const TSweepSample& b = single.emitted[i];
            EXPECT_TRUE(SamePoint(a.point, b.point)) << c.name << " " << i;
            EXPECT_EQ(a.row, b.row) << c.name;
            EXPECT_EQ(a.flags, b.flags) << c.name;
            EXPECT_EQ(a.details.ni, b.details.ni) << c.name;
            EXPECT_EQ(a.details.steps, b.details.steps) << c.name;
        }
        EXPECT_EQ(blocks.finished, single.finished) << c.name;
    }
}

} // namespace
} // namespace mireval
