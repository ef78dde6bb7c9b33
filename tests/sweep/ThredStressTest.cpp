// Random Run, Pause, Resume and Stop clicks and sample and mode choices against
// real sweep workers, checked for what the window relies on: consecutive rows,
// no stale point in a newer run, nothing shown after Stop or during a pause,
// every point shown computed with the sample chosen when it is shown and
// judged with the mode of that moment, RunFinished exactly when due, and no
// deadlock.
#include "engine/BandModel.h"
#include "engine/HostTables.h"
#include "engine/PhysicalConstants.h"
#include "support/TaskQueue.h"
#include "sweep/ConductionVerdict.h"
#include "sweep/RunControl.h"
#include "sweep/Thred.h"

#include <array>
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <iostream>
#include <random>
#include <thread>
#include <vector>

namespace mireval {
namespace {

using namespace std::chrono_literals;

constexpr int kSequences = 2000;
constexpr auto kQuiescenceTimeout = 30s;

// What one run was asked and what reached the window from it.
struct RunRecord {
    double TStart = 0;
    double TEnd = 0;
    int plotted = 0;
    int listed = 0;
    int finished = 0;
    bool stoppedRunning = false; // Stop while running
    bool discarded = false;      // Stop while paused
    bool replaced = false;       // a new Run started before its RunFinished arrived
    int plottedAtStop = 0, listedAtStop = 0;
    bool paused = false;
    int plottedAtPause = 0, listedAtPause = 0;
};

// The window's run control (the same RunControl the window follows) over a
// recording host and real workers; the user's clicks are the methods, allowed
// only when their button is enabled.
class ClickingWindow : public TSweepSink {
public:
    explicit ClickingWindow(std::shared_ptr<testing::TaskQueue> queue)
        : m_queue(std::move(queue))
    {
    }

    // --- clicks ------------------------------------------------------------
    bool runEnabled() const { return m_control.Buttons().run; }
    bool stopEnabled() const { return m_control.Buttons().stop; }
    bool pauseEnabled() const { return m_control.Buttons().pause; }
    bool resumeEnabled() const { return m_control.Buttons().resume; }

    void clickRun(double TEnd)
    {
        if (!runs.empty() && runs.back().finished == 0)
            runs.back().replaced = true;
        RunRecord run;
        // Each run of a sequence starts at its own eighth of a kelvin, so a
        // point of any other run shows in its temperature.
        run.TStart = 10 + static_cast<double>(runs.size()) / 8;
        run.TEnd = TEnd;
        runs.push_back(run);
        carryOut(m_control.Run(m_worker && m_worker->Running()));
    }
    void clickStop()
    {
        RunRecord& run = runs.back();
        const bool wasPaused = m_worker->Suspended();
        carryOut(m_control.Stop());
        (wasPaused ? run.discarded : run.stoppedRunning) = true;
        run.plottedAtStop = run.plotted;
        run.listedAtStop = run.listed;
        run.paused = false;
    }
    void clickPause()
    {
        RunRecord& run = runs.back();
        const WorkerRequest request = m_control.Pause();
        if (request == WorkerRequest::Suspend) {
            // Recorded before the worker is held: nothing may be shown after this.
            run.paused = true;
            run.plottedAtPause = run.plotted;
            run.listedAtPause = run.listed;
        } else {
            run.paused = false;
        }
        carryOut(request);
    }
    void clickResume()
    {
        runs.back().paused = false;
        carryOut(m_control.Resume());
    }
    // Choosing a sample or a doping mode, allowed at any time.
    void chooseSample(int sample) { m_choices->ChooseSample(sample); }
    void chooseMode(int mode) { m_choices->ChooseDopingMode(mode); }

    // Every worker of the sequence has ended and released itself, and nothing
    // of theirs is left in the queue.
    bool quiescent()
    {
        m_worker.reset();
        // Seen to finish under the worker's own lock first: that orders all it
        // did as a worker before this window goes. An expired weak pointer
        // alone would not (its count is read relaxed).
        for (const auto& worker : m_unconfirmed) {
            if (!worker->WaitUntilFinished(std::chrono::milliseconds(0)))
                return false;
        }
        m_unconfirmed.clear();
        for (const auto& worker : m_workers) {
            if (!worker.expired())
                return false;
        }
        return true;
    }

