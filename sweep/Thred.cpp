#include "sweep/Thred.h"

#include "engine/BandModel.h"
#include "sweep/ConductionVerdict.h"

#include <chrono>
#include <deque>
#include <mutex>
#include <vector>

namespace mireval {

namespace {

// A point on its way to the main thread, with what it was computed with.
struct QueuedPoint {
    int row;
    TSweepPoint point;
    double TStep;
    PointFlags flags;
    THostParams host;
    long generation; // points of an older generation were thrown away
};

// A batch sent at the latest this long after its first point, so that a
// slow sweep still shows its points as they come.
constexpr auto kBatchAge = std::chrono::milliseconds(10);
// How long the main thread shows points before it attends to the rest.
constexpr auto kShowSlice = std::chrono::milliseconds(4);

} // namespace

// What the main thread shows of the run, shared by the worker and the tasks
// it posts. Fields marked (main) are touched on the main thread only.
struct Thred::Presentation {
    Presentation(TSweepHost& window, std::shared_ptr<MainThreadInvoker> invoker)
        : host(window)
        , mainThread(std::move(invoker))
    {
    }

    TSweepHost& host;
    const std::shared_ptr<MainThreadInvoker> mainThread;
    std::atomic<int> inFlight { 0 }; // points sent and neither shown nor thrown away

    // (main)
    std::deque<QueuedPoint> waiting;         // sent, not yet shown (held while paused)
    long generation = 0;                     // of the points that may still be shown
    THostParams lastShownHost;               // the host of the last point shown: what "no sample" keeps
    double ND = 0, NA = 0, ND2 = 0, NA2 = 0; // for the verdict

    // Where the worker must go on from; guarded by restartMutex.
    std::mutex restartMutex;
    std::optional<TSweepRestart> restart;
    long restartGeneration = 0;
    std::atomic<bool> restartPending { false };

    // (main) Shows what waits, in order, until a pause or the end. After a
    // slice of time the rest is left for a later turn of the event loop, so
    // that painting and input go on.
    void Show(Thred& thread)
    {
        const auto sliceEnd = std::chrono::steady_clock::now() + kShowSlice;
        while (!waiting.empty()) {
            if (thread.Discarded())
                return;
            if (thread.Suspended() && !thread.Terminated())
                break; // held; Resume shows the rest
            if (std::chrono::steady_clock::now() >= sliceEnd) {
                ShowLater(thread);
                break;
            }
            const QueuedPoint queued = waiting.front();
            waiting.pop_front();
            ShowOne(thread, queued);
            --inFlight;
        }
        thread.Wake();
    }

    // (any thread) Has the main thread show what waits, behind the calls already queued.
    void ShowLater(Thred& thread)
    {
        mainThread->Post(
            [self = std::static_pointer_cast<Thred>(thread.shared_from_this()), shared = thread.m_presentation] {
                if (!self->Discarded())
                    shared->Show(*self);
            });
    }

    void ShowOne(Thred& thread, const QueuedPoint& queued)
    {
        if (queued.generation != generation || thread.Terminated())
            return; // thrown away, or after Stop
        // The host this point would have been computed with, had the worker
        // waited for it to be shown: the sample chosen now, or with none the
        // values of the previous point.
        THostParams expected = lastShownHost;
        ApplyHostRow(host.SampleIndex(), expected);
        if (!(queued.host == expected)) {
            ++generation; // this point and all after it
            {
                std::lock_guard lock(restartMutex);
                restart = TSweepRestart { queued.row, queued.point.T, expected };
                restartGeneration = generation;
            }
            restartPending = true;
            return;
        }
        host.PlotPoint(queued.point);
        if (thread.Terminated())
            return; // Stop came as it was plotted: never listed
        host.ListPoint(queued.row, queued.point, queued.TStep, queued.flags);
        if (const auto verdict =
                ConductionVerdict(queued.point.n, queued.point.p, host.CurrentDopingMode(), ND, NA, ND2, NA2))
            host.ShowVerdict(std::string(*verdict));
        lastShownHost = queued.host;
    }
};

// The host as the worker thread sees it.
class Thred::MainThreadHost : public TSweepHost {
public:
    explicit MainThreadHost(Thred& worker)
        : m_worker(worker)
        , m_shared(worker.m_presentation)
    {
    }

