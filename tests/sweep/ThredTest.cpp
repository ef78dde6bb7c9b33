#include "sweep/Thred.h"

#include "support/TaskQueue.h"
#include "sweep/DonorSweep.h"
#include "sweep/RecordingHost.h"
#include "sweep/ThreadedHost.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace mireval {
namespace {

using testing::TaskQueue;

using namespace std::chrono_literals;
using testing::DonorPoint;
using testing::SamePoint;
using testing::SiliconDonorParams;
using testing::ThreadedHost;

constexpr auto kTimeout = 30s; // generous: sanitizers slow everything down

class ThredTest : public ::testing::Test {
protected:
    std::shared_ptr<Thred> start(const TCarrierParams& params)
    {
        worker = StartSweepWorker(worker, host, host.Run(params), queue);
        return worker;
    }
    bool RunUntil(const std::function<bool()>& done) { return queue->RunUntil(done, kTimeout); }
    bool runUntilFinished()
    {
        return RunUntil([this] { return !host.finished.empty(); });
    }
    // The worker has released itself once every reference but ours is gone.
    bool releasedAfterDropping(std::shared_ptr<Thred>& reference)
    {
        std::weak_ptr<Thred> watched = reference;
        reference.reset();
        return RunUntil([&] { return watched.expired(); });
    }
    // Rows 1, 2, … with the temperatures the sweep's repeated addition gives.
    void expectConsecutive(double TStart, double TStep) const
    {
        double T = TStart;
        for (std::size_t i = 0; i < host.listed.size(); ++i, T = T + TStep) {
            ASSERT_EQ(host.listed[i].row, static_cast<int>(i + 1));
            ASSERT_EQ(host.listed[i].point.T, T) << "row " << i + 1;
        }
    }