    // --- the host ----------------------------------------------------------
    // The run a click starts: the inputs, and the choices it follows.
    TSweepRun nextRun() const
    {
        const RunRecord& run = runs.back();
        TCarrierParams params;
        params.ND = 1e16;
        params.dED = 45;
        params.TStart = run.TStart;
        params.TEnd = run.TEnd;
        params.TStep = 1;
        params.Host = HostTable[0];
        return { params, {}, m_choices };
    }
    void ClearResults(const TCarrierParams&) override { }
    void PlotPoint(const TSweepSample& sample) override
    {
        const TSweepPoint& point = sample.point;
        RunRecord& run = current("PlotPoint");
        EXPECT_EQ(point.T, run.TStart + run.plotted) << "stale or skipped point in run " << runs.size();
        // Computed with the sample chosen as it is shown (the band gap tells the host).
        const TBandState band =
            EvaluateBandModel(point.T, HostTable[static_cast<std::size_t>(m_choices->Sample())], 45, 0, 0, 0);
        EXPECT_EQ(point.Eg, static_cast<double>(band.Eg * constants::kJoulesToElectronvolts))
            << "a point of the sample chosen before it was shown, in run " << runs.size();
        ++run.plotted;
    }
    void ListPoint(const TSweepSample& sample, double) override
    {
        RunRecord& run = current("ListPoint");
        EXPECT_EQ(sample.row, run.listed + 1) << "rows not consecutive in run " << runs.size();
        EXPECT_EQ(sample.point.T, run.TStart + run.listed) << "stale or skipped row in run " << runs.size();
        m_lastListed = sample.point;
        ++run.listed;
    }
    void ShowVerdict(std::string_view text) override
    {
        current("ShowVerdict");
        // Judged with the doping mode of the moment the point is shown.
        EXPECT_EQ(std::optional<std::string_view>(text),
            ConductionVerdict(m_lastListed.n, m_lastListed.p, m_choices->DopingMode(), 1e16, 0, 0, 0));
    }
    void RunFinished(SweepEnd) override
    {
        ++current("RunFinished").finished;
        m_control.Idle();
    }

    std::vector<RunRecord> runs;

private:
    // The run a call is attributed to: the newest. Checks what a call may not do.
    RunRecord& current(const char* operation)
    {
        RunRecord& run = runs.back();
        EXPECT_EQ(run.finished, 0) << operation << " after RunFinished in run " << runs.size();
        EXPECT_FALSE(run.discarded) << operation << " after Stop while paused in run " << runs.size();
        // Nothing is shown after Stop or during a pause: the worker runs ahead,
        // so what it computed meanwhile must be held back or thrown away.
        if (run.stoppedRunning) {
            EXPECT_LE(run.plotted, run.plottedAtStop) << "a point shown after Stop";
            EXPECT_LE(run.listed, run.plottedAtStop) << "a point plotted after Stop was listed";
        }
        if (run.paused) {
            EXPECT_LE(run.plotted, run.plottedAtPause) << "a point shown during a pause";
            EXPECT_LE(run.listed, run.listedAtPause) << "a row listed during a pause";
        }
        return run;
    }

    // Does to the workers what a click asked.
    void carryOut(WorkerRequest request)
    {
        switch (request) {
        case WorkerRequest::None:
            break;
        case WorkerRequest::Start:
            m_worker = StartSweepWorker(m_worker, *this, nextRun(), m_queue);
            m_workers.push_back(m_worker);
            m_unconfirmed.push_back(m_worker);
            break;
        case WorkerRequest::Stop:
            StopSweepWorker(m_worker);
            break;
        case WorkerRequest::Suspend:
            m_worker->Suspend();
            break;
        case WorkerRequest::Resume:
            m_worker->Resume();
            break;
        }
    }

