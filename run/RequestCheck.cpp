#include "run/RequestCheck.h"

#include "engine/BandModel.h"

#include <algorithm>
#include <cmath>

namespace mireval {

namespace {

using Kind = RequestProblemKind;

RequestProblem problem(Kind kind, std::vector<InputField> fields, bool refuses = true)
{
    return { kind, std::move(fields), refuses, std::nullopt };
}

constexpr std::array kImpurityFields { InputField::ND, InputField::dED, InputField::NA, InputField::dEA,
    InputField::ND2, InputField::dED2, InputField::NA2, InputField::dEA2 };

void temperatureProblems(const TCarrierParams& p, const RunLimits& limits, std::vector<RequestProblem>& problems)
{
    if (limits.highestTemperature && (p.TStart > *limits.highestTemperature || p.TEnd > *limits.highestTemperature))
        problems.push_back(problem(Kind::AboveHighestTemperature,
            { p.TStart > *limits.highestTemperature ? InputField::TStart : InputField::TEnd }));
    if (!(p.TStart > 0))
        problems.push_back(problem(Kind::NonPositiveTemperature, { InputField::TStart }));
    else if (limits.startPointOnlyRuns && !(p.TEnd > 0))
        problems.push_back(problem(Kind::NonPositiveTemperature, { InputField::TEnd }));
    if (limits.startPointOnlyRuns && p.TStart >= p.TEnd)
        problems.push_back(problem(Kind::StartPointOnly, { InputField::TEnd }, false));
    else if (!limits.startPointOnlyRuns && p.TStart > p.TEnd)
        problems.push_back(problem(Kind::ReversedRange, { InputField::TStart, InputField::TEnd }));
}

// Whether a sweep would take a temperature of 0 K or below before it ends.
// With a negative step T only falls, so only the number of points bounds it;
// the loop also computes one point past the bound before it stops.
bool walksToZero(const TCarrierParams& p, std::optional<int> maxPoints)
{
    if (!(p.TStart <= p.TEnd) || p.TStep >= 0 || !maxPoints)
        return false;
    const double lastExpected = p.TStart + static_cast<double>(*maxPoints) * p.TStep;
    if (lastExpected > p.TStart * 1e-6)
        return false; // clearly above 0 K all the way
    double T = p.TStart;
    for (int point = 0; point < *maxPoints; ++point, T = T + p.TStep) {
        if (!(T > 0))
            return true;
    }
    return false;
}

std::optional<Kind> stepProblem(const RunRequest& request, const RunLimits& limits)
{
    const TCarrierParams& p = request.params;
    if (!(p.TStep > 0))
        return request.maxPoints ? std::nullopt : std::optional(Kind::NonPositiveStep);
    if (limits.startPointOnlyRuns && p.TStart >= p.TEnd)
        return std::nullopt; // the start point only
    if (!request.maxPoints && !StepMovesTemperature(p.TStart, p.TEnd, p.TStep))
        return Kind::StillStep;
    if (limits.mostPoints && std::floor((p.TEnd - p.TStart) / p.TStep) + 1 > *limits.mostPoints)
        return Kind::TooManyPoints;
    return std::nullopt;
}

// The temperatures a sweep that passed the checks before will visit: TStart
// up to TEnd, or with a step of 0 or below, down from TStart for its points.
std::pair<double, double> visitedRange(const TCarrierParams& p, std::optional<int> maxPoints)
{
    if (p.TStep > 0)
        return { p.TStart, p.TEnd };
    const double lowest = p.TStart + static_cast<double>(maxPoints.value_or(0)) * p.TStep;
    return { lowest > 0 ? lowest : p.TStart, p.TStart };
}

} // namespace

std::vector<RequestProblem> CheckRequest(const RunRequest& request, const RunLimits& limits)
{
    const TCarrierParams& p = request.params;
    std::vector<RequestProblem> problems;
    temperatureProblems(p, limits, problems);
    if (const auto step = stepProblem(request, limits))
        problems.push_back(problem(*step, { InputField::TStep }));
    if (walksToZero(p, request.maxPoints))
        problems.push_back(problem(Kind::WalksToZero, { InputField::TStep }));
    for (const InputField field : kImpurityFields) {
        if (!(FieldOf(p, field) >= 0)) {
            problems.push_back(problem(Kind::NegativeImpurity, { field }));
            break;
        }
    }
    if (limits.gapChecked && !FirstRefusal(problems)) {
        const auto [lowest, highest] = visitedRange(p, request.maxPoints);
        if (const auto gapless =
                lowest > 0 && lowest <= highest ? FirstGaplessTemperature(p.Host, lowest, highest) : std::nullopt)
            problems.push_back({ Kind::GaplessTemperature, { InputField::Eg0 }, true, gapless });
    }
    return problems;
}

std::optional<RequestProblem> FirstRefusal(const std::vector<RequestProblem>& problems)
{
    const auto first =
        std::find_if(problems.begin(), problems.end(), [](const RequestProblem& p) { return p.refuses; });
    return first == problems.end() ? std::nullopt : std::optional(*first);
}

bool StepMovesTemperature(double TStart, double TEnd, double TStep)
{
    // The spacing of doubles only grows with T, so the highest temperatures
    // decide. The one just below TEnd is checked too: a step of exactly half
    // the spacing rounds to the even neighbour, which may be T itself.
    const auto moves = [TStep](double T) { return T + TStep != T; };
    const double belowEnd = std::nextafter(TEnd, 0.0);
    return moves(TStart) && moves(TEnd) && moves(belowEnd);
}

std::string NegativeImpurityText(InputField field)
{
    return std::string(FieldCaption(field)) + "は0以上にしてください";
}

} // namespace mireval
