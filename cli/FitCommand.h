#pragma once

#include "cli/CommandLine.h"

#include <atomic>
#include <cstdio>
#include <vector>

namespace mireval {

// mireval-sweep --fit: reads the measured data, fits the free inputs from
// the request's values, and prints the report or the CSV on `out`. Exit 0
// when the fit converged, 1 when it did not (why, on `err`), 3 when it
// converged but failed a check of its residuals (χ², runs; a line on `err`),
// 2 when the data cannot be read or --save fails, 130 on Ctrl-C.
int RunFitCommand(const SweepRequest& request, std::FILE* out, std::FILE* err, const std::atomic<bool>& interrupted);

} // namespace mireval
