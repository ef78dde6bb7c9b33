#include "run/RunRequest.h"

#include "engine/HostTables.h"

#include <algorithm>
#include <thread>

namespace mireval {

std::shared_ptr<TLiveChoices> LiveChoicesOf(const RunRequest& request)
{
    if (request.live)
        return request.live;
    return std::make_shared<TLiveChoices>(request.sampleIndex.value_or(-1), request.dopingMode);
}

int JobsOf(const RunRequest& request)
{
    return request.jobs > 0 ? request.jobs : static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
}

TSweepRun SweepRunOf(const RunRequest& request, bool deriveDetails, bool deriveTransport)
{
    TSweepRun run;
    run.params = request.params;
    run.options.path = request.path;
    run.options.jobs = JobsOf(request);
    run.options.statistics = request.statistics;
    run.options.hostModel = request.hostModel;
    run.options.deriveDetails = deriveDetails;
    run.options.deriveTransport = deriveDetails && deriveTransport;
    run.options.mobility = request.mobility;
    run.options.hallFactor = request.hallFactor;
    run.choices = LiveChoicesOf(request);
    return run;
}

std::variant<TMobilityModel, std::string> MobilityModelOf(const RunRequest& request)
{
    const std::optional<int> row = request.sampleIndex ? request.sampleIndex : HostRowOf(request.params.Host);
    return ResolveMobilityModel(row, request.mobility);
}

} // namespace mireval
