#include "sweep/ResultTable.h"

#include "engine/NumberText.h"
#include "engine/PhysicalConstants.h"

#include <climits>
#include <cmath>

namespace mireval {

std::array<std::string, kResultColumnCount> ResultRowTexts(const TSweepPoint& point, char separator)
{
    return {
        TableGeneralText(point.T, separator),
        TableExponentText(PerCubicCentimetre(point.n), separator),
        TableExponentText(PerCubicCentimetre(point.p), separator),
        TableGeneralText(point.EF, separator),
        TableGeneralText(point.Eg, separator),
    };
}

int ResultRowCount(int row, double TStep)
{
    if (!(TStep < 1))
        return row + 1;
    const Extended count = std::trunc(static_cast<Extended>(row) + 1 + TStep);
    if (!(count >= 1))
        return 1;
    if (count > INT_MAX)
        return INT_MAX;
    return static_cast<int>(count);
}

} // namespace mireval
