#include "run/WindowRunChecks.h"

#include "run/RequestCheck.h"

#include <algorithm>

namespace mireval {

namespace {

std::string windowText(const RequestProblem& problem)
{
    switch (problem.kind) {
    case RequestProblemKind::AboveHighestTemperature:
        return std::string(kAbove1000KNotice);
    case RequestProblemKind::NonPositiveTemperature:
        return std::string(kNonPositiveTemperatureNotice);
    case RequestProblemKind::StartPointOnly:
    case RequestProblemKind::ReversedRange:
        return std::string(kReversedRangeNotice);
    case RequestProblemKind::NonPositiveStep:
    case RequestProblemKind::WalksToZero:
        return std::string(kNonPositiveStepNotice);
    case RequestProblemKind::StillStep:
        return std::string(kStillStepNotice);
    case RequestProblemKind::TooManyPoints:
        return std::string(kTooManyPointsNotice);
    case RequestProblemKind::NegativeImpurity:
    case RequestProblemKind::GaplessTemperature:
        break;
    }
    return NegativeImpurityText(problem.fields.front());
}

bool isStepProblem(const RequestProblem& problem)
{
    return problem.kind == RequestProblemKind::NonPositiveStep || problem.kind == RequestProblemKind::StillStep
        || problem.kind == RequestProblemKind::TooManyPoints;
}

} // namespace

RunCheckOutcome CheckRun(const TCarrierParams& params)
{
    RunRequest request;
    request.params = params;
    const std::vector<RequestProblem> problems = CheckRequest(request, kWindowLimits);
    RunCheckOutcome outcome;
    for (const RequestProblem& problem : problems) {
        if (!problem.refuses && !outcome.rangeNotice)
            outcome.rangeNotice = windowText(problem);
    }
    if (const auto refusal = FirstRefusal(problems)) {
        outcome.refusal = windowText(*refusal);
        outcome.refusedField = refusal->fields.front();
    }
    outcome.askAboutFineStep = params.TStep < 1 && std::none_of(problems.begin(), problems.end(), isStepProblem);
    return outcome;
}

} // namespace mireval
