#pragma once

#include "engine/CarrierTypes.h"
#include "engine/NeutralitySolver.h"
#include "engine/PointDetails.h"

#include <array>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace mireval {

// One listed point of a finished sweep, as the regime analysis reads it.
struct TRegimeSample {
    double T = 0;  // [K]
    double n = 0;  // free electrons [cm^-3]
    double p = 0;  // free holes [cm^-3]
    double ni = 0; // intrinsic density [cm^-3]
    // The ionised share of the majority dopant (MajoritySpecies); NaN when
    // the sweep has none.
    double majorityIonised = std::numeric_limits<double>::quiet_NaN();
};

// The species whose ionisation marks the freeze-out: the denser species of
// the majority type (ND, NA on a tie); acceptors when the net doping is negative.
ImpuritySpecies MajoritySpecies(const TCarrierParams& params);

// What the analysis keeps of a point and its details.
TRegimeSample RegimeSampleOf(const TSweepPoint& point, const TPointDetails& details, ImpuritySpecies majority);

// An activation energy from a least-squares line through ln(y) against 1/T.
struct TArrheniusFit {
    double energy = 0;          // −k × slope [eV]
    double standardError = 0;   // of the energy, from the scatter about the line [eV]
    double TLow = 0, THigh = 0; // the temperatures of the points used [K]
    int points = 0;

    friend bool operator==(const TArrheniusFit&, const TArrheniusFit&) = default;
};

// The regimes a sweep passes through. Each value is there only when the sweep
// reaches it; nothing is extrapolated. A fit needs at least three points at
// different temperatures (with two there is no scatter to give an error).
//
// The fits read the majority carriers (n, or p when pType) and leave out
// points with fewer than kResolvedCarriers of them: the solver balances the
// charges only to kNeutralityTolerance, so where every charge of an
// uncompensated or undoped point is below that its Fermi level is not pinned.
struct TRegimeAnalysis {
    // Whether there is a net doping at all: (ND + ND2) − (NA + NA2) ≠ 0.
    bool doped = false;
    // The net doping is negative: holes are the majority carriers.
    bool pType = false;
    // Freeze-out: the first temperature from below where the majority dopant
    // (the denser species of the majority type; ND, NA on a tie) is 50 %
    // ionised, solved for between the two points around it.
    std::optional<double> freezeOutT;
    // Intrinsic onset: the first temperature from below where
    // ni = |ND + ND2 − NA − NA2|, solved for between the points around it.
    std::optional<double> intrinsicOnsetT;
    // Every point of the sweep already has ni above the net doping (always so
    // without a net doping).
    bool intrinsicThroughout = false;
    // ln n against 1/T over the points whose majority carriers are fewer than
    // 10 % of the net doping. (The majority dopant's own ionised share cannot
    // mark this range: with compensation it never falls below NA/ND.)
    std::optional<TArrheniusFit> freezeOutFit;
    // ln(n·T^−3/2) against 1/T over the points where ni > 10·|net doping|
    // (every point without a net doping).
    std::optional<TArrheniusFit> intrinsicFit;
    // Each species' own freeze-out (50 % ionised) between the sweep's coldest
    // and hottest points, for the species there are; ImpuritySpecies order.
    std::array<std::optional<double>, kSpeciesCount> speciesFreezeOutT;
    // Saturation: the majority carriers within ±10 % of the net doping. Where
    // they first reach 90 % and first pass 110 % of it, solved for; whether
    // the sweep's first and last points lie inside.
    std::optional<double> saturationStartT, saturationEndT;
    bool saturatedAtStart = false, saturatedAtEnd = false;
    // The sweep's points inside each fit's range, with too few carriers or not:
    // a range with points but no fit was reached, yet not resolved.
    int freezeOutRangePoints = 0;
    int intrinsicRangePoints = 0;

    friend bool operator==(const TRegimeAnalysis&, const TRegimeAnalysis&) = default;
};

// The fewest majority carriers a fit reads [cm^-3]: a thousand times the
// solver's neutrality tolerance.
inline constexpr double kResolvedCarriers = static_cast<double>(1000 * kNeutralityTolerance);

// The samples in the order the sweep listed them (rising or falling T);
// densities as the sweep was run with [cm^-3], params.Host the host values
// the points were solved with: the crossing temperatures come from solving
// the model again between the two points around them.
TRegimeAnalysis AnalyseRegimes(const std::vector<TRegimeSample>& samples, const TCarrierParams& params,
    CarrierStatistics statistics = CarrierStatistics::Boltzmann);

// The analysis as a block of Japanese text lines, each ending in '\n', for the
// terminal and the window alike. Numbers to four significant digits (errors
// to two) with '.', whatever the locale.
std::string RegimeSummaryText(const TRegimeAnalysis& analysis);

} // namespace mireval
