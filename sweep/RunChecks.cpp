#include "sweep/RunChecks.h"

#include "sweep/InputChecks.h"

namespace mireval {

RunCheckOutcome CheckRun(const TCarrierParams& params)
{
    RunCheckOutcome outcome;
    outcome.askAboutFineStep = params.TStep < 1;
    if (params.TStart >= params.TEnd)
        outcome.rangeNotice = std::string(kReversedRangeNotice);
    if (params.TStart > 1000 || params.TEnd > 1000)
        outcome.refusal = std::string(kAbove1000KNotice);
    else if (!(params.TStart > 0) || !(params.TEnd > 0))
        outcome.refusal = std::string(kNonPositiveTemperatureNotice);
    else if (const auto problem = FindNegativeImpurityInput(params))
        outcome.refusal = problem->message;
    return outcome;
}

} // namespace mireval
