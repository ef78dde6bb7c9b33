#include "sweep/SweepPresenter.h"

#include "engine/BandModel.h"
#include "sweep/ConductionVerdict.h"

namespace mireval {

TSweepPresenter::TSweepPresenter(TSweepSink& sink, std::shared_ptr<const TLiveChoices> choices)
    : m_sink(sink)
    , m_choices(std::move(choices))
{
}

void TSweepPresenter::Begin(const TCarrierParams& params)
{
    m_params = params;
    m_lastShownHost = params.Host;
    m_sink.ClearResults(params);
}

void TSweepPresenter::Receive(std::vector<TSweepSample> batch, long generation)
{
    if (!batch.empty())
        m_waiting.push_back({ std::move(batch), generation });
}

TSweepPresenter::Showing TSweepPresenter::Show(const TThread& worker, std::chrono::steady_clock::time_point sliceEnd)
{
    while (!m_waiting.empty()) {
        if (worker.Discarded())
            return Showing::CutOff;
        if (worker.Suspended() && !worker.Terminated())
            return Showing::Done; // held; the resumption shows the rest
        if (std::chrono::steady_clock::now() >= sliceEnd)
            return Showing::SliceOver;
        // Batches only join at the back while a sample is shown, so the
        // front one stays where it is.
        Waiting& front = m_waiting.front();
        ShowOne(worker, front.samples[front.next], front.generation);
        if (++front.next == front.samples.size())
            m_waiting.pop_front();
        --m_inFlight;
    }
    return Showing::Done;
}

void TSweepPresenter::ShowOne(const TThread& worker, const TSweepSample& sample, long generation)
{
    if (generation != m_generation || worker.Terminated())
        return; // thrown away, or after Stop
    // The host this sample would have been computed with, had the worker
    // waited for it to be shown: the sample chosen now, or with none the
    // values of the previous sample.
    THostParams expected = m_lastShownHost;
    ApplyHostRow(m_choices->Sample(), expected);
    if (!(sample.host == expected)) {
        ++m_generation; // this sample and all after it
        {
            std::lock_guard lock(m_restartMutex);
            m_restart = TSweepRestart { sample.row, sample.point.T, expected };
            m_restartGeneration = m_generation;
        }
        m_restartPending = true;
        return;
    }
    m_sink.PlotPoint(sample);
    if (worker.Terminated())
        return; // Stop came as it was plotted: never listed
    m_sink.ListPoint(sample, m_params.TStep);
    if (const auto verdict = ConductionVerdict(sample.point.n, sample.point.p, m_choices->DopingMode(), m_params.ND,
            m_params.NA, m_params.ND2, m_params.NA2))
        m_sink.ShowVerdict(*verdict);
    m_lastShownHost = sample.host;
}

std::optional<TSweepRestart> TSweepPresenter::TakeRestart(long& generation)
{
    if (!m_restartPending.load())
        return std::nullopt;
    std::lock_guard lock(m_restartMutex);
    m_restartPending = false;
    generation = m_restartGeneration;
    return std::exchange(m_restart, std::nullopt);
}

} // namespace mireval
