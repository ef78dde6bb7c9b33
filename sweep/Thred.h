#pragma once

#include "sweep/SweepHost.h"
#include "sweep/SweepLoop.h"
#include "sweep/SweepRun.h"
#include "sweep/TThread.h"

#include <memory>

namespace mireval {

class TSweepPresenter;

// The sweep worker: runs one sweep (ExecuteSweep) of the inputs it was
// started with on its own thread and hands its samples to a presenter on the
// sink's showing thread. It never asks the front end for anything: the
// choices that may change under a run come through the run's TLiveChoices.
//
// The worker runs ahead of what is shown. It sends its samples in batches, at
// most kPointsInFlight of them unshown at a time, and sleeps while that many
// wait; the presenter (TSweepPresenter) shows them one by one, as a worker
// waiting for every point to be drawn would have, without a thread round trip
// per point.
//
// ClearResults is synchronous; RunFinished follows the last sample shown.
class Thred : public TThread {
public:
    ~Thred() override;

    static constexpr int kPointsPerBatch = 128;
    static constexpr int kPointsInFlight = 8192;

protected:
    void Execute() override;
    void Resumed() override;

private:
    template <typename T, typename... Args> friend std::shared_ptr<T> MakeThread(Args&&... args);
    Thred(bool createSuspended, TSweepSink& sink, TSweepRun run, std::shared_ptr<MainThreadInvoker> mainThread);

    class Outlet;
    // (any thread) Has the showing thread show what waits, behind the calls already queued.
    void ShowLater();
    // (showing thread)
    void Show();

    const TSweepRun m_run;
    std::shared_ptr<TSweepPresenter> m_presenter;
};

// Run: creates a suspended worker of `run` that releases itself at its end
// and starts it. A previous worker (still finishing its last point
// after Stop, or paused) is discarded first, so none of its calls reaches the
// new run.
std::shared_ptr<Thred> StartSweepWorker(const std::shared_ptr<Thred>& previous, TSweepSink& sink, TSweepRun run,
    std::shared_ptr<MainThreadInvoker> mainThread);

// Stop: requests termination; a paused worker is discarded at once and
// publishes nothing more, not even RunFinished. Never waits.
void StopSweepWorker(const std::shared_ptr<Thred>& worker);

} // namespace mireval