    std::shared_ptr<TaskQueue> queue = std::make_shared<TaskQueue>();
    ThreadedHost host;
    std::shared_ptr<Thred> worker;
};

struct RangeCase {
    const char *TStart, *TEnd;
    std::size_t points;
    double lastT;
};

class ThredRangeTest : public ThredTest, public ::testing::WithParamInterface<RangeCase> { };

TEST_P(ThredRangeTest, GivesItsPointsThenRunFinished)
{
    const RangeCase& c = GetParam();
    start(SiliconDonorParams(std::stod(c.TStart), std::stod(c.TEnd), 10));
    ASSERT_TRUE(runUntilFinished());
    queue->RunFor(5ms);
    EXPECT_EQ(host.listed.size(), c.points);
    EXPECT_EQ(host.plotted.size(), c.points);
    EXPECT_EQ(host.finished, std::vector { SweepEnd::Completed });
    EXPECT_EQ(host.clears, 1);
    if (c.points) {
        EXPECT_EQ(host.listed.back().point.T, c.lastT);
    }
    expectConsecutive(std::stod(c.TStart), 10);
    EXPECT_TRUE(releasedAfterDropping(worker));
}

INSTANTIATE_TEST_SUITE_P(Ranges, ThredRangeTest,
    ::testing::Values(RangeCase { "500", "500", 1, 500 }, // one point
        RangeCase { "600", "100", 0, 0 },                 // none, RunFinished at once
        RangeCase { "10", "1000", 100, 1000 }),           // the last exactly at 1000 K
    [](const auto& test) { return std::to_string(test.param.points) + "points"; });

TEST_F(ThredTest, StopWhileRunningPlotsAtMostOneMorePointAndListsNone)
{
    start(SiliconDonorParams(10, 1000, 0.01));
    ASSERT_TRUE(RunUntil([&] { return host.listed.size() >= 20; }));
    const std::size_t plottedAtStop = host.plotted.size();
    const std::size_t listedAtStop = host.listed.size();
    StopSweepWorker(worker);

    ASSERT_TRUE(runUntilFinished());
    queue->RunFor(20ms);
    EXPECT_LE(host.plotted.size(), plottedAtStop + 1);
    // Exactly the points plotted before Stop reach the table.
    EXPECT_GE(host.listed.size(), listedAtStop);
    EXPECT_EQ(host.listed.size(), plottedAtStop);
    EXPECT_EQ(host.finished, std::vector { SweepEnd::Terminated });
    expectConsecutive(10, 0.01);
    EXPECT_TRUE(releasedAfterDropping(worker));
}

TEST_F(ThredTest, StopWhilePausedDiscardsTheWorkerAtOnce)
{
    start(SiliconDonorParams(10, 1000, 0.01));
    ASSERT_TRUE(RunUntil([&] { return host.listed.size() >= 20; }));
    worker->Suspend();
    queue->RunFor(20ms); // a hand-over already under way may still complete
    const std::size_t plotted = host.plotted.size();
    const std::size_t listed = host.listed.size();

    StopSweepWorker(worker);
    EXPECT_TRUE(worker->Discarded());
    queue->RunFor(50ms);
    EXPECT_EQ(host.plotted.size(), plotted);
    EXPECT_EQ(host.listed.size(), listed);
    EXPECT_TRUE(host.finished.empty());
    EXPECT_TRUE(releasedAfterDropping(worker));
}

TEST_F(ThredTest, PauseHoldsTheWorkerAndResumeContinuesWithoutGapOrRepeat)
{
    start(SiliconDonorParams(10, 1000, 1));
    ASSERT_TRUE(RunUntil([&] { return host.listed.size() >= 30; }));
    worker->Suspend();
    EXPECT_TRUE(worker->Suspended());
    const std::size_t plottedAtPause = host.plotted.size();
    const std::size_t listedAtPause = host.listed.size();
    queue->RunFor(30ms);
    EXPECT_LE(host.plotted.size(), plottedAtPause + 1);
    EXPECT_LE(host.listed.size(), listedAtPause + 1);

    const std::size_t plottedHeld = host.plotted.size();
    const std::size_t listedHeld = host.listed.size();
    queue->RunFor(50ms);
    EXPECT_EQ(host.plotted.size(), plottedHeld) << "a paused worker made progress";
    EXPECT_EQ(host.listed.size(), listedHeld);
    // Rows queued before the pause reach the window while the worker holds;
    // only the row of the point plotted as the pause came may wait for Resume.
    EXPECT_GE(listedHeld + 1, plottedHeld) << "a held worker kept back rows it had queued";

    worker->Resume();
    EXPECT_FALSE(worker->Suspended());
    ASSERT_TRUE(runUntilFinished());
    ASSERT_EQ(host.listed.size(), 991u);
    expectConsecutive(10, 1);
    EXPECT_EQ(host.plotted.size(), 991u);
    EXPECT_EQ(host.finished, std::vector { SweepEnd::Completed });
}

TEST_F(ThredTest, SampleChangedMidSweepSwitchesTheHostRowOnce)
{
    start(SiliconDonorParams(10, 1000, 1));
    ASSERT_TRUE(RunUntil([&] { return host.listed.size() >= 100; }));
    host.choices->ChooseSample(1);
    ASSERT_TRUE(runUntilFinished());

    std::size_t firstGe = host.listed.size();
    for (std::size_t i = 0; i < host.listed.size(); ++i) {
        const TSweepPoint& point = host.listed[i].point;
        const bool si = SamePoint(point, DonorPoint(0, point.T));
        const bool ge = SamePoint(point, DonorPoint(1, point.T));
        ASSERT_TRUE(si || ge) << "row " << i + 1;
        if (ge && firstGe == host.listed.size())
            firstGe = i;
        if (i > firstGe) {
            ASSERT_TRUE(ge) << "row " << i + 1 << " went back to the Si row";
        }
    }
    EXPECT_GE(firstGe, 100u);
    EXPECT_LT(firstGe, host.listed.size());
}

TEST_F(ThredTest, NoSampleWithSiliconDetailsGivesTheSiliconPoints)
{
    host.choices->ChooseSample(-1);
    start(SiliconDonorParams(10, 1000, 10));
    ASSERT_TRUE(runUntilFinished());
    ASSERT_EQ(host.listed.size(), 100u);
    for (const auto& listed : host.listed)
        ASSERT_TRUE(SamePoint(listed.point, DonorPoint(0, listed.point.T))) << listed.point.T;
}

TEST_F(ThredTest, ANewRunNeverReceivesThePreviousWorkersLastCalls)
{
    // The old run starts at a temperature with a fractional part its
    // successor's never has, so any stray point of it shows.
    start(SiliconDonorParams(10.5, 1000, 0.01));
    ASSERT_TRUE(RunUntil([&] { return host.listed.size() >= 10; }));
    StopSweepWorker(worker); // still finishing its last point
    const std::size_t oldPlotted = host.plotted.size();
    worker = StartSweepWorker(worker, host, host.Run(SiliconDonorParams(10, 30, 1)), queue);

    ASSERT_TRUE(runUntilFinished());
    queue->RunFor(30ms);
    EXPECT_EQ(host.finished, std::vector { SweepEnd::Completed }) << "the old worker's RunFinished arrived";
    EXPECT_EQ(host.clears, 2);
    for (std::size_t i = oldPlotted; i < host.plotted.size(); ++i)
        EXPECT_EQ(host.plotted[i].T, std::floor(host.plotted[i].T)) << "a stale point at " << host.plotted[i].T;
}

TEST_F(ThredTest, EndingTheProgramEndsTheWorkerBeforeItsHostGoesAway)
{
    for (const bool paused : { false, true }) {
        auto ownedHost = std::make_unique<ThreadedHost>();
        auto running = StartSweepWorker(nullptr, *ownedHost, ownedHost->Run(SiliconDonorParams(10, 1000, 0.01)), queue);
        ASSERT_TRUE(RunUntil([&] { return ownedHost->listed.size() >= 5; }));
        if (paused)
            running->Suspend();

        // What the window does when it closes: cut the worker off, wait for it.
        running->Discard();
        ASSERT_TRUE(running->WaitUntilFinished(std::chrono::duration_cast<std::chrono::milliseconds>(kTimeout)));
        ownedHost.reset();
        queue->RunFor(20ms); // queued calls of the worker must not touch the host
        EXPECT_TRUE(releasedAfterDropping(running));
    }
}

// An error inside the run ends it: the sink hears RunFailed with the
// message, never RunFinished, and the worker still goes. With the terminal's
// invoker the sink runs on the worker, so its own failure (output that cannot
// be written) is such an error.
TEST(ThredFailure, AnErrorInTheRunEndsItWithRunFailed)
{
    testing::RecordingHost sink;
    sink.onPlot = [] { throw std::runtime_error("the output cannot be written"); };
    auto running = StartSweepWorker(
        nullptr, sink, { SiliconDonorParams(10, 1000, 10), {}, sink.choices }, std::make_shared<DirectInvoker>());
    ASSERT_TRUE(running->WaitUntilFinished(std::chrono::duration_cast<std::chrono::milliseconds>(kTimeout)));
    EXPECT_EQ(running->FatalException(), "the output cannot be written");
    EXPECT_EQ(sink.failures, std::vector<std::string> { "the output cannot be written" });
    EXPECT_TRUE(sink.finished.empty());
    EXPECT_TRUE(sink.listed.empty());
}

// A bare thread: created running or suspended, releasing itself or not.
class CountingThread : public TThread {
public:
    std::atomic<int> runs { 0 };

protected:
    void Execute() override { ++runs; }

public:
    CountingThread(bool createSuspended, std::shared_ptr<MainThreadInvoker> mainThread)
        : TThread(createSuspended, std::move(mainThread))
    {
    }
};

TEST(TThread, CreatedSuspendedWaitsForResume)
{
    auto queue = std::make_shared<TaskQueue>();
    auto suspended = MakeThread<CountingThread>(true, queue);
    EXPECT_TRUE(suspended->Suspended());
    EXPECT_TRUE(suspended->WaitUntilFinished(0ms)) << "a thread never started has nothing to wait for";
    EXPECT_EQ(suspended->runs, 0);
    suspended->Resume();
    ASSERT_TRUE(suspended->WaitUntilFinished(30s));
    EXPECT_EQ(suspended->runs, 1);

    auto running = MakeThread<CountingThread>(false, queue);
    ASSERT_TRUE(running->WaitUntilFinished(30s));
    EXPECT_EQ(running->runs, 1);

    auto discarded = MakeThread<CountingThread>(true, queue);
    discarded->Discard();
    discarded->Resume();
    EXPECT_EQ(discarded->runs, 0) << "a discarded thread never runs";
}

} // namespace
} // namespace mireval
