#include "sweep/SweepPresenter.h"

#include "engine/HostTables.h"
#include "support/TaskQueue.h"
#include "sweep/ConductionVerdict.h"
#include "sweep/DonorSweep.h"
#include "sweep/RecordingHost.h"

#include <gtest/gtest.h>

namespace mireval {
namespace {

using namespace std::chrono_literals;
using testing::RecordingHost;
using testing::RecordingOutlet;
using testing::SiliconDonorParams;

// A started worker that does nothing until it is let go: the presenter reads
// only its state (stopped, held, cut off), which the tests set.
class IdleWorker : public TThread {
public:
    explicit IdleWorker(std::shared_ptr<MainThreadInvoker> invoker)
        : TThread(true, std::move(invoker))
    {
    }
    void LetGo()
    {
        m_letGo = true;
        Wake();
    }

protected:
    void Execute() override
    {
        WaitUntil([this] { return m_letGo.load(); });
    }

private:
    std::atomic<bool> m_letGo { false };
};

// The samples a sweep of `params` gives, as the worker would send them.
std::vector<TSweepSample> samplesOf(const TCarrierParams& params, int sample = 0)
{
    RecordingOutlet outlet;
    outlet.sampleIndex = [sample](int) { return sample; };
    ExecuteSweep(params, outlet, [] { return false; });
    return outlet.emitted;
}

class SweepPresenterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        worker = MakeThread<IdleWorker>(queue);
        worker->Resume();
        presenter.Begin(params);
    }
    void TearDown() override
    {
        worker->LetGo();
        ASSERT_TRUE(worker->WaitUntilFinished(std::chrono::milliseconds(30000)));
    }
    void send(std::vector<TSweepSample> batch, long generation = 0)
    {
        presenter.Sending(static_cast<int>(batch.size()));
        presenter.Receive(std::move(batch), generation);
    }
    TSweepPresenter::Showing show() { return presenter.Show(*worker, std::chrono::steady_clock::now() + 10s); }

    std::shared_ptr<testing::TaskQueue> queue = std::make_shared<testing::TaskQueue>();
    std::shared_ptr<IdleWorker> worker;
    RecordingHost host;
    TSweepPresenter presenter { host, host.choices };
    TCarrierParams params = SiliconDonorParams(100, 300, 100);
};

TEST_F(SweepPresenterTest, ShowsEachSamplePlottedThenListedThenJudged)
{
    send(samplesOf(params));
    EXPECT_EQ(presenter.InFlight(), 3);
    EXPECT_EQ(show(), TSweepPresenter::Showing::Done);
    const std::vector<std::string> perSample { "PlotPoint", "ListPoint", "ShowVerdict" };
    std::vector<std::string> expected { "ClearResults" };
    for (int i = 0; i < 3; ++i)
        expected.insert(expected.end(), perSample.begin(), perSample.end());
    EXPECT_EQ(host.calls, expected);
    EXPECT_EQ(host.cleared, std::vector { params });
    EXPECT_EQ(host.listedSteps, std::vector<double>(3, 100));
    EXPECT_EQ(host.listed.back().row, 3);
    EXPECT_EQ(presenter.InFlight(), 0);
}

// The verdict reads the doping mode as each sample is shown, with the run's densities.
TEST_F(SweepPresenterTest, TheVerdictUsesTheModeOfTheMomentItIsShown)
{
    struct Case {
        int mode;
        double NA;
        std::string_view verdict;
    };
    const Case cases[] = { { 0, 0, kVerdictNType }, { 2, 1e16, kVerdictIntrinsic }, { 3, 1e16, kVerdictIntrinsic },
        { 0, 1e16, kVerdictNType } };
    for (const Case& c : cases) {
        RecordingHost judged;
        TSweepPresenter fresh(judged, judged.choices);
        TCarrierParams run = params;
        run.NA = c.NA;
        fresh.Begin(run);
        judged.choices->ChooseDopingMode(c.mode);
        std::vector<TSweepSample> batch = samplesOf(SiliconDonorParams(300, 300, 1));
        fresh.Sending(1);
        fresh.Receive(std::move(batch), 0);
        fresh.Show(*worker, std::chrono::steady_clock::now() + 10s);
        ASSERT_EQ(judged.verdicts.size(), 1u) << "mode " << c.mode;
        EXPECT_EQ(judged.verdicts[0], c.verdict) << "mode " << c.mode << ", NA " << c.NA;
    }
}

