#pragma once

#include "sweep/SweepHost.h"

#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace mireval::testing {

// A host for a worker on a real thread: the presentation calls must arrive on
// the thread that created it (the test's main thread) and are recorded there;
// the two selection queries come from the worker and read atomics, as the
// window's do.
class ThreadedHost : public TSweepHost {
public:
    struct Listed {
        int row;
        TSweepPoint point;
    };

    std::optional<TCarrierParams> snapshot;
    std::atomic<int> sampleIndex { 0 };
    std::atomic<int> dopingMode { 0 };

    int clears = 0;
    std::vector<TSweepPoint> plotted;
    std::vector<Listed> listed;
    std::vector<std::string> verdicts;
    std::vector<SweepEnd> finished;
    std::vector<std::string> failures;
    std::atomic<bool> sampleQueryFails { false }; // SampleIndex throws, as a broken host might

    std::optional<TCarrierParams> Snapshot() override
    {
        expectMainThread("Snapshot");
        return snapshot;
    }
    void ClearResults(const TCarrierParams&) override
    {
        expectMainThread("ClearResults");
        ++clears;
    }
    int SampleIndex() override
    {
        if (sampleQueryFails.load())
            throw std::runtime_error("the sample cannot be read");
        return sampleIndex.load();
    }
    void PlotPoint(const TSweepSample& sample) override
    {
        expectMainThread("PlotPoint");
        plotted.push_back(sample.point);
    }
    void ListPoint(const TSweepSample& sample, double) override
    {
        expectMainThread("ListPoint");
        listed.push_back({ sample.row, sample.point });
    }
    int CurrentDopingMode() override { return dopingMode.load(); }
    void ShowVerdict(std::string_view text) override
    {
        expectMainThread("ShowVerdict");
        verdicts.emplace_back(text);
    }
    void RunFinished(SweepEnd end) override
    {
        expectMainThread("RunFinished");
        finished.push_back(end);
    }
    void RunFailed(const std::string& message) override
    {
        expectMainThread("RunFailed");
        failures.push_back(message);
    }

private:
    void expectMainThread(const char* operation) const
    {
        EXPECT_EQ(std::this_thread::get_id(), m_mainThread) << operation << " ran off the main thread";
    }

    std::thread::id m_mainThread = std::this_thread::get_id();
};

} // namespace mireval::testing
