#include "sweep/ConductionVerdict.h"

namespace mireval {

std::optional<std::string_view> ConductionVerdict(
    double n, double p, int dopingMode, double ND, double NA, double ND2, double NA2)
{
    std::optional<std::string_view> verdict;
    if (n > p)
        verdict = kVerdictNType;
    if (n < p)
        verdict = kVerdictPType;
    if (dopingMode == 2 && ND == NA)
        verdict = kVerdictIntrinsic;
    if (dopingMode == 3 && (ND == NA || ND2 == NA || ND == NA2 || ND2 == NA2))
        verdict = kVerdictIntrinsic;
    return verdict;
}

} // namespace mireval
