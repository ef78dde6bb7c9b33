#pragma once

#include "sweep/SweepHost.h"
#include "sweep/SweepLoop.h"
#include "sweep/SweepRun.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mireval::testing {

// The worker's side of a sweep as a test sees it: every call of the loop in
// order, every sample handed on, and the restarts a script injects.
class RecordingOutlet : public TSampleOutlet {
public:
    std::function<int(int call)> sampleIndex = [](int) { return 0; };
    // Asked before every temperature (call 0, 1, …): where to go on from.
    std::function<std::optional<TSweepRestart>(int call)> restart = [](int) { return std::nullopt; };

    std::vector<std::string> calls; // "SampleIndex", "Emit", "Finish", in order
    std::vector<TSweepSample> emitted;
    std::vector<SweepEnd> finished;

    int SampleIndex() override
    {
        calls.push_back("SampleIndex");
        return sampleIndex(m_sampleCalls++);
    }
    void Emit(const TSweepSample& sample) override
    {
        calls.push_back("Emit");
        emitted.push_back(sample);
    }
    void Finish(SweepEnd end) override
    {
        calls.push_back("Finish");
        finished.push_back(end);
    }
    std::optional<TSweepRestart> RestartPoint() override { return restart(m_restartCalls++); }

private:
    int m_sampleCalls = 0;
    int m_restartCalls = 0;
};

// The showing side as a test sees it: every call recorded in order, the two
// choices the presenter reads set by the test.
class RecordingHost : public TSweepSink {
public:
    std::shared_ptr<TLiveChoices> choices = std::make_shared<TLiveChoices>(0, 3);
    // Called inside PlotPoint, as a host that stops the run there would.
    std::function<void()> onPlot;

    std::vector<std::string> calls; // operation names, in order
    std::vector<TCarrierParams> cleared;
    std::vector<TSweepSample> plotted, listed;
    std::vector<double> listedSteps;
    std::vector<std::string> verdicts;
    std::vector<SweepEnd> finished;
    std::vector<std::string> failures;

    void ClearResults(const TCarrierParams& run) override
    {
        calls.push_back("ClearResults");
        cleared.push_back(run);
    }
    void PlotPoint(const TSweepSample& sample) override
    {
        calls.push_back("PlotPoint");
        plotted.push_back(sample);
        if (onPlot)
            onPlot();
    }
    void ListPoint(const TSweepSample& sample, double TStep) override
    {
        calls.push_back("ListPoint");
        listed.push_back(sample);
        listedSteps.push_back(TStep);
    }
    void ShowVerdict(std::string_view text) override
    {
        calls.push_back("ShowVerdict");
        verdicts.emplace_back(text);
    }
    void RunFinished(SweepEnd end) override
    {
        calls.push_back("RunFinished");
        finished.push_back(end);
    }
    void RunFailed(const std::string& message) override
    {
        calls.push_back("RunFailed");
        failures.push_back(message);
    }
};

} // namespace mireval::testing
