#include "measured/FitWorker.h"

#include <exception>
#include <utility>

namespace mireval {

FitWorker::FitWorker(TFitRequest request, TFitEvents events, std::shared_ptr<MainThreadInvoker> mainThread)
    : TThread(true, std::move(mainThread))
    , m_request(std::move(request))
    , m_events(std::make_shared<const TFitEvents>(std::move(events)))
{
    m_request.cancel = &TerminateFlag();
    // Each iteration is sent at once: an iteration costs several model
    // evaluations, so this wakes the showing thread rarely.
    m_request.progress = [this](int iteration) {
        Post([events = m_events, iteration] {
            if (events->progress)
                events->progress(iteration);
        });
        FlushPosts();
    };
}

FitWorker::~FitWorker() = default;

void FitWorker::Execute()
{
    try {
        Post([events = m_events, result = FitCarrierDensity(m_request)] {
            if (events->finished)
                events->finished(result);
        });
    } catch (const std::exception& error) {
        // Kept as the thread's FatalException too, for whoever waits on it.
        Post([events = m_events, message = std::string(error.what())] {
            if (events->failed)
                events->failed(message);
        });
        FlushPosts();
        throw;
    }
}

std::shared_ptr<FitWorker> StartFitWorker(const std::shared_ptr<FitWorker>& previous, TFitRequest request,
    TFitEvents events, std::shared_ptr<MainThreadInvoker> mainThread)
{
    if (previous)
        previous->Discard();
    auto worker = MakeThread<FitWorker>(std::move(request), std::move(events), std::move(mainThread));
    worker->SetFreeOnTerminate(true);
    worker->Resume();
    return worker;
}

void StopFitWorker(const std::shared_ptr<FitWorker>& worker)
{
    if (worker)
        worker->Terminate();
}

} // namespace mireval
