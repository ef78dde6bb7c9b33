#pragma once

#include "engine/BandModel.h"
#include "engine/HostTables.h"
#include "engine/NeutralitySolver.h"
#include "sweep/SweepHost.h"

#include <atomic>
#include <gtest/gtest.h>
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

    InputSnapshot snapshot;
    std::atomic<int> sampleIndex { 0 };
    std::atomic<int> dopingMode { 0 };

    int clears = 0;
    std::vector<TSweepPoint> plotted;
    std::vector<Listed> listed;
    std::vector<std::string> verdicts;
    std::vector<SweepEnd> finished;

    InputSnapshot InputTexts() override
    {
        expectMainThread("InputTexts");
        return snapshot;
    }
    void ClearResults() override
    {
        expectMainThread("ClearResults");
        ++clears;
    }
    int SampleIndex() override { return sampleIndex.load(); }
    void PlotPoint(const TSweepPoint& point) override
    {
        expectMainThread("PlotPoint");
        plotted.push_back(point);
    }
    void ListPoint(int row, const TSweepPoint& point, double, PointFlags) override
    {
        expectMainThread("ListPoint");
        listed.push_back({ row, point });
    }
    int CurrentDopingMode() override { return dopingMode.load(); }
    void ShowVerdict(const std::string& text) override
    {
        expectMainThread("ShowVerdict");
        verdicts.push_back(text);
    }
    void RunFinished(SweepEnd end) override
    {
        expectMainThread("RunFinished");
        finished.push_back(end);
    }

private:
    void expectMainThread(const char* operation) const
    {
        EXPECT_EQ(std::this_thread::get_id(), m_mainThread) << operation << " ran off the main thread";
    }

    std::thread::id m_mainThread = std::this_thread::get_id();
};

// Input texts in input order: ND dED NA dEA TStart TEnd TStep Eg0 Alpha Beta
// MeRatio MhRatio Mc ND2 dED2 NA2 dEA2; Si host values, one donor species.
inline InputSnapshot DonorSweep(const std::string& TStart, const std::string& TEnd, const std::string& TStep)
{
    return { { "1e16", "45", "0", "0", TStart, TEnd, TStep, "1.17", "4.73", "636", "0.33", "0.55", "6",
                 "0", "0", "0", "0" },
        '.' };
}

// The point the engine gives for that donor sweep on a host row at T.
inline TSweepPoint DonorPoint(int hostRow, double T)
{
    const TBandState band
        = EvaluateBandModel(T, HostTable[static_cast<std::size_t>(hostRow)], 45, 0, 0, 0);
    return SolveNeutrality(band, 1e16, 0, 0, 0);
}

inline bool SamePoint(const TSweepPoint& a, const TSweepPoint& b)
{
    return a.T == b.T && a.n == b.n && a.p == b.p && a.EF == b.EF && a.Eg == b.Eg;
}

} // namespace mireval::testing
