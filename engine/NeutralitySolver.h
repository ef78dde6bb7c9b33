#pragma once

#include "engine/CarrierStatistics.h"
#include "engine/CarrierTypes.h"

namespace mireval {

// How one bisection ended; the point it produced is the same either way.
struct TSolverReport {
    int steps = 0;           // bisection steps taken
    int evaluations = 0;     // charge evaluations the search needed (steps, on the plain path)
    bool balanced = false;   // ended because the charges agreed within kNeutralityTolerance
    bool pinnedAtEv = false; // never balanced, and the bracket's lower end never left Ev
    bool pinnedAtEc = false; // never balanced, and the bracket's upper end never left Ec
    double charge = 0;       // the larger charge sum at the last step [cm^-3]
    double imbalance = 0;    // |negative − positive charge| at the last step [cm^-3]
    // The smallest step the ionised donors take [cm^-3]: the model's form
    // 1 − 1/(0.5·e^x + 1) moves in steps of 2^-64 of the density where few
    // donors are ionised, so charges not large against this are not resolved.
    double donorStep = 0;
};

// The bisection ends once |negative − positive charge| is at most this [cm^-3].
inline constexpr Extended kNeutralityTolerance = 0.001L;

// Finds the neutral Fermi level by bisection between Ev and Ec and returns n, p,
// EF and Eg at the band state's temperature. Densities in cm^-3. Keeps nothing
// between calls. When `report` is given it receives how the search ended.
//
// This is the plain bisection: every midpoint is evaluated.
TSweepPoint SolveNeutrality(const TBandState& band, double ND, double NA, double ND2, double NA2,
    TSolverReport* report = nullptr, CarrierStatistics statistics = CarrierStatistics::Boltzmann);

// The same point as SolveNeutrality, found from `guess` [eV], a level near
// the neutral one (of nearby inputs): a narrow bracket first, then the same
// midpoints walked, evaluating only those inside it, then beyond a band edge
// under Fermi–Dirac statistics as the plain search goes. The same bytes under
// either statistics: every term, F½ included, rounds monotonically in EF.
TSweepPoint SolveNeutralityNear(const TBandState& band, double ND, double NA, double ND2, double NA2, Extended guess,
    CarrierStatistics statistics = CarrierStatistics::Boltzmann);

// How a sweep finds its Fermi levels. Both give the same bytes.
enum class BisectionPath {
    Replay, // find a narrow bracket first, then walk the same midpoints evaluating only those inside it
    Plain,  // evaluate every midpoint
};

// The solver of one sweep: the same results as SolveNeutrality, point by
// point, found faster on the replay path from the previous point's level.
//
// The bisection's outcome at any level depends only on which side of the
// neutral point it lies, and every term rounds monotonically in EF. So once
// two levels with known outcomes enclose the neutral point, every midpoint
// outside them has a known outcome too, and only those inside need the
// charges. The walk visits the same midpoints and ends on the same EF. Under
// Fermi–Dirac statistics F½ never falls as η rises either (FermiDiracHalf);
// a search that ends pinned at a band edge goes on beyond it as
// SolveNeutrality's does, evaluating every midpoint there.
class TNeutralitySolver {
public:
    explicit TNeutralitySolver(
        BisectionPath path = BisectionPath::Replay, CarrierStatistics statistics = CarrierStatistics::Boltzmann)
        : m_path(path)
        , m_statistics(statistics)
    {
    }

    TSweepPoint Solve(
        const TBandState& band, double ND, double NA, double ND2, double NA2, TSolverReport* report = nullptr);

private:
    BisectionPath m_path;
    CarrierStatistics m_statistics;
    Extended m_previousEF = 0, m_earlierEF = 0, m_earliestEF = 0; // the last three levels found [J]
    int m_previousCount = 0;                                      // how many of them there are
};

} // namespace mireval
