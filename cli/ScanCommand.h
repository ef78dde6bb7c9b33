#pragma once

#include "cli/CommandLine.h"

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

namespace mireval {

// One input stepped over a range: --scan KEY=FROM:TO:N[:log].
struct ScanPlan {
    std::string key;            // ND, dED, …, Eg0, …: an option name without "--"
    std::vector<double> values; // N of them, FROM and TO included
};

// The plan of `text`, or what is wrong with it (one line, naming --scan).
struct ScanPlanOutcome {
    std::optional<ScanPlan> plan;
    std::string error;
};
ScanPlanOutcome PlanScan(const std::string& text);

// mireval-sweep --scan: N sweeps of `request` with the scanned input set to
// each value, run on --jobs threads (one each), written in order as
// long-format CSV (the value first, then the sweep's own row, byte for byte)
// or, with --format summary-csv, one row of analysis values per value. Every
// sweep is checked before any starts. Exit codes as for one sweep; the worst
// of them.
int RunScanCommand(const SweepRequest& request, std::FILE* out, std::FILE* err, const std::atomic<bool>& interrupted);

} // namespace mireval
