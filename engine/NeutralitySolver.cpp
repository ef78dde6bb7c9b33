#include "engine/NeutralitySolver.h"

#include "engine/BisectionWalk.h"
#include "engine/BracketSearch.h"
#include "engine/PhysicalConstants.h"

#include <algorithm>
#include <cmath>

namespace mireval {

using namespace constants;

namespace {

// The spacing of extended values just below 1, where 1 − 1/(0.5·e^x + 1) cancels.
constexpr double kDonorShareStep = 0x1p-64;

TSweepPoint PointAt(const TBandState& band, const TBisectionEnd& end, double donors, TSolverReport* report)
{
    if (report) {
        report->donorStep = donors * kDonorShareStep;
        report->steps = end.steps;
        report->evaluations = end.evaluations;
        report->balanced = end.charges.Imbalance() <= kNeutralityTolerance; // false for a NaN imbalance
        // A bracket end that never moved means every step pushed EF the same way:
        // the neutral point lies at or beyond that band edge.
        report->pinnedAtEv = !report->balanced && end.lo == 0;
        report->pinnedAtEc = !report->balanced && end.hi == band.EgUpper;
        report->charge = std::max(end.charges.negative, end.charges.positive);
        report->imbalance = end.charges.Imbalance();
    }
    // The result is the last midpoint evaluated, with its n and p, not the
    // middle of the final bracket.
    TSweepPoint point;
    point.T = band.T;
    point.n = end.charges.n;
    point.p = end.charges.p;
    point.EF = end.EF * kJoulesToElectronvolts;
    point.Eg = static_cast<double>(band.Eg * kJoulesToElectronvolts);
    point.steps = end.steps;
    return point;
}

} // namespace

TSweepPoint SolveNeutrality(const TBandState& band, double ND, double NA, double ND2, double NA2, TSolverReport* report,
    CarrierStatistics statistics)
{
    return PointAt(band, PlainBisection(TChargeBalance(band, ND, NA, ND2, NA2, statistics)), ND + ND2, report);
}

TSweepPoint TNeutralitySolver::Solve(
    const TBandState& band, double ND, double NA, double ND2, double NA2, TSolverReport* report)
{
    const TChargeBalance balance(band, ND, NA, ND2, NA2, m_statistics);
    std::optional<TBisectionEnd> end;
    if (m_path == BisectionPath::Replay) {
        // Start from where the last three points lead (a parabola through
        // them, for evenly spaced temperatures); the first from mid-gap.
        Extended guess = band.EgUpper * 0.5L;
        if (m_previousCount >= 3)
            guess = 3 * (m_previousEF - m_earlierEF) + m_earliestEF;
        else if (m_previousCount == 2)
            guess = m_previousEF + (m_previousEF - m_earlierEF);
        else if (m_previousCount == 1)
            guess = m_previousEF;
        TKnownOutcomes known;
        if (SearchBracket(balance, guess, known))
            end = ReplayBisection(balance, known);
    }
    if (!end)
        end = PlainBisection(balance);

    m_earliestEF = m_earlierEF;
    m_earlierEF = m_previousEF;
    m_previousEF = end->EF;
    m_previousCount = std::min(m_previousCount + 1, 3);
    return PointAt(band, *end, ND + ND2, report);
}

} // namespace mireval
