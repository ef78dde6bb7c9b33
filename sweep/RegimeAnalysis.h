#pragma once

#include "engine/CarrierTypes.h"
#include "engine/NeutralitySolver.h"
#include "engine/PointDetails.h"
#include "sweep/ArrheniusFit.h"
#include "sweep/PointValidity.h"

#include <array>
#include <cstdint>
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
    PointFlags flags = 0; // a flagged point is left out of the fits
    // The sign of R_H (−1, 0, +1) where rho is known.
    std::int8_t hallSign = 0;
    // ND⁺ + NA⁻ + ND2⁺ + NA2⁻ [cm^-3]: what scatters the carriers.
    double ionisedImpurities = 0;
    // ρ [Ω·cm] as the run worked it out with its transport model, when it
    // did and R_H and ρ came out finite; NaN otherwise, and the analysis
    // works them out from n, p and the ionised impurities.
    double rho = std::numeric_limits<double>::quiet_NaN();
};

// The species whose ionisation marks the freeze-out: the denser species of
// the majority type (ND, NA on a tie); acceptors when the net doping is negative.
ImpuritySpecies MajoritySpecies(const TCarrierParams& params);

// What the analysis keeps of a point and its details.
TRegimeSample RegimeSampleOf(
    const TSweepPoint& point, const TPointDetails& details, ImpuritySpecies majority, PointFlags flags = 0);

// The law the majority carriers follow in the freeze-out, told apart by the
// densities: while they far outnumber the compensating dopants (those of the
// other type), n ∝ T^3/4·exp(−ΔE/2kT); once they are far fewer,
// n ∝ T^3/2·exp(−ΔE/kT). The fit divides out the power of T of its law, so
// that its slope is ΔE/2 or ΔE.
enum class FreezeOutLaw { Uncompensated, Compensated };

// Why the freeze-out fit implies no level. No ionisation energy is 0 or
// less, or above the gap; a slope that says so over the whole range or either
// half of it comes from a range that no single level's freeze-out explains,
// most often one that runs past the end of one species' freeze-out into the
// start of another's.
enum class LevelWithheld {
    No,
    NotRising, // an estimate of 0 or less: the carriers do not rise as one level's freeze-out
    AboveGap,  // an estimate at or above Eg0
};

// The points of a fit's range that it leaves out, by reason.
struct TLeftOutPoints {
    int flagged = 0;    // a validity flag: the model or the solver does not hold there
    int unresolved = 0; // fewer than kResolvedCarriers carriers
    int otherLaw = 0;   // (freeze-out) under the other law, or between the two

    int Total() const { return flagged + unresolved + otherLaw; }
    friend bool operator==(const TLeftOutPoints&, const TLeftOutPoints&) = default;
};

// The regimes a sweep passes through. Each value is there only when the sweep
// reaches it; nothing is extrapolated. A fit needs at least three points at
// different temperatures.
//
// The fits leave out flagged points, and points with fewer than
// kResolvedCarriers of the carriers they read: the solver balances the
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
    // The majority dopant, and the gap at 0 K as given [eV].
    ImpuritySpecies majority = kDonor1;
    double inputGap = 0;
    // The species whose level the freeze-out slope reflects: of the species
    // of the majority type, the one whose newly ionised impurities raise
    // ln(carriers) most over the fitted points (the majority dopant without a
    // fit). Its ionisation energy as given [meV] stands beside the estimate.
    ImpuritySpecies slopeSpecies = kDonor1;
    double slopeLevel = 0;
    // Both species of the majority type are there (ND and ND2, or NA and NA2).
    bool twoMajoritySpecies = false;
    // Whether the estimate and its halves are withheld, and why.
    LevelWithheld levelWithheld = LevelWithheld::No;
    // The freeze-out range: the majority carriers fewer than 10 % of the net
    // doping. (The majority dopant's own ionised share cannot mark it: with
    // compensation it never falls below NA/ND.) Its points under the law
    // that most of them follow are fitted: ln(n·T^−3/4) or ln(n·T^−3/2)
    // against 1/T (p for n when pType).
    FreezeOutLaw freezeOutLaw = FreezeOutLaw::Uncompensated;
    std::optional<TArrheniusFit> freezeOutFit;
    TLeftOutPoints freezeOutLeftOut;
    // The intrinsic range: ni > 10·|net doping| (every point without a net
    // doping). ln(√(n·p)·T^−3/2) against 1/T: √(n·p) is ni even where the
    // doping still adds to the majority carriers, so the slope is the gap's.
    std::optional<TArrheniusFit> intrinsicFit;
    TLeftOutPoints intrinsicLeftOut;
    // Each species' own freeze-out (50 % ionised) between the sweep's coldest
    // and hottest points, for the species there are; ImpuritySpecies order.
    std::array<std::optional<double>, kSpeciesCount> speciesFreezeOutT;
    // Saturation: the majority carriers within ±10 % of the net doping. Where
    // they first reach 90 % and first pass 110 % of it, solved for; whether
    // the sweep's first and last points lie inside.
    std::optional<double> saturationStartT, saturationEndT;
    bool saturatedAtStart = false, saturatedAtEnd = false;
    // The sweep's points inside each fit's range, left out or not: a range
    // with points but no fit was reached, yet not resolved.
    int freezeOutRangePoints = 0;
    int intrinsicRangePoints = 0;
    // With a mobility model: the first temperature from below where R_H
    // changes sign, and the first where the resistivity passes a maximum
    // (rises to a point, falls after it), each solved for between the points
    // around it.
    bool mobilityModel = false; // whether the analysis had one
    std::optional<double> hallSignChangeT;
    std::optional<double> resistivityPeakT;

    friend bool operator==(const TRegimeAnalysis&, const TRegimeAnalysis&) = default;
};

// The significant digits of a crossing temperature that any step of the
// sweep gives alike: it is bisected to the last bit of a double, and the
// model's own rounding moves it no more than a few units in the fifteenth.
inline constexpr int kCrossingDigits = 10;

// The fewest majority carriers a fit reads [cm^-3]: a thousand times the
// solver's neutrality tolerance.
inline constexpr double kResolvedCarriers = static_cast<double>(1000 * kNeutralityTolerance);

// The samples in the order the sweep listed them (rising or falling T);
// densities as the sweep was run with [cm^-3], params.Host the host values
// the points were solved with: the crossing temperatures come from solving
// the model again between the two points around them.
// With a mobility model the Hall sign change and the resistivity maximum are
// found too (neither depends on the Hall factor).
TRegimeAnalysis AnalyseRegimes(const std::vector<TRegimeSample>& samples, const TCarrierParams& params,
    CarrierStatistics statistics = CarrierStatistics::Boltzmann, HostModel hostModel = HostModel::Standard,
    const TMobilityModel* mobility = nullptr);

// The ionisation energy a freeze-out slope implies [eV]: twice the slope
// uncompensated, the slope itself compensated.
double LevelFromSlope(double slopeEnergy, FreezeOutLaw law);
// The gap at 0 K an intrinsic slope implies [eV]: twice the slope. It is the
// gap extrapolated to 0 K along its tangent over the fit's range, so it
// exceeds Eg0 as far as Eg(T) bends there.
inline double GapFromSlope(double slopeEnergy)
{
    return 2 * slopeEnergy;
}

} // namespace mireval
