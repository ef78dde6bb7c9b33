#include "sweep/ConductionVerdict.h"

#include "engine/NumberText.h"
#include "engine/PhysicalConstants.h"
#include "sweep/ResultTable.h"

#include <algorithm>
#include <cmath>

namespace mireval {

namespace {

// Whether the table would show n and p as the same number. Two values that
// round to the same eight digits differ by less than 1e-6 of the larger,
// so the texts are only formed for such close pairs.
bool sameInTable(double n, double p)
{
    if (n == p)
        return true;
    if (!(std::fabs(n - p) < 1e-6 * std::max(std::fabs(n), std::fabs(p))))
        return false;
    return TableExponentText(PerCubicCentimetre(n)) == TableExponentText(PerCubicCentimetre(p));
}

// A donor and an acceptor of equal density compensate each other; two
// densities of 0 are a species that is not there.
bool compensatingPair(double donors, double acceptors)
{
    return donors == acceptors && donors != 0;
}

} // namespace

std::optional<std::string_view> ConductionVerdict(
    double n, double p, int dopingMode, double ND, double NA, double ND2, double NA2)
{
    std::optional<std::string_view> verdict;
    if (n > p)
        verdict = kVerdictNType;
    if (n < p)
        verdict = kVerdictPType;
    if ((n != 0 || p != 0) && sameInTable(n, p))
        verdict = kVerdictIntrinsic;
    if (dopingMode == 2 && ND == NA)
        verdict = kVerdictIntrinsic;
    if (dopingMode == 3
        && (compensatingPair(ND, NA) || compensatingPair(ND2, NA) || compensatingPair(ND, NA2)
            || compensatingPair(ND2, NA2)))
        verdict = kVerdictIntrinsic;
    if (ND == 0 && NA == 0 && ND2 == 0 && NA2 == 0)
        verdict = kVerdictIntrinsic;
    return verdict;
}

} // namespace mireval
