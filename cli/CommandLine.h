#pragma once

#include "engine/CarrierStatistics.h"
#include "engine/CarrierTypes.h"
#include "measured/CarrierFit.h"
#include "paramfile/ParamFile.h"
#include "run/CsvColumns.h"
#include "run/FitSettings.h"
#include "run/RunOptions.h"
#include "run/RunRequest.h"

#include <array>
#include <atomic>
#include <optional>
#include <string>
#include <vector>

namespace mireval {

// Summary: the regime analysis alone, no table; SummaryCsv: the same as
// key,value,unit lines for scripts.
enum class OutputFormat { Table, Csv, Summary, SummaryCsv };

// One sweep as the command line asks for it, already checked: the run
// (the values used, with the host row applied for --sample; --mode, --jobs,
// --max-points, --plain-bisection, --statistics, --host-model) and how the
// terminal shows it.
struct SweepRequest : RunRequest {
    OutputFormat format = OutputFormat::Table;
    std::optional<std::string> savePath; // --save
    bool flagsColumn = false;            // --flags: CSV column of validity flags
    bool summary = false;                // --summary: the regime analysis on stderr after the output
    std::vector<std::string> warnings;   // for stderr; not errors

    std::optional<std::vector<CsvColumn>> columns; // --columns; none: DefaultCsvColumns()
    std::optional<FitOptions> fit;                 // --fit: no sweep
    std::optional<std::string> scan;               // --scan KEY=FROM:TO:N[:log], as given
    // The run's settings as given, before the file and the checks: a scan
    // varies one value of them.
    RunSettings settings;
};

// Whether the output is the regime analysis alone.
inline bool IsSummaryFormat(OutputFormat format)
{
    return format == OutputFormat::Summary || format == OutputFormat::SummaryCsv;
}

// Whether the run must keep what the regime analysis reads: --summary or --format summary.
inline bool RegimeSummaryWanted(const SweepRequest& request)
{
    return request.summary || IsSummaryFormat(request.format);
}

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

// The settings of a parsed command line made into a checked request, as
// ParseCommandLine makes them (a scan, once per value it sweeps).
CommandLineOutcome CompleteRequest(SweepRequest request, const std::atomic<bool>* interrupted = nullptr);

// The selector texts --save writes: the sample's item, or the prompts.
SelectorTexts SavedSelectorTexts(const SweepRequest& request);

// The usage text printed for --help.
std::string UsageText();
// The line printed for --version.
std::string VersionText();

} // namespace mireval
