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
        report->pinnedAtEv = !report->balanced && end.lo == end.from;
        report->pinnedAtEc = !report->balanced && end.hi == end.to;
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

// How far beyond a band edge the search may go, in kT: 2^30 kT is beyond any
// density a crystal can hold, and the doubling still ends after 31 steps.
constexpr int kMostWidenings = 31;

// Under Fermi–Dirac statistics the Fermi level of a heavily doped crystal
// lies inside a band. A bisection between the edges that ended at one, never
// balanced, goes on beyond it: the bracket is widened by doubling steps of kT
// until the charges change side, then bisected again. Both free-carrier
// terms and every impurity term stay monotone in EF there.
TBisectionEnd BeyondTheEdges(const TChargeBalance& balance, const TBisectionEnd& inGap)
{
    const bool balanced = !(inGap.charges.Imbalance() > kNeutralityTolerance);
    const bool atEc = !balanced && inGap.hi == inGap.to && !inGap.charges.TooHigh();
    const bool atEv = !balanced && inGap.lo == inGap.from && inGap.charges.TooHigh();
    if (!atEc && !atEv)
        return inGap;
    const Extended edge = atEc ? inGap.to : inGap.from;
    Extended width = balance.kT();
    for (int widening = 0; widening < kMostWidenings; ++widening, width *= 2) {
        const Extended level = atEc ? edge + width : edge - width;
        const TCharges charges = balance.At(level);
        if (std::isnan(charges.negative) || std::isnan(charges.positive))
            break;
        if (charges.TooHigh() != atEc)
            continue; // still on the same side
        TBisectionEnd end = atEc ? PlainBisection(balance, inGap.lo, level) : PlainBisection(balance, level, inGap.hi);
        end.steps += inGap.steps + widening + 1;
        end.evaluations += inGap.evaluations + widening + 1;
        return end;
    }
    return inGap;
}

// The search between the edges, and under Fermi–Dirac statistics beyond them.
TBisectionEnd Completed(const TChargeBalance& balance, CarrierStatistics statistics, const TBisectionEnd& inGap)
{
    return statistics == CarrierStatistics::FermiDirac ? BeyondTheEdges(balance, inGap) : inGap;
}

TBisectionEnd Bisected(const TChargeBalance& balance, CarrierStatistics statistics)
{
    return Completed(balance, statistics, PlainBisection(balance));
}

} // namespace

TSweepPoint SolveNeutrality(const TBandState& band, double ND, double NA, double ND2, double NA2, TSolverReport* report,
    CarrierStatistics statistics)
{
    return PointAt(band, Bisected(TChargeBalance(band, ND, NA, ND2, NA2, statistics), statistics), ND + ND2, report);
}

TSweepPoint SolveNeutralityNear(
    const TBandState& band, double ND, double NA, double ND2, double NA2, Extended guess, CarrierStatistics statistics)
{
    const TChargeBalance balance(band, ND, NA, ND2, NA2, statistics);
    TKnownOutcomes known;
    std::optional<TBisectionEnd> end;
    if (SearchBracket(balance, guess / kJoulesToElectronvolts, known))
        end = ReplayBisection(balance, known);
    if (!end)
        end = PlainBisection(balance);
    // A level inside a band is searched beyond the edge as the plain path does.
    if (statistics == CarrierStatistics::FermiDirac)
        end = BeyondTheEdges(balance, *end);
    return PointAt(band, *end, ND + ND2, nullptr);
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
        if (end)
            end = Completed(balance, m_statistics, *end);
    }
    if (!end)
        end = Bisected(balance, m_statistics);

    m_earliestEF = m_earlierEF;
    m_earlierEF = m_previousEF;
    m_previousEF = end->EF;
    m_previousCount = std::min(m_previousCount + 1, 3);
    return PointAt(band, *end, ND + ND2, report);
}

} // namespace mireval
