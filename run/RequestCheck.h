#pragma once

#include "run/InputField.h"
#include "run/RunRequest.h"

#include <optional>
#include <string>
#include <vector>

namespace mireval {

// What makes a run impossible, or worth a word before it starts.
enum class RequestProblemKind {
    AboveHighestTemperature, // TStart or TEnd above the front end's highest temperature
    NonPositiveTemperature,  // TStart (or TEnd) at or below 0 K, where the band model divides by kT
    ReversedRange,           // TStart above TEnd
    StartPointOnly,          // a range that does not rise lists its start point only (a notice)
    NonPositiveStep,         // the sweep would never end, or run down to 0 K
    StillStep,               // a step the temperature is too large to take: the same point for ever
    TooManyPoints,           // more points than the front end keeps
    WalksToZero,             // a falling sweep bounded by its points reaches 0 K
    NegativeImpurity,        // would count as charge of the other sign, or put a level outside the gap
    GaplessTemperature,      // the band model's gap closes within the range
};

// One problem, tagged with the inputs it concerns; each front end words it:
// the window names the box and moves the cursor there, the terminal tool
// names the option and quotes the value, Python the same as the terminal.
struct RequestProblem {
    RequestProblemKind kind;
    std::vector<InputField> fields;    // the inputs to change, first the one to look at
    bool refuses = true;               // false: a notice, after which the run goes on
    std::optional<double> temperature; // GaplessTemperature: where the gap closes [K]
};

// The rules of a front end beyond the model's own.
struct RunLimits {
    std::optional<double> highestTemperature; // [K]
    std::optional<double> mostPoints;         // the most points one run may list
    // A range that does not rise runs, listing its start point (the window);
    // otherwise it is refused (the terminal tool).
    bool startPointOnlyRuns = false;
    // Whether a range over which the gap closes is refused (the terminal
    // tool); the window lets the validity flags tell.
    bool gapChecked = true;
};

// The most points one run of the window may list: about 0.6 GB of charts,
// grid and analysis (some 300 bytes a point).
inline constexpr double kMostRunPoints = 2'000'000;

inline constexpr RunLimits kWindowLimits { 1000.0, kMostRunPoints, true, false };
inline constexpr RunLimits kTerminalLimits {};

// Every problem of `request` under `limits`, in the order a front end
// reports them (the first refusing one is the one it names): the range of
// temperatures, the step, the impurities, then where the gap closes
// (looked for only when nothing before refuses).
std::vector<RequestProblem> CheckRequest(const RunRequest& request, const RunLimits& limits);

// The first problem that refuses the run, if any.
std::optional<RequestProblem> FirstRefusal(const std::vector<RequestProblem>& problems);

// Whether adding a positive step moves every temperature a sweep from TStart
// to TEnd can visit. Far from 0 a double is coarse: 1e17 + 1 is 1e17, and a
// sweep whose temperature stops moving would list the same point for ever.
bool StepMovesTemperature(double TStart, double TEnd, double TStep);

// "ドナー密度NDは0以上にしてください": the words every front end uses for a
// negative impurity density or level.
std::string NegativeImpurityText(InputField field);

} // namespace mireval