TEST_F(SweepPresenterTest, StopAsASampleIsPlottedKeepsItOutOfTheTableAndEndsTheShowing)
{
    host.onPlot = [this] { worker->Terminate(); };
    send(samplesOf(params));
    show();
    EXPECT_EQ(host.plotted.size(), 1u);
    EXPECT_TRUE(host.listed.empty());
    EXPECT_TRUE(host.verdicts.empty());
    EXPECT_EQ(presenter.InFlight(), 0) << "the samples after Stop are dropped, not kept waiting";
}

TEST_F(SweepPresenterTest, AHeldWorkersSamplesWaitForItsResumption)
{
    send(samplesOf(params));
    worker->Suspend();
    EXPECT_EQ(show(), TSweepPresenter::Showing::Done);
    EXPECT_TRUE(host.plotted.empty());
    EXPECT_EQ(presenter.InFlight(), 3);
    worker->Resume();
    show();
    EXPECT_EQ(host.listed.size(), 3u);

    // Held but stopped: what waits is dropped rather than held.
    send(samplesOf(params));
    worker->Suspend();
    worker->Terminate();
    show();
    EXPECT_EQ(host.listed.size(), 3u);
    EXPECT_EQ(presenter.InFlight(), 0);
}

TEST_F(SweepPresenterTest, ACutOffWorkerShowsNothingMore)
{
    send(samplesOf(params));
    worker->Discard();
    EXPECT_EQ(show(), TSweepPresenter::Showing::CutOff);
    EXPECT_TRUE(host.plotted.empty());
}

TEST_F(SweepPresenterTest, AnEndedSliceLeavesTheRestForLater)
{
    send(samplesOf(params));
    EXPECT_EQ(presenter.Show(*worker, std::chrono::steady_clock::now() - 1ms), TSweepPresenter::Showing::SliceOver);
    EXPECT_TRUE(host.plotted.empty());
    EXPECT_EQ(show(), TSweepPresenter::Showing::Done);
    EXPECT_EQ(host.listed.size(), 3u);
}

// A sample solved with the host of a sample no longer chosen is thrown away
// with every sample after it; the worker hears where to go on from, and
// samples of the old generation that still arrive are dropped.
TEST_F(SweepPresenterTest, ASampleOfAnotherHostStartsANewGeneration)
{
    std::vector<TSweepSample> silicon = samplesOf(params, 0);
    host.onPlot = [this] { host.choices->ChooseSample(1); }; // Ge chosen as the first is drawn
    send(silicon);
    show();
    EXPECT_EQ(host.listed.size(), 1u);
    EXPECT_EQ(presenter.InFlight(), 0);
    ASSERT_TRUE(presenter.RestartPending());
    long generation = 0;
    const auto restart = presenter.TakeRestart(generation);
    ASSERT_TRUE(restart);
    EXPECT_EQ(restart->row, 2);
    EXPECT_EQ(restart->T, 200);
    EXPECT_EQ(restart->host, HostTable[1]);
    EXPECT_EQ(generation, 1);
    EXPECT_FALSE(presenter.RestartPending());

    host.onPlot = nullptr;
    send({ silicon[2] }, 0); // sent before the worker heard
    std::vector<TSweepSample> germanium = samplesOf(params, 1);
    send({ germanium[1], germanium[2] }, generation);
    show();
    ASSERT_EQ(host.listed.size(), 3u);
    EXPECT_EQ(host.listed[1].row, 2);
    EXPECT_EQ(host.listed[1].host, HostTable[1]);
    EXPECT_EQ(host.listed[2].row, 3);
    EXPECT_EQ(presenter.InFlight(), 0);
}

// Without a sample chosen, the host values stay those of the previous sample
// (at first the typed ones), so typed values are never thrown away.
TEST_F(SweepPresenterTest, WithoutASampleTheTypedValuesAreKept)
{
    host.choices->ChooseSample(-1);
    TCarrierParams typed = params;
    typed.Host.Eg0 = 1.2;
    RecordingHost shown;
    shown.choices->ChooseSample(-1);
    TSweepPresenter fresh(shown, shown.choices);
    fresh.Begin(typed);
    std::vector<TSweepSample> batch = samplesOf(typed, -1);
    fresh.Sending(static_cast<int>(batch.size()));
    fresh.Receive(std::move(batch), 0);
    fresh.Show(*worker, std::chrono::steady_clock::now() + 10s);
    EXPECT_EQ(shown.listed.size(), 3u);
    EXPECT_FALSE(fresh.RestartPending());
}

} // namespace
} // namespace mireval
