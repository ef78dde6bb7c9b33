#include "sweep/Thred.h"

#include "sweep/SweepLoop.h"

namespace mireval {

// The host as the worker thread sees it: each call checks for a pause and is
// carried to the main thread.
class Thred::MainThreadHost : public TSweepHost {
public:
    explicit MainThreadHost(Thred& worker)
        : m_worker(worker)
        , m_host(worker.m_host)
    {
    }

    InputSnapshot InputTexts() override
    {
        InputSnapshot snapshot;
        m_worker.Synchronize([&] { snapshot = m_host.InputTexts(); });
        return snapshot;
    }
    void ClearResults() override
    {
        m_worker.Synchronize([this] { m_host.ClearResults(); });
    }
    int SampleIndex() override
    {
        m_worker.CheckPoint();
        return m_host.SampleIndex();
    }
    void PlotPoint(const TSweepPoint& point) override
    {
        m_worker.Synchronize([&] {
            m_host.PlotPoint(point);
            m_stopSeenAtPlot = m_worker.Terminated();
        });
    }
    // Whether Stop had come when the main thread plotted the latest point.
    bool stopSeenAtPlot() const { return m_stopSeenAtPlot; }

    void ListPoint(int row, const TSweepPoint& point, double TStep, PointFlags flags) override
    {
        m_worker.Post([&host = m_host, row, point, TStep, flags] { host.ListPoint(row, point, TStep, flags); });
    }
    int CurrentDopingMode() override
    {
        m_worker.CheckPoint();
        return m_host.CurrentDopingMode();
    }
    void ShowVerdict(const std::string& text) override
    {
        m_worker.Post([&host = m_host, text] { host.ShowVerdict(text); });
    }
    void RunFinished(SweepEnd end) override
    {
        m_worker.Post([&host = m_host, end] { host.RunFinished(end); });
    }

private:
    Thred& m_worker;
    TSweepHost& m_host;
    bool m_stopSeenAtPlot = false; // written on the main thread inside the hand-over
};

Thred::Thred(bool createSuspended, TSweepHost& host, std::shared_ptr<MainThreadInvoker> mainThread)
    : TThread(createSuspended, std::move(mainThread))
    , m_host(host)
{
}

void Thred::Execute()
{
    MainThreadHost host(*this);
    ExecuteSweep(host, [&host] { return host.stopSeenAtPlot(); }, m_options);
}

std::shared_ptr<Thred> StartSweepWorker(const std::shared_ptr<Thred>& previous, TSweepHost& host,
    std::shared_ptr<MainThreadInvoker> mainThread)
{
    if (previous)
        previous->Discard();
    auto worker = MakeThread<Thred>(true, host, std::move(mainThread));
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
