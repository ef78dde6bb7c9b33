#pragma once

#include "engine/CarrierTypes.h"

#include <array>
#include <atomic>
#include <optional>
#include <string>
#include <vector>

namespace mireval {

enum class OutputFormat { Table, Csv };

// One sweep as the command line asks for it, already checked.
struct SweepRequest {
    TCarrierParams params;                           // the values used (host row applied for --sample)
    std::array<std::string, kInputCount> inputTexts; // the same values as texts, in input order
    std::optional<int> sampleIndex;                  // --sample; none: the given host values
    int dopingMode = 3;                              // --mode, for the verdict
    OutputFormat format = OutputFormat::Table;
    std::optional<std::string> savePath; // --save
    std::optional<int> maxPoints;        // --max-points
    bool flagsColumn = false;            // --flags: CSV column of validity flags
    bool plainBisection = false;         // --plain-bisection: evaluate every midpoint
    int jobs = 0;                        // --jobs; 0: one per core
    std::vector<std::string> warnings;   // for stderr; not errors
};

struct CommandLineOutcome {
    std::optional<SweepRequest> request;
    bool helpRequested = false;
    bool versionRequested = false;
    bool interrupted = false; // `interrupted` was set while the parameter file was read
    std::string error;        // one line naming the option or file and the offending text
};

// `interrupted`, when given, ends the reading of a parameter file at once.
CommandLineOutcome ParseCommandLine(
    const std::vector<std::string>& arguments, const std::atomic<bool>* interrupted = nullptr);

// The usage text printed for --help.
std::string UsageText();
// The line printed for --version.
std::string VersionText();

} // namespace mireval
