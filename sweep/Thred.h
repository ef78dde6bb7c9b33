#pragma once

#include "sweep/SweepHost.h"
#include "sweep/SweepLoop.h"
#include "sweep/TThread.h"

#include <memory>

namespace mireval {

// The sweep worker: runs one sweep (ExecuteSweep) on its own thread against a
// host that lives on the main thread.
//
// The worker runs ahead of what is shown. It sends its points to the main
// thread in batches, at most kPointsInFlight of them unshown at a time, and
// sleeps while that many wait; the main thread shows them one by one, each
// plotted before it is listed, and judges each as it shows it:
// - nothing is shown once Stop has come (the table holds exactly the points
//   plotted before it) or while the worker is paused (Pause holds what is
//   waiting, Resume shows it);
// - the verdict uses the doping mode of the moment the point is shown;
// - a point computed with other host values than the sample now chosen
//   calls for is thrown away with everything after it, and the worker goes
//   back and computes them again.
// So the window shows what a worker waiting for every point to be drawn
// would show, without a thread round trip per point.
//
// SampleIndex and CurrentDopingMode must be answerable from any thread (the
// window keeps them in atomics). The snapshot and ClearResults are
// synchronous; RunFinished follows the last point shown.
class Thred : public TThread {
public:
    ~Thred() override;

    // Before the start: how the Fermi levels are found (the same points either way).
    void SetSweepOptions(const TSweepOptions& options) { m_options = options; }

    static constexpr int kPointsPerBatch = 128;
    static constexpr int kPointsInFlight = 8192;

protected:
    void Execute() override;
    void Resumed() override;

private:
    template <typename T, typename... Args> friend std::shared_ptr<T> MakeThread(Args&&... args);
    Thred(bool createSuspended, TSweepHost& host, std::shared_ptr<MainThreadInvoker> mainThread);

    class MainThreadHost;
    struct Presentation;
    TSweepOptions m_options;
    std::shared_ptr<Presentation> m_presentation;
};

// Run: creates a suspended worker with these options that releases itself at
// its end and starts it. A previous worker (still finishing its last point
// after Stop, or paused) is discarded first, so none of its calls reaches the
// new run.
std::shared_ptr<Thred> StartSweepWorker(const std::shared_ptr<Thred>& previous, TSweepHost& host,
    std::shared_ptr<MainThreadInvoker> mainThread, const TSweepOptions& options = {});

// Stop: requests termination; a paused worker is discarded at once and
// publishes nothing more, not even RunFinished. Never waits.
void StopSweepWorker(const std::shared_ptr<Thred>& worker);

} // namespace mireval
