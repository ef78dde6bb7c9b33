#pragma once

#include "sweep/SweepHost.h"
#include "sweep/SweepRun.h"

#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace mireval::testing {

// A sink for a worker on a real thread: the presentation calls must arrive on
// the thread that created it (the test's main thread) and are recorded there;
// the two choices the worker and presenter read are live, as the window's are.
class ThreadedHost : public TSweepSink {
public:
    struct Listed {
        int row;
        TSweepPoint point;
    };

    std::shared_ptr<TLiveChoices> choices = std::make_shared<TLiveChoices>(0, 0);
    // A run of `params` that follows `choices`.
    TSweepRun Run(const TCarrierParams& params) const { return { params, {}, choices }; }

    int clears = 0;
    std::vector<TSweepPoint> plotted;
    std::vector<Listed> listed;
    std::vector<std::string> verdicts;
    std::vector<SweepEnd> finished;
    std::vector<std::string> failures;
    void ClearResults(const TCarrierParams&) override
    {
        expectMainThread("ClearResults");
        ++clears;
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
