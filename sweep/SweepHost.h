#pragma once

#include "engine/CarrierTypes.h"
#include "sweep/SweepSample.h"

#include <string>
#include <string_view>

namespace mireval {

// Why a sweep ended.
enum class SweepEnd {
    Completed,              // T passed TEnd
    Terminated,             // a termination request was seen after a point
    NonPositiveTemperature, // T reached 0 K or below, where the model is undefined
};

// Where a sweep is shown: the window's curves, table and verdict box, the
// terminal's output, a test's record. Every call comes on the showing thread,
// in this order: ClearResults; then for each sample PlotPoint, ListPoint
// (unless Stop came as it was plotted) and ShowVerdict; then RunFinished or
// RunFailed.
class TSweepSink {
public:
    virtual ~TSweepSink() = default;

    // Once, before the first sample: the run's inputs as converted. Empty the
    // curves, the table and the verdict.
    virtual void ClearResults(const TCarrierParams& run) = 0;
    // Add the sample to the curves.
    virtual void PlotPoint(const TSweepSample& sample) = 0;
    // List it in table row sample.row.
    virtual void ListPoint(const TSweepSample& sample, double TStep) = 0;
    // After each listed sample whose verdict rule yields a text.
    virtual void ShowVerdict(std::string_view text) = 0;
    // Once, when the run ends (not when a paused sweep is discarded).
    virtual void RunFinished(SweepEnd end) = 0;
    // Once, instead of RunFinished, when an error ended the run (the message
    // of the exception). The samples shown before it stay.
    virtual void RunFailed(const std::string& message) { (void)message; }
};

} // namespace mireval
