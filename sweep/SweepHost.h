#pragma once

#include "engine/CarrierTypes.h"
#include "sweep/PointValidity.h"

#include <array>
#include <optional>
#include <string>

namespace mireval {

// The seventeen input texts in input order (Edit1..Edit7, Edit9..Edit18), with
// the decimal separator they were typed with.
struct InputSnapshot {
    std::array<std::string, kInputCount> texts;
    char decimalSeparator = '.';
};

// Why a sweep ended.
enum class SweepEnd {
    Completed,              // T passed TEnd
    Terminated,             // a termination request was seen after a point
    InvalidInput,           // an input text did not convert; nothing was computed
    NonPositiveTemperature, // T reached 0 K or below, where the model is undefined
};

// Where a sweep goes on from when points it had computed ahead were thrown
// away before anyone saw them (another sample was chosen meanwhile).
struct TSweepRestart {
    int row = 0;      // the table row of the first point to compute again
    double T = 0;     // its temperature
    THostParams host; // the host values to compute it with
};

// What a sweep needs from whoever shows it: the main window, the terminal, a test.
// The sweep calls these in the order of its loop and never concurrently.
class TSweepHost {
public:
    virtual ~TSweepHost() = default;

    // Once, at the start: the texts of the input boxes.
    virtual InputSnapshot InputTexts() = 0;
    // Once, right after the snapshot converted: empty the curves, table and verdict.
    virtual void ClearResults() = 0;
    // At every temperature: the sample selector's item index (-1: none).
    virtual int SampleIndex() = 0;
    // At every temperature: add the point to the curves. The sweep waits for it.
    virtual void PlotPoint(const TSweepPoint& point) = 0;
    // At every temperature not cut off by a termination request: list the point
    // in table row `row`, with what makes it untrustworthy (0: nothing).
    virtual void ListPoint(int row, const TSweepPoint& point, double TStep, PointFlags flags) = 0;
    // After each ListPoint: the doping mode's item index.
    virtual int CurrentDopingMode() = 0;
    // After each ListPoint whose verdict rule yields a text.
    virtual void ShowVerdict(const std::string& text) = 0;
    // Once, when the run ends (not when a paused sweep is discarded).
    virtual void RunFinished(SweepEnd end) = 0;
    // Once, instead of RunFinished, when an error ended the run (the message
    // of the exception). The points shown before it stay.
    virtual void RunFailed(const std::string& message) { (void)message; }

    // A host that shows points later than they are computed may throw some
    // away. Before every point: where to go on from, if it did.
    virtual std::optional<TSweepRestart> RestartPoint() { return std::nullopt; }
    // After the last point, before RunFinished: waits until every point is
    // shown, or says where to go on from.
    virtual std::optional<TSweepRestart> AwaitShown() { return std::nullopt; }
};

} // namespace mireval
