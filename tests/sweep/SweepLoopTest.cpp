#include "sweep/SweepLoop.h"

#include "engine/BandModel.h"
#include "engine/HostTables.h"
#include "engine/NeutralitySolver.h"
#include "sweep/ConductionVerdict.h"
#include "sweep/DonorSweep.h"
#include "sweep/RecordingHost.h"

#include <gtest/gtest.h>

namespace mireval {
namespace {

using testing::DonorPoint;
using testing::RecordingHost;
using testing::SamePoint;
using testing::SiliconDonorSnapshot;

const auto never = [] { return false; };

TEST(ExecuteSweep, TenToThousandByTenGivesHundredExactTemperatures)
{
    RecordingHost host;
    host.snapshot = SiliconDonorSnapshot();
    host.dopingMode = 0;
    ExecuteSweep(host, never);

    ASSERT_EQ(host.listed.size(), 100u);
    ASSERT_EQ(host.plotted.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(host.listed[static_cast<std::size_t>(i)].row, i + 1);
        EXPECT_EQ(host.listed[static_cast<std::size_t>(i)].point.T, 10.0 * (i + 1));
        EXPECT_EQ(host.listed[static_cast<std::size_t>(i)].step, 10.0);
    }
    EXPECT_EQ(host.listed.back().point.T, 1000.0);
    EXPECT_TRUE(SamePoint(host.listed[29].point, DonorPoint(0, 300))) << "300 K";
    EXPECT_EQ(host.finished, std::vector { SweepEnd::Completed });
    EXPECT_EQ(host.verdicts.back(), kVerdictNType);
}

TEST(ExecuteSweep, CallsTheHostInLoopOrder)
{
    RecordingHost host;
    host.snapshot = SiliconDonorSnapshot("10", "20", "10");
    ExecuteSweep(host, never);
    const std::vector<std::string> perPoint { "SampleIndex", "PlotPoint", "ListPoint", "CurrentDopingMode",
        "ShowVerdict" };
    std::vector<std::string> expected { "InputTexts", "ClearResults" };
    for (int point = 0; point < 2; ++point)
        expected.insert(expected.end(), perPoint.begin(), perPoint.end());
    expected.push_back("RunFinished");
    EXPECT_EQ(host.calls, expected);
}

TEST(ExecuteSweep, TemperatureRangeDecidesThePointCount)
{
    struct Case {
        const char *TStart, *TEnd, *TStep;
        std::size_t points;
    };
    const Case cases[] = {
        { "500", "500", "10", 1 }, // start = end: one point
        { "600", "100", "10", 0 }, // start > end: none, and RunFinished at once
        { "10", "15", "10", 1 },
        { "10", "1000", "0.5", 1981 },
    };
    for (const Case& c : cases) {
        RecordingHost host;
        host.snapshot = SiliconDonorSnapshot(c.TStart, c.TEnd, c.TStep);
        ExecuteSweep(host, never);
        EXPECT_EQ(host.listed.size(), c.points) << c.TStart << ".." << c.TEnd << " by " << c.TStep;
        EXPECT_EQ(host.finished, std::vector { SweepEnd::Completed });
        EXPECT_EQ(host.calls[1], "ClearResults");
    }
}

TEST(ExecuteSweep, TemperatureAdvancesByRepeatedAddition)
{
    RecordingHost host;
    host.snapshot = SiliconDonorSnapshot("1", "2", "0.1");
    ExecuteSweep(host, never);

    double T = 1;
    for (const auto& listed : host.listed) {
        EXPECT_EQ(listed.point.T, T);
        T = T + 0.1;
    }
    // 1 + ten additions of 0.1 lands just above 2, so 2 itself is never reached.
    EXPECT_EQ(host.listed.size(), 10u);
    EXPECT_GT(T, 2.0);
}

TEST(ExecuteSweep, TerminationIsSeenOnlyAfterAPointIsPlotted)
{
    for (const int plotsBeforeStop : { 1, 2, 7 }) {
        RecordingHost host;
        host.snapshot = SiliconDonorSnapshot();
        ExecuteSweep(host, [&] { return static_cast<int>(host.plotted.size()) >= plotsBeforeStop; });
        EXPECT_EQ(host.plotted.size(), static_cast<std::size_t>(plotsBeforeStop));
        EXPECT_EQ(host.listed.size(), static_cast<std::size_t>(plotsBeforeStop - 1));
        EXPECT_EQ(host.finished, std::vector { SweepEnd::Terminated });
        EXPECT_EQ(host.calls[host.calls.size() - 2], "PlotPoint");
    }
}

TEST(ExecuteSweep, AnInputThatDoesNotConvertEndsTheRunAtOnce)
{
    RecordingHost host;
    host.snapshot = SiliconDonorSnapshot();
    host.snapshot.texts[1] = "";
    ExecuteSweep(host, never);
    EXPECT_EQ(host.calls, (std::vector<std::string> { "InputTexts", "RunFinished" }));
    EXPECT_EQ(host.finished, std::vector { SweepEnd::InvalidInput });
}

TEST(ExecuteSweep, ConvertsWithTheSnapshotsSeparator)
{
    RecordingHost host;
    host.snapshot = SiliconDonorSnapshot("10", "10", "10");
    for (const auto& [index, text] :
        { std::pair<std::size_t, const char*> { 7, "1,17" }, { 8, "4,73" }, { 10, "0,33" }, { 11, "0,55" } })
        host.snapshot.texts[index] = text;
    host.snapshot.decimalSeparator = ',';
    ExecuteSweep(host, never);
    ASSERT_EQ(host.listed.size(), 1u);
    EXPECT_TRUE(SamePoint(host.listed[0].point, DonorPoint(0, 10))) << "10 K";

    host.snapshot.texts[8] = "4.73"; // a point is not the separator here
    ExecuteSweep(host, never);
    EXPECT_EQ(host.finished.back(), SweepEnd::InvalidInput);
}

TEST(ExecuteSweep, SampleChosenMidSweepTakesEffectAtTheNextTemperature)
{
    RecordingHost host;
    host.snapshot = SiliconDonorSnapshot("10", "100", "10");
    host.sampleIndex = [](int call) { return call < 4 ? 0 : 1; };
    ExecuteSweep(host, never);
    ASSERT_EQ(host.listed.size(), 10u);
    for (std::size_t i = 0; i < 10; ++i) {
        const double T = 10.0 * static_cast<double>(i + 1);
        EXPECT_TRUE(SamePoint(host.listed[i].point, DonorPoint(i < 4 ? 0 : 1, T))) << "point " << i + 1;
    }
}

TEST(ExecuteSweep, WithoutASampleTheTypedHostValuesAreUsed)
{
    RecordingHost typed, chosen;
    typed.snapshot = chosen.snapshot = SiliconDonorSnapshot("10", "1000", "90");
    typed.sampleIndex = [](int) { return -1; };
    ExecuteSweep(typed, never);
    ExecuteSweep(chosen, never);
    ASSERT_EQ(typed.listed.size(), chosen.listed.size());
    for (std::size_t i = 0; i < typed.listed.size(); ++i)
        EXPECT_TRUE(SamePoint(typed.listed[i].point, chosen.listed[i].point)) << "point " << i + 1;

    // And a sample overrides whatever the typed values say.
    RecordingHost overridden;
    overridden.snapshot = SiliconDonorSnapshot("300", "300", "10");
    overridden.snapshot.texts[7] = "3.0";
    ExecuteSweep(overridden, never);
    EXPECT_TRUE(SamePoint(overridden.listed[0].point, DonorPoint(0, 300))) << "300 K";
}

TEST(ExecuteSweep, StopsBeforeComputingAtZeroKelvinOrBelow)
{
    struct Case {
        const char *TStart, *TStep;
        std::size_t points;
    };
    const Case cases[] = { { "20", "-5", 4 }, { "0", "10", 0 }, { "-5", "10", 0 }, { "7", "-7", 1 } };
    for (const Case& c : cases) {
        RecordingHost host;
        host.snapshot = SiliconDonorSnapshot(c.TStart, "100", c.TStep);
        ExecuteSweep(host, never);
        EXPECT_EQ(host.listed.size(), c.points) << c.TStart << " by " << c.TStep;
        EXPECT_EQ(host.plotted.size(), c.points) << c.TStart << " by " << c.TStep;
        EXPECT_EQ(host.finished, std::vector { SweepEnd::NonPositiveTemperature });
    }
}

TEST(ExecuteSweep, VerdictUsesTheModeReadAfterEachPoint)
{
    RecordingHost host;
    host.snapshot = SiliconDonorSnapshot("100", "300", "100");
    host.snapshot.texts[2] = "1e16"; // NA = ND
    host.dopingMode = 2;
    ExecuteSweep(host, never);
    EXPECT_EQ(host.verdicts, (std::vector<std::string>(3, std::string(kVerdictIntrinsic))));
}

} // namespace
} // namespace mireval

