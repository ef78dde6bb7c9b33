#include "engine/BisectionWalk.h"

#include "engine/NeutralitySolver.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace mireval {

TBisectionEnd PlainBisection(const TChargeBalance& balance)
{
    return PlainBisection(balance, 0, balance.band().EgUpper); // Ev to Ec
}

TBisectionEnd PlainBisection(const TChargeBalance& balance, Extended from, Extended to)
{
    TBisectionEnd end;
    end.from = end.lo = from;
    end.to = end.hi = to;
    double imbalance = 1e16; // [cm^-3]; forces the first step

    // No iteration cap: either the charges balance to 0.001 cm^-3 or the bracket
    // stops halving in extended precision (about 64 steps inside the gap, about
    // 16,400 when the neutral point lies at or below Ev and hi runs down to 0).
    while (imbalance > kNeutralityTolerance) {
        end.EF = (end.lo + end.hi) * 0.5L;
        end.charges = balance.At(end.EF);
        imbalance = end.charges.Imbalance();
        ++end.steps;

        if (end.charges.TooHigh())
            end.hi = end.EF; // a NaN takes the other branch
        else
            end.lo = end.EF;

        const Extended middle = (end.lo + end.hi) * 0.5L;
        if (middle == end.lo || middle == end.hi)
            break;
    }
    end.evaluations = end.steps;
    return end;
}

bool TKnownOutcomes::Record(Extended EF, const TCharges& charges)
{
    if (std::isnan(charges.negative) || std::isnan(charges.positive))
        return false;
    if (m_seenCount < static_cast<int>(m_seen.size()))
        m_seen[static_cast<std::size_t>(m_seenCount++)] = { EF, charges };
    if (!(charges.Imbalance() > kNeutralityTolerance))
        return true; // balanced here: says nothing about other levels
    if (charges.TooHigh()) {
        if (haveLow && EF <= low)
            return false;
        if (!haveHigh || EF < high) {
            high = EF;
            atHigh = charges;
        }
        haveHigh = true;
    } else {
        if (haveHigh && EF >= high)
            return false;
        if (!haveLow || EF > low) {
            low = EF;
            atLow = charges;
        }
        haveLow = true;
    }
    return true;
}

const TCharges* TKnownOutcomes::Find(Extended EF) const
{
    for (int i = 0; i < m_seenCount; ++i) {
        if (m_seen[static_cast<std::size_t>(i)].EF == EF)
            return &m_seen[static_cast<std::size_t>(i)].charges;
    }
    return nullptr;
}

TCharges ChargesThrough(const TChargeBalance& balance, TKnownOutcomes& known, Extended EF)
{
    if (const TCharges* seen = known.Find(EF))
        return *seen;
    ++known.evaluations;
    if (known.haveLow && known.haveHigh && EF > known.low && EF < known.high)
        return balance.Within(EF, known.atLow, known.atHigh);
    return balance.At(EF);
}

namespace {

// While lo is Ev and every coming midpoint is known to be high, each step
// halves hi exactly (as long as it stays a normal number): take them at once.
void SkipKnownHalvings(TBisectionEnd& walk, const TKnownOutcomes& known)
{
    if (walk.lo != 0 || !known.haveHigh || !(known.high > 0) || !(walk.hi > 0) || !std::isfinite(walk.hi))
        return;
    // hi·2^-k stays above `high` while its binary exponent exceeds high's,
    // and stays normal above the smallest normal exponent.
    const int hiExponent = std::ilogb(walk.hi);
    const int byKnown = hiExponent - std::ilogb(known.high) - 1;
    const int byNormal = hiExponent - (LDBL_MIN_EXP - 1) - 1;
    const int halvings = std::min(byKnown, byNormal);
    if (halvings < 2)
        return;
    walk.hi = std::ldexp(walk.hi, -halvings);
    walk.EF = walk.hi;
    walk.steps += halvings;
}

} // namespace

std::optional<TBisectionEnd> ReplayBisection(const TChargeBalance& balance, TKnownOutcomes known)
{
    TBisectionEnd walk;
    walk.from = walk.lo = 0;
    walk.to = walk.hi = balance.band().EgUpper;
    // The known levels as plain bounds: a midpoint at or below `below` is low,
    // at or above `above` high, anything between needs its charges.
    constexpr Extended kInfinity = std::numeric_limits<Extended>::infinity();
    Extended below = known.haveLow ? known.low : -kInfinity;
    Extended above = known.haveHigh ? known.high : kInfinity;
    bool lastEvaluated = false;
    Extended middle = (walk.lo + walk.hi) * 0.5L; // the next midpoint
    for (;;) {
        if (walk.lo == 0 && walk.hi > 8 * above) {
            const int stepsBefore = walk.steps;
            SkipKnownHalvings(walk, known);
            if (walk.steps != stepsBefore) {
                lastEvaluated = false;
                middle = (walk.lo + walk.hi) * 0.5L;
                if (middle == walk.lo || middle == walk.hi)
                    break;
            }
        }

        walk.EF = middle;
        ++walk.steps;
        if (walk.EF <= below || walk.EF >= above) { // not for a NaN: that one is evaluated
            // Decided by a known level; written without a branch on the side,
            // which is as good as random and would be mispredicted half the time.
            const bool tooHigh = walk.EF >= above;
            lastEvaluated = false;
            walk.lo = tooHigh ? walk.lo : walk.EF;
            walk.hi = tooHigh ? walk.EF : walk.hi;
            middle = (walk.lo + walk.hi) * 0.5L;
            if (middle == walk.lo || middle == walk.hi)
                break;
            continue;
        }
        bool tooHigh = false;
        {
            // Inside the known bracket: only this midpoint's charges can tell.
            walk.charges = known.haveLow && known.haveHigh ? balance.Within(walk.EF, known.atLow, known.atHigh)
                                                           : balance.At(walk.EF);
            ++known.evaluations;
            lastEvaluated = true;
            if (std::isnan(walk.charges.negative) || std::isnan(walk.charges.positive))
                return std::nullopt;
            tooHigh = walk.charges.TooHigh();
            if (!(walk.charges.Imbalance() > kNeutralityTolerance)) {
                (tooHigh ? walk.hi : walk.lo) = walk.EF;
                break; // balanced
            }
            // Beyond this level the outcome is the same: narrow the bracket.
            if (tooHigh) {
                above = known.high = walk.EF;
                known.atHigh = walk.charges;
                known.haveHigh = true;
            } else {
                below = known.low = walk.EF;
                known.atLow = walk.charges;
                known.haveLow = true;
            }
        }
        (tooHigh ? walk.hi : walk.lo) = walk.EF;
        middle = (walk.lo + walk.hi) * 0.5L;
        if (middle == walk.lo || middle == walk.hi)
            break;
    }
    if (!lastEvaluated) {
        walk.charges = ChargesThrough(balance, known, walk.EF);
        if (!known.Record(walk.EF, walk.charges))
            return std::nullopt;
    }
    walk.evaluations = known.evaluations;
    return walk;
}

} // namespace mireval
