#pragma once

#include "engine/CarrierTypes.h"
#include "engine/PointDetails.h"

#include <optional>
#include <string>
#include <vector>

namespace mireval {

// One listed point of a finished sweep, as the regime analysis reads it.
struct TRegimeSample {
    double T = 0; // [K]
    double n = 0; // free electrons [cm^-3]
    double p = 0; // free holes [cm^-3]
    TPointDetails details;
};

// An activation energy from a least-squares line through ln(y) against 1/T.
struct TArrheniusFit {
    double energy = 0;          // −k × slope [eV]
    double standardError = 0;   // of the energy [eV]
    double TLow = 0, THigh = 0; // the temperatures of the points used [K]
    int points = 0;
};

// The regimes a sweep passes through. Each value is there only when the sweep
// reaches it; nothing is extrapolated.
struct TRegimeAnalysis {
    // Whether there is a net doping at all (|ND + ND2 − NA − NA2| > 0).
    bool doped = false;
    // Freeze-out: the temperature where the majority dopant is 50 % ionised.
    std::optional<double> freezeOutT;
    // Intrinsic onset: where ni = |ND + ND2 − NA − NA2|.
    std::optional<double> intrinsicOnsetT;
    // Every point of the sweep already has ni above the net doping.
    bool intrinsicThroughout = false;
    // ln n against 1/T over the points where the majority species is less than 10 % ionised.
    std::optional<TArrheniusFit> freezeOutFit;
    // ln(n·T^−3/2) against 1/T over the points where ni > 10·|net doping|.
    std::optional<TArrheniusFit> intrinsicFit;
};

// The samples in the order the sweep listed them (rising or falling T);
// densities as the sweep was run with [cm^-3].
TRegimeAnalysis AnalyseRegimes(const std::vector<TRegimeSample>& samples, const TCarrierParams& params);

// The analysis as a block of Japanese text lines, each ending in '\n', for the
// terminal and the window alike.
std::string RegimeSummaryText(const TRegimeAnalysis& analysis);

} // namespace mireval
