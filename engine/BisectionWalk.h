#pragma once

#include "engine/ChargeBalance.h"

#include <array>
#include <optional>

namespace mireval {

// Where a bisection between Ev and Ec ended: the final bracket, the last
// midpoint and its charges.
struct TBisectionEnd {
    Extended from = 0, to = 0; // the bracket it started from [J]
    Extended lo = 0, hi = 0;
    Extended EF = 0;     // the last midpoint evaluated [J]
    TCharges charges;    // at EF
    int steps = 0;       // midpoints walked
    int evaluations = 0; // charge evaluations made (search included)
};

// The bisection as the model defines it: every midpoint evaluated, until the
// charges agree within the tolerance or the bracket cannot be halved.
TBisectionEnd PlainBisection(const TChargeBalance& balance);
// The same between two other levels [J]: beyond the band edges, under
// Fermi–Dirac statistics.
TBisectionEnd PlainBisection(const TChargeBalance& balance, Extended from, Extended to);

// Levels whose outcome is known, each with an imbalance above the tolerance:
// every level below `low` is also below the neutral point, every level above
// `high` also at or above it, and none of them can end the search.
class TKnownOutcomes {
public:
    // Records an evaluated level; false when it contradicts what is known
    // (then the walk cannot be trusted and the plain path must run).
    bool Record(Extended EF, const TCharges& charges);

    bool haveLow = false, haveHigh = false;
    Extended low = 0, high = 0;
    TCharges atLow, atHigh; // the charges there

    // The charges at a level evaluated before, if any.
    const TCharges* Find(Extended EF) const;
    int evaluations = 0;

private:
    struct Evaluated {
        Extended EF;
        TCharges charges;
    };
    std::array<Evaluated, 24> m_seen {};
    int m_seenCount = 0;
};

// Charges at EF, from `known` when that level was evaluated already.
TCharges ChargesThrough(const TChargeBalance& balance, TKnownOutcomes& known, Extended EF);

// The plain bisection's walk, evaluating only the midpoints that `known` does
// not decide. None when an evaluation contradicts `known` or gives no number.
std::optional<TBisectionEnd> ReplayBisection(const TChargeBalance& balance, TKnownOutcomes known);

} // namespace mireval
