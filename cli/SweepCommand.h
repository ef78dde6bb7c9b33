#pragma once

#include "cli/TerminalSweepHost.h"

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

namespace mireval {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;    // the sweep could not be completed, or `out` not written
inline constexpr int kExitBadInput = 2;   // bad input, or --save failed; nothing was written to `out`
inline constexpr int kExitFitWarning = 3; // --fit: the fit ran, but its residuals say the model misses the data
inline constexpr int kExitInterrupted = 130;

// A parsed sweep run on the worker the window uses, shown on `host`; this
// thread plays the window's part and turns `interrupted` into Stop. The
// worker's failure, if any, and whether `interrupted` stopped it.
struct TSweepRunEnd {
    std::string failure; // empty: none
    bool stopped = false;
};
TSweepRunEnd RunParsedSweep(const SweepRequest& request, TerminalSweepHost& host, const std::atomic<bool>& interrupted);

// The whole of mireval-sweep: parses the arguments, runs the sweep on `out`,
// reports on `err`. `interrupted` ends the sweep as the window's Stop does.
int RunSweepCommand(
    const std::vector<std::string>& arguments, std::FILE* out, std::FILE* err, const std::atomic<bool>& interrupted);

} // namespace mireval
