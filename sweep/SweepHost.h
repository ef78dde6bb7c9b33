#pragma once

#include "engine/CarrierTypes.h"
#include "sweep/SweepSample.h"

#include <optional>
#include <string>
#include <string_view>

namespace mireval {

// Why a sweep ended.
enum class SweepEnd {
    Completed,              // T passed TEnd
    Terminated,             // a termination request was seen after a point
    InvalidInput,           // an input did not convert; nothing was computed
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

// What a sweep needs from whoever starts and shows it: the inputs once, the
// two selections the user may change while it runs, and a sink.
class TSweepHost : public TSweepSink {
public:
    // Once, at the start, on the showing thread: the run's seventeen inputs,
    // converted; none when one of them is not a number (the run then ends at
    // once with InvalidInput).
    virtual std::optional<TCarrierParams> Snapshot() = 0;
    // From any thread, at every temperature: the sample selector's item index (-1: none).
    virtual int SampleIndex() = 0;
    // From any thread, as each sample is shown: the doping mode's item index.
    virtual int CurrentDopingMode() = 0;
};

} // namespace mireval
