#include "engine/BracketSearch.h"

#include "engine/NeutralitySolver.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace mireval {

namespace {

constexpr int kMostEvaluations = 14;
// ln(negative / positive) grows by 1/kT to 2/kT as the level rises.
constexpr Extended kTypicalSlope = 1.5L;
// Below this width, in kT, the charges (doubles) no longer change smoothly
// with the level: interpolating stops paying, and the walk bisects.
constexpr Extended kSmoothWidth = 0x1p-49L;

// ln(negative / positive): its sign says on which side of the neutral point
// the level lies, its size roughly how far in kT. Close charges go through
// their difference, which is exact, rather than two logarithms.
Extended Side(const TCharges& c)
{
    if (c.negative > 0 && c.positive > 0)
        return std::log1p((static_cast<Extended>(c.negative) - c.positive) / c.positive);
    if (c.negative > c.positive)
        return std::numeric_limits<Extended>::infinity();
    if (c.negative < c.positive)
        return -std::numeric_limits<Extended>::infinity();
    return 0;
}

// A point inside (lower, upper): halfway, or halfway in ratio when the
// two are orders of magnitude apart (a level far down near Ev).
Extended Between(Extended lower, Extended upper)
{
    if (lower > 0 && upper > 4 * lower)
        return std::sqrt(lower) * std::sqrt(upper);
    return lower + (upper - lower) * 0.5L;
}

// ln(negative / positive) at the two known ends, weighted as the
// Anderson–Björck variant of regula falsi does, so that an end that stays put
// is pulled in instead of stalling the interpolation.
struct EndSides {
    Extended low = 0, high = 0;

    // The side of a new end, too high or too low; with both ends known before
    // it, the end that stays put is weighted down.
    void Record(Extended side, bool tooHigh, bool hadBoth)
    {
        Extended& moved = tooHigh ? high : low;
        Extended& kept = tooHigh ? low : high;
        if (hadBoth) {
            const Extended m = 1 - side / moved;
            kept *= m > 0 ? m : 0.5L;
        }
        moved = side;
    }
};

} // namespace

bool SearchBracket(const TChargeBalance& balance, Extended guess, TKnownOutcomes& known)
{
    const Extended top = balance.band().EgUpper;
    if (!(top > 0) || !std::isfinite(top) || !std::isfinite(guess))
        return true; // nothing to search in; the walk evaluates as it goes
    const Extended kT = balance.kT();
    // The lowest and highest midpoints a bisection between 0 and top can reach.
    const Extended lowest = std::numeric_limits<Extended>::denorm_min();
    const Extended highest = std::nextafter(top, Extended(0));

    EndSides ends;
    Extended step = 0; // the last move while only one side is known
    Extended widthOneAgo = std::numeric_limits<Extended>::infinity(), widthTwoAgo = widthOneAgo;

    Extended x = std::fmin(std::fmax(guess, lowest), highest);
    for (int evaluation = 0; evaluation < kMostEvaluations; ++evaluation) {
        const bool hadBoth = known.haveLow && known.haveHigh;
        const TCharges charges = ChargesThrough(balance, known, x);
        if (!known.Record(x, charges))
            return false;
        if (!(charges.Imbalance() > kNeutralityTolerance))
            return true; // balanced here: the walk will find it
        const Extended side = Side(charges);
        ends.Record(side, charges.TooHigh(), hadBoth);
        const Extended lowSide = ends.low, highSide = ends.high;

        Extended next;
        if (known.haveLow && known.haveHigh) {
            const Extended width = known.high - known.low;
            if (width <= kSmoothWidth * kT || width <= 0x1p-60L * known.high)
                return true;
            // Interpolate while that at least halves the bracket every other step.
            const bool slow = width > 0.5L * widthTwoAgo;
            widthTwoAgo = widthOneAgo;
            widthOneAgo = width;
            next = known.low - lowSide * width / (highSide - lowSide);
            if (slow || !std::isfinite(lowSide) || !std::isfinite(highSide) || !(next > known.low && next < known.high))
                next = Between(known.low, known.high);
        } else if (std::isinf(side)) {
            next = x - std::copysign(16 * kT, side);
        } else {
            // Newton on the typical slope; a side that stays the same (where
            // every impurity is ionised the charges hardly change) quadruples the step.
            Extended move = -side * kT / kTypicalSlope;
            if (step != 0 && std::signbit(move) == std::signbit(step) && std::fabs(move) < 4 * std::fabs(step))
                move = 4 * step;
            if (!(std::fabs(move) >= kSmoothWidth * kT))
                move = std::copysign(kSmoothWidth * kT, -side);
            step = move;
            next = x + move;
        }

        // Past a band edge: the last midpoint a bisection could reach there.
        if (next <= 0)
            next = lowest;
        if (next >= top)
            next = highest;
        // Keep to what is not known yet.
        const Extended lower = known.haveLow ? known.low : 0;
        const Extended upper = known.haveHigh ? known.high : top;
        if (!(next > lower && next < upper)) {
            next = Between(lower, upper);
            if (!(next > lower && next < upper))
                return true; // the two known levels are neighbours
        }
        x = next;
    }
    return true;
}

} // namespace mireval
