#include "run/FitSettings.h"

#include "run/RunOptions.h"

#include <algorithm>
#include <cmath>

namespace mireval {

std::string ApplyFreeKeys(const std::string& list, FitOptions& fit)
{
    fit.free.clear();
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const std::string key = list.substr(start, comma - start);
        const auto known = std::find(kFitParameterKeys.begin(), kFitParameterKeys.end(), key);
        if (known == kFitParameterKeys.end())
            return "--free: " + QuotedOptionValue(key)
                + " はフィットできる値ではありません (ND, dED, NA, dEA, ND2, dED2, NA2, dEA2)";
        const auto parameter = static_cast<FitParameter>(known - kFitParameterKeys.begin());
        if (std::find(fit.free.begin(), fit.free.end(), parameter) != fit.free.end())
            return "--free: " + QuotedOptionValue(key) + " が2回あります";
        fit.free.push_back(parameter);
        start = comma + 1;
    }
    return {};
}

std::string ApplyFitCarrier(const std::string& carrier, FitOptions& fit)
{
    if (carrier != "n" && carrier != "p")
        return "--fit-carrier: " + QuotedOptionValue(carrier) + " はキャリアではありません (n, p)";
    fit.holes = carrier == "p";
    return {};
}

std::string ApplyHallFactor(double factor, const std::string& text, FitOptions& fit)
{
    if (!(factor > 0) || !std::isfinite(factor))
        return "--hall-factor: " + QuotedOptionValue(text) + " は0より大きい数ではありません";
    fit.hallFactor = factor;
    return {};
}

std::string MissingFitChoice(const FitOptions& fit)
{
    if (fit.dataPath.empty())
        return "--free, --fit-carrier, --hall-factor: 測定データを --fit で指定してください";
    if (fit.free.empty())
        return "--fit: フィットする値を --free で指定してください (例: --free ND,dED)";
    return {};
}

TFitRequest FitRequestFor(const RunRequest& request, const FitOptions& fit, std::vector<TMeasuredPoint> points)
{
    const TCarrierParams& p = request.params;
    TFitRequest fitRequest;
    fitRequest.start = p;
    fitRequest.free = fit.free;
    fitRequest.statistics = request.statistics;
    fitRequest.hostModel = request.hostModel;
    // Holes when asked, or when acceptors outnumber donors in the start values.
    fitRequest.holes = fit.holes.value_or((p.NA + p.NA2) > (p.ND + p.ND2));
    fitRequest.data = std::move(points);
    return fitRequest;
}

} // namespace mireval
