#pragma once

#include "sweep/SweepLoop.h"
#include "sweep/SweepHost.h"
#include "sweep/TThread.h"

#include <memory>

namespace mireval {

// The sweep worker: runs one sweep (ExecuteSweep) on its own thread against a
// host that lives on the main thread.
//
// Every host operation is handed to the main thread except SampleIndex and
// CurrentDopingMode, which the host must answer from any thread (it keeps
// them current as the selections change). ClearResults, PlotPoint and the
// snapshot are synchronous; ListPoint, ShowVerdict and RunFinished are
// queued behind them with copies of their arguments.
//
// The termination request is read on the main thread as each point is
// plotted, so the table ends up with exactly the points plotted before Stop:
// the one point a stopping sweep may still plot is never listed.
class Thred : public TThread {
public:
    ~Thred() override = default;

    // Before the start: how the Fermi levels are found (the same points either way).
    void SetSweepOptions(const TSweepOptions& options) { m_options = options; }

protected:
    void Execute() override;

private:
    template <typename T, typename... Args>
    friend std::shared_ptr<T> MakeThread(Args&&... args);
    Thred(bool createSuspended, TSweepHost& host, std::shared_ptr<MainThreadInvoker> mainThread);

    class MainThreadHost;
    TSweepHost& m_host;
    TSweepOptions m_options;
};

// Run: creates a suspended worker that releases itself at its end and starts
// it. A previous worker (still finishing its last point after Stop, or paused)
// is discarded first, so none of its calls reaches the new run.
std::shared_ptr<Thred> StartSweepWorker(const std::shared_ptr<Thred>& previous, TSweepHost& host,
    std::shared_ptr<MainThreadInvoker> mainThread);

// Stop: requests termination; a paused worker is discarded at once and
// publishes nothing more, not even RunFinished. Never waits.
void StopSweepWorker(const std::shared_ptr<Thred>& worker);

} // namespace mireval