namespace mireval {
namespace {

// Points solved ahead on several threads reach the host exactly as a single
// thread finds them, one by one: the same calls in the same order, the same
// bits, and a sample changed mid-sweep still applies from the next point.
TEST(ExecuteSweepInBlocks, GivesWhatOneThreadGives)
{
    struct Case {
        const char* name;
        InputSnapshot snapshot;
        std::function<int(int)> sample;
        std::function<bool(const RecordingHost&)> stop;
    };
    const auto notStopped = [](const RecordingHost&) { return false; };
    const Case cases[] = {
        { "a long fine sweep", SiliconDonorSnapshot("10", "400", "0.3"), [](int) { return 0; }, notStopped },
        { "the sample changes at point 700", SiliconDonorSnapshot("10", "400", "0.3"),
            [](int call) { return call < 700 ? 0 : 1; }, notStopped },
        { "down to 0 K", SiliconDonorSnapshot("30", "400", "-0.01"), [](int) { return 1; },
            [](const RecordingHost& host) { return host.plotted.size() >= 5000; } },
        { "stopped after 1,500 points", SiliconDonorSnapshot("10", "1000", "0.01"), [](int) { return 0; },
            [](const RecordingHost& host) { return host.plotted.size() >= 1500; } },
        { "a single point", SiliconDonorSnapshot("300", "300", "1"), [](int) { return 0; }, notStopped },
    };
    for (const Case& c : cases) {
        RecordingHost single, blocks;
        single.snapshot = blocks.snapshot = c.snapshot;
        single.sampleIndex = blocks.sampleIndex = c.sample;
        ExecuteSweep(single, [&] { return c.stop(single); });
        ExecuteSweep(blocks, [&] { return c.stop(blocks); }, { BisectionPath::Replay, 3 });
        EXPECT_EQ(blocks.calls, single.calls) << c.name;
        ASSERT_EQ(blocks.listed.size(), single.listed.size()) << c.name;
        for (std::size_t i = 0; i < single.listed.size(); ++i) {
            EXPECT_TRUE(SamePoint(blocks.listed[i].point, single.listed[i].point)) << c.name << " " << i;
            EXPECT_EQ(blocks.listed[i].flags, single.listed[i].flags) << c.name;
        }
        EXPECT_EQ(blocks.verdicts, single.verdicts) << c.name;
        EXPECT_EQ(blocks.finished, single.finished) << c.name;
    }
}

} // namespace
} // namespace mireval
