#pragma once

#include "measured/CarrierFit.h"
#include "sweep/TThread.h"

#include <functional>
#include <memory>
#include <string>

namespace mireval {

// What a fit tells the thread that shows it, each call on that thread and in
// this order: progress after each iteration, then either finished or failed.
struct TFitEvents {
    std::function<void(int iteration)> progress;
    std::function<void(const TFitResult& result)> finished; // a cancelled fit too
    std::function<void(const std::string& message)> failed; // an exception ended it
};

// The fit worker: runs one fit (FitCarrierDensity) on its own thread, as the
// sweep's Thred runs a sweep. Terminate (中止) is the fit's cancel flag, looked
// at between model evaluations: the fit stops and finishes as cancelled. A
// discarded worker stops the same way and delivers nothing more.
class FitWorker : public TThread {
public:
    ~FitWorker() override;

protected:
    void Execute() override;

private:
    template <typename T, typename... Args> friend std::shared_ptr<T> MakeThread(Args&&... args);
    FitWorker(TFitRequest request, TFitEvents events, std::shared_ptr<MainThreadInvoker> mainThread);

    TFitRequest m_request;
    const std::shared_ptr<const TFitEvents> m_events;
};

// Fit: creates a worker for `request` that releases itself at its end and
// starts it. A previous worker still running is discarded first, so none of
// its calls reaches the caller after this one's. The request's cancel and
// progress are the worker's own.
std::shared_ptr<FitWorker> StartFitWorker(const std::shared_ptr<FitWorker>& previous, TFitRequest request,
    TFitEvents events, std::shared_ptr<MainThreadInvoker> mainThread);

// 中止: requests termination; the fit stops at its next model evaluation and
// finishes as cancelled. Never waits.
void StopFitWorker(const std::shared_ptr<FitWorker>& worker);

} // namespace mireval