    InputSnapshot InputTexts() override
    {
        InputSnapshot snapshot;
        m_worker.Synchronize([&] { snapshot = m_shared->host.InputTexts(); });
        // A snapshot that does not convert ends the sweep before any point.
        m_params = ConvertSnapshot(snapshot).value_or(TCarrierParams {});
        m_host = m_params.Host; // the typed values, until a sample replaces them
        return snapshot;
    }
    void ClearResults() override
    {
        m_worker.Synchronize([shared = m_shared.get(), params = m_params] {
            shared->host.ClearResults();
            shared->lastShownHost = params.Host;
            shared->ND = params.ND;
            shared->NA = params.NA;
            shared->ND2 = params.ND2;
            shared->NA2 = params.NA2;
        });
    }
    int SampleIndex() override
    {
        m_worker.CheckPoint();
        const int sample = m_shared->host.SampleIndex();
        ApplyHostRow(sample, m_host); // as the sweep applies it
        return sample;
    }
    void PlotPoint(const TSweepPoint&) override { } // travels with ListPoint
    void ListPoint(int row, const TSweepPoint& point, double TStep, PointFlags flags) override
    {
        if (m_batch.empty())
            m_batchStart = std::chrono::steady_clock::now();
        m_batch.push_back({ row, point, TStep, flags, m_host, m_generation });
        if (static_cast<int>(m_batch.size()) >= kPointsPerBatch
            || std::chrono::steady_clock::now() - m_batchStart >= kBatchAge)
            Send();
    }
    int CurrentDopingMode() override { return 0; } // the verdict is formed as the point is shown
    void ShowVerdict(const std::string&) override { }
    void RunFinished(SweepEnd end) override
    {
        Send();
        m_worker.Post([shared = m_shared, end] { shared->host.RunFinished(end); });
        m_worker.FlushPosts();
    }
    std::optional<TSweepRestart> RestartPoint() override
    {
        if (!m_shared->restartPending.load())
            return std::nullopt;
        std::lock_guard lock(m_shared->restartMutex);
        m_shared->restartPending = false;
        m_batch.clear(); // all later than the point thrown away
        m_generation = m_shared->restartGeneration;
        m_host = m_shared->restart->host;
        return std::exchange(m_shared->restart, std::nullopt);
    }
    std::optional<TSweepRestart> AwaitShown() override
    {
        Send();
        Presentation& shared = *m_shared;
        m_worker.WaitUntil(
            [&] { return shared.inFlight.load() == 0 || shared.restartPending.load() || m_worker.Terminated(); });
        return RestartPoint();
    }

private:
    // Sends the batch, first waiting while too many points are unshown.
    void Send()
    {
        if (m_batch.empty())
            return;
        Presentation& shared = *m_shared;
        const int size = static_cast<int>(m_batch.size());
        m_worker.WaitUntil([&] {
            return shared.inFlight.load() + size <= kPointsInFlight || shared.restartPending.load()
                || m_worker.Terminated();
        });
        if (shared.restartPending.load())
            return; // RestartPoint drops the batch
        shared.inFlight += size;
        m_worker.Post([self = std::static_pointer_cast<Thred>(m_worker.shared_from_this()), shared = m_shared,
                          batch = std::move(m_batch)]() mutable {
            for (QueuedPoint& queued : batch)
                shared->waiting.push_back(queued);
            shared->Show(*self);
        });
        m_batch = {};
        m_worker.FlushPosts();
    }

    Thred& m_worker;
    std::shared_ptr<Presentation> m_shared;
    THostParams m_host; // the sweep's host values, followed as it applies rows
    long m_generation = 0;
    std::vector<QueuedPoint> m_batch;
    std::chrono::steady_clock::time_point m_batchStart;
    TCarrierParams m_params; // the snapshot, converted
};

Thred::Thred(bool createSuspended, TSweepHost& host, std::shared_ptr<MainThreadInvoker> mainThread)
    : TThread(createSuspended, mainThread)
    , m_presentation(std::make_shared<Presentation>(host, std::move(mainThread)))
{
}

Thred::~Thred() = default;

void Thred::Execute()
{
    MainThreadHost host(*this);
    try {
        ExecuteSweep(
            host, [this] { return Terminated(); }, m_options);
    } catch (const std::exception& error) {
        // The run ends without RunFinished: the window hears why, and the
        // thread records it as its FatalException for whoever waits on it.
        Post([shared = m_presentation, message = std::string(error.what())] { shared->host.RunFailed(message); });
        FlushPosts();
        throw;
    }
}

void Thred::Resumed()
{
    // What waited through the pause is shown before anything the worker sends next.
    m_presentation->ShowLater(*this);
}

std::shared_ptr<Thred> StartSweepWorker(const std::shared_ptr<Thred>& previous, TSweepHost& host,
    std::shared_ptr<MainThreadInvoker> mainThread, const TSweepOptions& options)
{
    if (previous)
        previous->Discard();
    auto worker = MakeThread<Thred>(true, host, std::move(mainThread));
    worker->SetSweepOptions(options);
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