    std::shared_ptr<testing::TaskQueue> m_queue;
    std::shared_ptr<TLiveChoices> m_choices = std::make_shared<TLiveChoices>(0, 0); // the worker reads them too
    TSweepPoint m_lastListed;
    std::shared_ptr<Thred> m_worker;
    std::vector<std::weak_ptr<Thred>> m_workers;
    std::vector<std::shared_ptr<Thred>> m_unconfirmed; // started, not yet seen to finish
    RunControl m_control;
};

// What the sequences of one thread did.
struct Tally {
    int runsStarted = 0, stoppedRunning = 0, discarded = 0, completed = 0;
};

// Plays `count` random click sequences, each against its own window and
// queue, as one window's main thread would.
void PlaySequences(unsigned seed, int count, Tally& tally)
{
    std::mt19937 random(seed);
    for (int sequence = 0; sequence < count; ++sequence) {
        auto queue = std::make_shared<testing::TaskQueue>();
        ClickingWindow window(queue);
        const int clicks = 1 + static_cast<int>(random() % 6);
        for (int click = 0; click < clicks; ++click) {
            switch (click == 0 ? 0 : random() % 6) { // every sequence starts with Run
            case 0:
                if (window.runEnabled() && window.runs.size() < 8)
                    window.clickRun(random() % 3 ? 1000 : 20); // short runs finish by themselves
                break;
            case 1:
                if (window.stopEnabled())
                    window.clickStop();
                break;
            case 2:
                if (window.pauseEnabled())
                    window.clickPause();
                break;
            case 3:
                if (window.resumeEnabled())
                    window.clickResume();
                break;
            case 4:
                window.chooseSample(static_cast<int>(random() % 2));
                break;
            case 5:
                window.chooseMode(static_cast<int>(random() % 4));
                break;
            }
            queue->RunFor(std::chrono::microseconds(random() % 3000));
        }
        if (window.stopEnabled())
            window.clickStop();
        ASSERT_TRUE(queue->RunUntil([&] { return window.quiescent(); }, kQuiescenceTimeout))
            << "seed " << seed << ", sequence " << sequence << " did not end: deadlock or leaked worker";

        for (std::size_t r = 0; r < window.runs.size(); ++r) {
            const RunRecord& run = window.runs[r];
            const bool last = r + 1 == window.runs.size();
            ++tally.runsStarted;
            tally.stoppedRunning += run.stoppedRunning;
            tally.discarded += run.discarded;
            EXPECT_LE(run.finished, 1);
            EXPECT_GE(run.plotted, run.listed);
            if (run.stoppedRunning && !run.replaced) {
                EXPECT_EQ(run.listed, run.plottedAtStop) << "a point plotted before Stop was not listed";
            }
            if (run.discarded) {
                EXPECT_EQ(run.finished, 0) << "RunFinished after Stop while paused";
            } else if (last || !run.replaced) {
                EXPECT_EQ(run.finished, 1)
                    << "seed " << seed << ", sequence " << sequence << ", run " << r + 1 << " never finished";
            }
            if (!run.stoppedRunning && !run.discarded && !run.replaced) {
                const int points = static_cast<int>(run.TEnd - run.TStart) + 1;
                EXPECT_EQ(run.listed, points) << "a run that ended by itself lost rows";
                tally.completed += run.listed == points;
            }
        }
        if (::testing::Test::HasFailure())
            FAIL() << "first failing sequence: seed " << seed << ", sequence " << sequence;
    }
}

// The sequences are independent, and mostly wait for workers: four windows
// play them side by side, each on its own thread, as four programs would.
TEST(ThredStress, RandomClickSequencesKeepEveryRunConsistent)
{
    constexpr int kWindows = 4;
    const auto started = std::chrono::steady_clock::now();
    std::array<Tally, kWindows> tallies {};
    std::vector<std::thread> windows;
    for (int w = 0; w < kWindows; ++w)
        windows.emplace_back(PlaySequences, 20261215u + static_cast<unsigned>(w), kSequences / kWindows,
            std::ref(tallies[static_cast<std::size_t>(w)]));
    for (std::thread& window : windows)
        window.join();

    Tally total;
    for (const Tally& tally : tallies) {
        total.runsStarted += tally.runsStarted;
        total.stoppedRunning += tally.stoppedRunning;
        total.discarded += tally.discarded;
        total.completed += tally.completed;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << kSequences << " sequences, " << total.runsStarted << " runs (" << total.completed << " completed, "
              << total.stoppedRunning << " stopped running, " << total.discarded << " stopped paused) in " << seconds
              << " s\n";
    RecordProperty("sequences", kSequences);
    RecordProperty("seconds", std::to_string(seconds));
}

} // namespace
} // namespace mireval
