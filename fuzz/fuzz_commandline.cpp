// The command line of mireval-sweep, in process. The input is split on NUL
// bytes into arguments.
//
// Checked:
// - exactly one outcome: a request, help, version, or an error;
// - an error is one printable line: valid UTF-8 with no control characters,
//   so user text inside it cannot break or forge a line;
// - a request holds what the checks promise: finite values, no negative
//   impurity density or level, 0 K < TStart <= TEnd, a step that ends the
//   sweep (or --max-points), a gap at every end of the range;
// - mireval-sweep's exit codes for what starts no sweep: help and version
//   print their text on stdout and give 0; an error gives 2 with nothing on
//   stdout and one line on stderr. Sweeps are never run here.
//
// Relative file names find nothing: the fuzzer works in an empty folder of
// its own, removed at once (so nothing can be created in it, and nothing is
// left behind), and '/' in the input is read as '_' so that no path leaves it.
// Give libFuzzer absolute paths for its corpus and artifacts.

#include "FuzzCheck.h"
#include "cli/CommandLine.h"
#include "cli/SweepCommand.h"
#include "engine/BandModel.h"
#include "engine/HostTables.h"
#include "run/InputField.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using fuzzcheck::Visible;

std::string Joined(const std::vector<std::string>& arguments)
{
    std::string text;
    for (const std::string& argument : arguments)
        text += (text.empty() ? "" : " ") + Visible(argument);
    return "[" + text + "]";
}

bool HasControlCharacter(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F)
            return true;
        if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0)
            return true; // U+0080..U+009F
    }
    return false;
}

void CheckOneLine(const std::string& text, const std::string& what, const std::string& context)
{
    FUZZ_CHECK(text.find('\n') == std::string::npos, what + " spans lines: " + Visible(text) + " for " + context);
    FUZZ_CHECK(!HasControlCharacter(text), what + " holds a control character: " + Visible(text) + " for " + context);
    FUZZ_CHECK(fuzzcheck::IsValidUtf8(text), what + " is not UTF-8: " + Visible(text) + " for " + context);
}

bool HasGap(double T, const mireval::THostParams& host)
{
    return mireval::EvaluateBandModel(T, host, 0, 0, 0, 0).Eg > 0;
}

void CheckRequest(const mireval::SweepRequest& request, const std::string& context)
{
    const mireval::TCarrierParams& p = request.params;
    for (const mireval::InputField field : mireval::kInputFields)
        FUZZ_CHECK(std::isfinite(mireval::FieldOf(p, field)), "a value of the request is not finite for " + context);
    for (const double impurity : { p.ND, p.dED, p.NA, p.dEA, p.ND2, p.dED2, p.NA2, p.dEA2 })
        FUZZ_CHECK(impurity >= 0, "a negative impurity density or level was accepted for " + context);
    FUZZ_CHECK(p.TStart > 0, "TStart " + std::to_string(p.TStart) + " accepted for " + context);
    FUZZ_CHECK(p.TStart <= p.TEnd, "TStart above TEnd accepted for " + context);
    FUZZ_CHECK(p.TStep > 0 || request.maxPoints, "a step of 0 or below without --max-points for " + context);
    if (request.maxPoints)
        FUZZ_CHECK(*request.maxPoints >= 1, "--max-points below 1 for " + context);
    FUZZ_CHECK(request.dopingMode >= 0 && request.dopingMode <= 3, "--mode out of range for " + context);
    FUZZ_CHECK(request.jobs >= 0 && request.jobs <= 256, "--jobs out of range for " + context);
    FUZZ_CHECK(
        !request.flagsColumn || request.format == mireval::OutputFormat::Csv, "--flags without CSV for " + context);
    FUZZ_CHECK(
        !request.columns || request.format == mireval::OutputFormat::Csv, "--columns without CSV for " + context);
    if (request.columns) {
        FUZZ_CHECK(!request.columns->empty(), "an empty column list for " + context);
        for (std::size_t i = 0; i < request.columns->size(); ++i)
            for (std::size_t j = 0; j < i; ++j)
                FUZZ_CHECK((*request.columns)[i] != (*request.columns)[j], "a column given twice for " + context);
    }
    if (request.savePath)
        FUZZ_CHECK(!request.savePath->empty(), "an empty --save name for " + context);
    if (request.sampleIndex) {
        FUZZ_CHECK(*request.sampleIndex >= 0 && *request.sampleIndex < mireval::kHostRowCount,
            "sample index " + std::to_string(*request.sampleIndex) + " for " + context);
        mireval::THostParams row;
        mireval::ApplyHostRow(*request.sampleIndex, row);
        FUZZ_CHECK(p.Host == row, "--sample did not put its host row in place for " + context);
    }
    for (const std::string& warning : request.warnings)
        CheckOneLine(warning, "a warning", context);

    // A range that reaches a temperature without a gap is refused: look at its
    // ends and a few points inside.
    double lowest = p.TStart, highest = p.TStart;
    if (p.TStep > 0) {
        highest = p.TEnd;
    } else {
        const double last = p.TStart + static_cast<double>(*request.maxPoints) * p.TStep;
        if (last > 0)
            lowest = last;
    }
    for (const double share : { 0.0, 0.25, 0.5, 0.75, 1.0 }) {
        const double T = share == 1.0 ? highest : lowest + (highest - lowest) * share;
        FUZZ_CHECK(HasGap(T, p.Host), "no gap at " + std::to_string(T) + " K inside an accepted range for " + context);
    }
}

