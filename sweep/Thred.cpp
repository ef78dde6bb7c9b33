#include "sweep/Thred.h"

#include "sweep/SweepPresenter.h"

#include <chrono>
#include <vector>

namespace mireval {

namespace {

// A batch is sent at the latest this long after its first sample, so that a
// slow sweep still shows its points as they come.
constexpr auto kBatchAge = std::chrono::milliseconds(10);
// How long the showing thread shows samples before it attends to the rest.
constexpr auto kShowSlice = std::chrono::milliseconds(4);

} // namespace

// The worker's side of the boundary: batches the loop's samples and sends
// them to the presenter, and tells the loop where to go on from when the
// presenter threw some away.
class Thred::Outlet : public TSampleOutlet {
public:
    explicit Outlet(Thred& worker)
        : m_worker(worker)
        , m_presenter(*worker.m_presenter)
    {
    }

    int SampleIndex() override
    {
        m_worker.CheckPoint();
        return m_worker.m_run.choices->Sample();
    }
    void Emit(const TSweepSample& sample) override
    {
        if (m_batch.empty()) {
            m_batchStart = std::chrono::steady_clock::now();
            m_batch.reserve(kPointsPerBatch); // a batch grown by copies copies each sample twice more
        }
        m_batch.push_back(sample);
        if (static_cast<int>(m_batch.size()) >= kPointsPerBatch
            || std::chrono::steady_clock::now() - m_batchStart >= kBatchAge)
            Send();
    }
    void Finish(SweepEnd end) override
    {
        Send();
        m_worker.Post([presenter = m_worker.m_presenter, end] { presenter->Sink().RunFinished(end); });
        m_worker.FlushPosts();
    }
    std::optional<TSweepRestart> RestartPoint() override
    {
        auto restart = m_presenter.TakeRestart(m_generation);
        if (restart)
            m_batch.clear(); // all later than the sample thrown away
        return restart;
    }
    std::optional<TSweepRestart> AwaitShown() override
    {
        Send();
        m_worker.WaitUntil(
            [&] { return m_presenter.InFlight() == 0 || m_presenter.RestartPending() || m_worker.Terminated(); });
        return RestartPoint();
    }

private:
    // Sends the batch, first waiting while too many samples are unshown.
    void Send()
    {
        if (m_batch.empty())
            return;
        const int size = static_cast<int>(m_batch.size());
        m_worker.WaitUntil([&] {
            return m_presenter.InFlight() + size <= kPointsInFlight || m_presenter.RestartPending()
                || m_worker.Terminated();
        });
        if (m_presenter.RestartPending())
            return; // RestartPoint drops the batch
        m_presenter.Sending(size);
        m_worker.Post([self = std::static_pointer_cast<Thred>(m_worker.shared_from_this()), batch = std::move(m_batch),
                          generation = m_generation]() mutable {
            self->m_presenter->Receive(std::move(batch), generation); // no copy of the samples
            self->Show();
        });
        m_batch = {};
        m_worker.FlushPosts();
    }

    Thred& m_worker;
    TSweepPresenter& m_presenter;
    long m_generation = 0;
    std::vector<TSweepSample> m_batch;
    std::chrono::steady_clock::time_point m_batchStart;
};

Thred::Thred(bool createSuspended, TSweepSink& sink, TSweepRun run, std::shared_ptr<MainThreadInvoker> mainThread)
    : TThread(createSuspended, std::move(mainThread))
    , m_run(std::move(run))
    , m_presenter(std::make_shared<TSweepPresenter>(sink, m_run.choices))
{
}

Thred::~Thred() = default;

void Thred::Execute()
{
    try {
        Outlet outlet(*this);
        Synchronize([&] { m_presenter->Begin(m_run.params); });
        ExecuteSweep(
            m_run.params, outlet, [this] { return Terminated(); }, m_run.options);
    } catch (const std::exception& error) {
        // The run ends without RunFinished: the host hears why, and the
        // thread records it as its FatalException for whoever waits on it.
        Post([presenter = m_presenter, message = std::string(error.what())] { presenter->Sink().RunFailed(message); });
        FlushPosts();
        throw;
    }
}

void Thred::Show()
{
    switch (m_presenter->Show(*this, std::chrono::steady_clock::now() + kShowSlice)) {
    case TSweepPresenter::Showing::CutOff:
        return;
    case TSweepPresenter::Showing::SliceOver:
        ShowLater(); // painting and input go on meanwhile
        break;
    case TSweepPresenter::Showing::Done:
        break;
    }
    Wake(); // samples were shown: the worker may send more
}

void Thred::ShowLater()
{
    MainThread().Post([self = std::static_pointer_cast<Thred>(shared_from_this())] {
        if (!self->Discarded())
            self->Show();
    });
}

void Thred::Resumed()
{
    // What waited through the pause is shown before anything the worker sends next.
    ShowLater();
}

std::shared_ptr<Thred> StartSweepWorker(const std::shared_ptr<Thred>& previous, TSweepSink& sink, TSweepRun run,
    std::shared_ptr<MainThreadInvoker> mainThread)
{
    if (previous)
        previous->Discard();
    auto worker = MakeThread<Thred>(true, sink, std::move(run), std::move(mainThread));
    worker->SetFreeOnTerminate(true);
    worker->Resume();
    return worker;
}

void StopSweepWorker(const std::shared_ptr<Thred>& worker)
{
    if (!worker)
        return;
    worker->Terminate();
    if (worker->Suspended())
        worker->Discard();
}

} // namespace mireval
