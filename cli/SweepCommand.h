#pragma once

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

namespace mireval {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // the sweep could not be completed, or `out` not written
inline constexpr int kExitBadInput = 2; // bad input, or --save failed; nothing was written to `out`
inline constexpr int kExitInterrupted = 130;

// The whole of mireval-sweep: parses the arguments, runs the sweep on `out`,
// reports on `err`. `interrupted` ends the sweep as the window's Stop does.
int RunSweepCommand(
    const std::vector<std::string>& arguments, std::FILE* out, std::FILE* err, const std::atomic<bool>& interrupted);

} // namespace mireval
