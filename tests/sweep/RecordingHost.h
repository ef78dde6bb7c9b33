#pragma once

#include "sweep/SweepHost.h"

#include <functional>
#include <string>
#include <vector>

namespace mireval::testing {

// A host that serves fixed input texts and records every call in order.
class RecordingHost : public TSweepHost {
public:
    struct Listed {
        int row;
        TSweepPoint point;
        double step;
        PointFlags flags;
    };

    InputSnapshot snapshot;
    std::function<int(int call)> sampleIndex = [](int) { return 0; };
    int dopingMode = 3;

    std::vector<std::string> calls; // operation names, in order
    std::vector<TSweepPoint> plotted;
    std::vector<Listed> listed;
    std::vector<std::string> verdicts;
    std::vector<SweepEnd> finished;

    InputSnapshot InputTexts() override
    {
        calls.push_back("InputTexts");
        return snapshot;
    }
    void ClearResults() override { calls.push_back("ClearResults"); }
    int SampleIndex() override
    {
        calls.push_back("SampleIndex");
        return sampleIndex(m_sampleCalls++);
    }
    void PlotPoint(const TSweepPoint& point) override
    {
        calls.push_back("PlotPoint");
        plotted.push_back(point);
    }
    void ListPoint(int row, const TSweepPoint& point, double step, PointFlags flags) override
    {
        calls.push_back("ListPoint");
        listed.push_back({ row, point, step, flags });
    }
    int CurrentDopingMode() override
    {
        calls.push_back("CurrentDopingMode");
        return dopingMode;
    }
    void ShowVerdict(const std::string& text) override
    {
        calls.push_back("ShowVerdict");
        verdicts.push_back(text);
    }
    void RunFinished(SweepEnd end) override
    {
        calls.push_back("RunFinished");
        finished.push_back(end);
    }

private:
    int m_sampleCalls = 0;
};

} // namespace mireval::testing
