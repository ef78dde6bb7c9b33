#pragma once

#include "sweep/SweepHost.h"
#include "sweep/SweepRun.h"
#include "sweep/TThread.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

namespace mireval {

// Shows the samples of one run on the showing thread, in order, as a worker
// that waited for every point to be drawn would have shown them:
// - a sample is plotted, then listed unless Stop came as it was plotted, then
//   judged with the doping mode of the moment it is shown;
// - nothing is shown once Stop has come (the table holds exactly the points
//   plotted before it) or while the worker is paused (what waits is held, and
//   shown when it resumes);
// - a sample computed with other host values than the sample chosen now calls
//   for is thrown away with every sample after it, and the worker is told
//   where to go on from (the restart).
// The window and the terminal share it: the window's showing thread is its
// event loop, the terminal's the worker itself.
//
// The worker sends samples in batches and reads InFlight and the restart
// from its own thread; everything else runs on the showing thread.
class TSweepPresenter {
public:
    TSweepPresenter(TSweepSink& sink, std::shared_ptr<const TLiveChoices> choices);

    TSweepSink& Sink() const { return m_sink; }

    // (showing) The run's inputs: kept for the verdict, and the results emptied.
    void Begin(const TCarrierParams& params);
    // (showing) A batch the worker sent; its samples wait to be shown.
    void Receive(std::vector<TSweepSample> batch, long generation);

    enum class Showing {
        Done,      // nothing waits, or the worker is held: its resumption shows the rest
        SliceOver, // samples wait for a later turn of the showing thread
        CutOff,    // the worker was discarded: nothing more is shown
    };
    // (showing) Shows what waits until the worker is held or cut off, or `sliceEnd` passes.
    Showing Show(const TThread& worker, std::chrono::steady_clock::time_point sliceEnd);

    // (worker) Samples sent and neither shown nor thrown away.
    int InFlight() const { return m_inFlight.load(); }
    // (worker) Before sending `count` samples.
    void Sending(int count) { m_inFlight += count; }
    // (worker) Whether samples were thrown away and the worker must go back.
    bool RestartPending() const { return m_restartPending.load(); }
    // (worker) Where to go on from, and the generation of the samples it
    // sends from then on; none when nothing was thrown away.
    std::optional<TSweepRestart> TakeRestart(long& generation);

private:
    // A batch as sent: its samples are shown from `next` on.
    struct Waiting {
        std::vector<TSweepSample> samples;
        long generation; // samples of an older generation were thrown away
        std::size_t next = 0;
    };
    void ShowOne(const TThread& worker, const TSweepSample& sample, long generation);

    TSweepSink& m_sink;
    std::shared_ptr<const TLiveChoices> m_choices;
    std::atomic<int> m_inFlight { 0 };

    // Showing thread only.
    std::deque<Waiting> m_waiting;
    long m_generation = 0;       // of the samples that may still be shown
    THostParams m_lastShownHost; // the host of the last sample shown: what "no sample" keeps
    TCarrierParams m_params;     // the densities, for the verdict

    // Where the worker must go on from.
    std::mutex m_restartMutex;
    std::optional<TSweepRestart> m_restart; // guarded by m_restartMutex
    long m_restartGeneration = 0;           // guarded by m_restartMutex
    std::atomic<bool> m_restartPending { false };
};

} // namespace mireval