struct Captured {
    int exitCode = -1;
    std::string out, err;
};

std::string Contents(std::FILE* stream, char*& buffer, std::size_t& length)
{
    std::fclose(stream);
    std::string text(buffer, length);
    std::free(buffer);
    return text;
}

Captured RunCommand(const std::vector<std::string>& arguments)
{
    char* outBuffer = nullptr;
    char* errBuffer = nullptr;
    std::size_t outLength = 0, errLength = 0;
    std::FILE* out = ::open_memstream(&outBuffer, &outLength);
    std::FILE* err = ::open_memstream(&errBuffer, &errLength);
    FUZZ_CHECK(out && err, "open_memstream failed");
    const std::atomic<bool> interrupted { false };
    Captured captured;
    captured.exitCode = mireval::RunSweepCommand(arguments, out, err, interrupted);
    captured.out = Contents(out, outBuffer, outLength);
    captured.err = Contents(err, errBuffer, errLength);
    return captured;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "mireval-fuzz-cwd-XXXXXX").string();
    if (!::mkdtemp(pattern.data()) || ::chdir(pattern.c_str()) != 0 || ::rmdir(pattern.c_str()) != 0) {
        std::perror("fuzz_commandline: no empty working folder");
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> arguments;
    if (size > 0) {
        arguments.emplace_back();
        for (std::size_t i = 0; i < size; ++i) {
            const char c = static_cast<char>(data[i]);
            if (c == '\0')
                arguments.emplace_back();
            else
                arguments.back() += c == '/' ? '_' : c;
        }
    }
    const std::string context = Joined(arguments);

    const mireval::CommandLineOutcome outcome = mireval::ParseCommandLine(arguments);
    const int outcomes = int(outcome.request.has_value()) + int(outcome.helpRequested) + int(outcome.versionRequested)
        + int(!outcome.error.empty());
    FUZZ_CHECK(outcomes == 1, std::to_string(outcomes) + " outcomes for " + context);

    if (outcome.request) {
        CheckRequest(*outcome.request, context);
        return 0; // would start a sweep
    }
    if (!outcome.error.empty())
        CheckOneLine(outcome.error, "the error", context);

    const Captured run = RunCommand(arguments);
    if (outcome.helpRequested || outcome.versionRequested) {
        const std::string text = outcome.helpRequested ? mireval::UsageText() : mireval::VersionText();
        FUZZ_CHECK(run.exitCode == mireval::kExitOk, "exit " + std::to_string(run.exitCode) + " for " + context);
        FUZZ_CHECK(run.out == text, "stdout " + Visible(run.out) + " for " + context);
        FUZZ_CHECK(run.err.empty(), "stderr " + Visible(run.err) + " for " + context);
        return 0;
    }
    FUZZ_CHECK(run.exitCode == mireval::kExitBadInput, "exit " + std::to_string(run.exitCode) + " for " + context);
    FUZZ_CHECK(run.out.empty(), "stdout " + Visible(run.out) + " on bad input " + context);
    FUZZ_CHECK(!run.err.empty() && run.err.back() == '\n' && run.err.find('\n') == run.err.size() - 1,
        "stderr is not one line: " + Visible(run.err) + " for " + context);
    FUZZ_CHECK(run.err.find(outcome.error) != std::string::npos,
        "stderr " + Visible(run.err) + " does not carry the error " + Visible(outcome.error) + " for " + context);
    return 0;
}
