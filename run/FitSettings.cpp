#include "run/FitSettings.h"

#include "run/RunOptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>
#include <variant>

namespace mireval {

std::string AddFitFile(const std::string& path, FitOptions& fit)
{
    if (path.empty())
        return "--fit: ファイル名がありません";
    if (fit.dataPath.empty())
        fit.dataPath = path;
    else
        fit.moreFiles.push_back({ path, std::nullopt });
    return {};
}

std::string ApplyFitQuantity(const std::string& key, FitOptions& fit)
{
    const std::optional<MeasuredQuantity> quantity = MeasuredQuantityOf(key);
    if (!quantity)
        return "--fit-quantity: " + QuotedOptionValue(key)
            + " は測定データの量ではありません (n, p, RH, rho, sigma, UH)";
    std::optional<MeasuredQuantity>& target = fit.moreFiles.empty() ? fit.quantity : fit.moreFiles.back().quantity;
    if (target)
        return "--fit-quantity: " + QuotedOptionValue(key) + ": --fit のファイルごとに1回にしてください";
    target = quantity;
    return {};
}

std::string ApplyHallSetup(const std::string& text, FitOptions& fit)
{
    std::array<std::string, 3> texts;
    std::array<double, 3> values {};
    std::size_t start = 0;
    for (std::size_t k = 0; k < 3; ++k) {
        const std::size_t comma = k < 2 ? text.find(',', start) : text.size();
        if (comma == std::string::npos || (k == 2 && text.find(',', start) != std::string::npos))
            return "--hall-setup: " + QuotedOptionValue(text)
                + " は I_mA,B_mT,d_mm の形ではありません (例: --hall-setup 30,250,1)";
        texts[k] = text.substr(start, comma - start);
        const auto [end, error] = std::from_chars(texts[k].data(), texts[k].data() + texts[k].size(), values[k]);
        if (error != std::errc() || end != texts[k].data() + texts[k].size() || texts[k].empty())
            values[k] = std::nan("");
        start = comma + 1;
    }
    return ApplyHallSetupValues(values, texts, fit);
}

std::string ApplyHallSetupValues(
    const std::array<double, 3>& values, const std::array<std::string, 3>& texts, FitOptions& fit)
{
    constexpr std::array<const char*, 3> kNames { "電流 I [mA]", "磁場 B [mT]", "厚さ d [mm]" };
    for (std::size_t k = 0; k < 3; ++k) {
        if (!(values[k] > 0) || !std::isfinite(values[k]))
            return "--hall-setup: " + std::string(kNames[k]) + " " + QuotedOptionValue(texts[k])
                + " は0より大きい有限の数ではありません";
    }
    fit.hallSetup = THallSetup { values[0], values[1], values[2] };
    return {};
}

std::vector<FitFileChoice> FitFiles(const FitOptions& fit)
{
    std::vector<FitFileChoice> files { { fit.dataPath, fit.quantity } };
    files.insert(files.end(), fit.moreFiles.begin(), fit.moreFiles.end());
    return files;
}

TMeasuredReadOptions FitReadOptions(const FitOptions& fit, std::size_t index)
{
    const std::vector<FitFileChoice> files = FitFiles(fit);
    TMeasuredReadOptions options;
    options.quantity = files[index].quantity.value_or(MeasuredQuantity::Electrons);
    options.hallFactor = fit.hallFactor;
    options.celsius = fit.celsius;
    options.hallSetup = fit.hallSetup;
    return options;
}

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
                + " はフィットできる値ではありません (ND, dED, NA, dEA, ND2, dED2, NA2, dEA2, Eg0, Alpha, Beta, "
                  "MeRatio, MhRatio, mun300, mup300, mun_exp, mup_exp)";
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

namespace {

constexpr const char* kRangeOption = "--fit-range: ";

// One side of --fit-range: empty for no bound, else a number. Returns what is wrong, or "".
std::string readBound(const std::string& text, std::optional<double>& bound)
{
    bound.reset();
    if (text.empty())
        return {};
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return kRangeOption + QuotedOptionValue(text) + " は数値ではありません";
    bound = value;
    return {};
}

} // namespace

std::string ApplyFitRange(const std::string& text, FitOptions& fit)
{
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos || text.find(',', comma + 1) != std::string::npos)
        return kRangeOption + QuotedOptionValue(text)
            + " は TMIN,TMAX の形ではありません (例: --fit-range 100,300、下限だけなら 100,)";
    const std::string minText = text.substr(0, comma), maxText = text.substr(comma + 1);
    std::optional<double> min, max;
    for (const std::string& problem : { readBound(minText, min), readBound(maxText, max) }) {
        if (!problem.empty())
            return problem;
    }
    return ApplyFitRangeBounds(min, minText, max, maxText, fit);
}

std::string ApplyFitRangeBounds(std::optional<double> min, const std::string& minText, std::optional<double> max,
    const std::string& maxText, FitOptions& fit)
{
    if (!min && !max)
        return std::string(kRangeOption) + "温度の範囲がありません (例: --fit-range 100,300)";
    for (const auto& [bound, text] : { std::pair(min, minText), std::pair(max, maxText) }) {
        if (bound && !std::isfinite(*bound))
            return kRangeOption + QuotedOptionValue(text) + " は有限の数ではありません";
        if (bound && *bound < 0)
            return kRangeOption + QuotedOptionValue(text) + " は0以上の数ではありません";
    }
    if (min && max && *min > *max)
        return kRangeOption + QuotedOptionValue(minText) + " が " + QuotedOptionValue(maxText)
            + " より大きくなっています (下限,上限 の順)";
    fit.range = { min, max };
    return {};
}

std::string ApplyFitWeights(const std::string& weights, FitOptions& fit)
{
    if (weights == "auto")
        fit.weighting = FitWeighting::Auto;
    else if (weights == "errors")
        fit.weighting = FitWeighting::Errors;
    else if (weights == "equal")
        fit.weighting = FitWeighting::Equal;
    else
        return "--fit-weights: " + QuotedOptionValue(weights) + " は重みの付け方ではありません (auto, errors, equal)";
    return {};
}

namespace {

// The fit's own options that `fit` shows were given, for a message; all
// of them when none shows.
std::string givenFitOptions(const FitOptions& fit)
{
    const std::pair<bool, const char*> options[] = {
        { !fit.free.empty(), "--free" },
        { fit.holes.has_value(), "--fit-carrier" },
        { fit.range.Bounded(), "--fit-range" },
        { fit.weighting != FitWeighting::Auto, "--fit-weights" },
        { fit.quantity.has_value(), "--fit-quantity" },
        { fit.hallSetup.has_value(), "--hall-setup" },
        { fit.celsius, "--celsius" },
    };
    std::string given, all;
    for (const auto& [shown, name] : options) {
        if (shown)
            given += (given.empty() ? "" : ", ") + std::string(name);
        all += (all.empty() ? "" : ", ") + std::string(name);
    }
    return given.empty() ? all : given;
}

} // namespace

std::string MissingFitChoice(const FitOptions& fit)
{
    if (fit.dataPath.empty())
        return givenFitOptions(fit) + ": 測定データを --fit で指定してください";
    if (fit.free.empty())
        return "--fit: フィットする値を --free で指定してください (例: --free ND,dED)";
    for (const FitFileChoice& file : FitFiles(fit)) {
        if (file.quantity == MeasuredQuantity::HallVoltage && !fit.hallSetup)
            return "--fit-quantity: UH には --hall-setup I_mA,B_mT,d_mm (電流 mA、磁場 mT、厚さ mm) が要ります";
    }
    return {};
}

namespace {

// Whether the fit needs the request's mobility model.
bool needsMobilityModel(const FitOptions& fit)
{
    const std::vector<FitFileChoice> files = FitFiles(fit);
    return std::any_of(fit.free.begin(), fit.free.end(), IsFitMobility)
        || std::any_of(files.begin(), files.end(),
            [](const FitFileChoice& file) { return file.quantity && NeedsMobilities(*file.quantity); });
}

} // namespace

std::string FitModelProblem(const RunRequest& request, const FitOptions& fit)
{
    if (needsMobilityModel(fit)) {
        const std::variant<TMobilityModel, std::string> model = MobilityModelOf(request);
        if (const auto* problem = std::get_if<std::string>(&model))
            return *problem;
    }
    if (request.hostModel != HostModel::Measured)
        return {};
    for (const FitParameter free : fit.free) {
        if (IsFitHost(free))
            return "--free: " + QuotedOptionValue(FitParameterKey(free))
                + " は --host-model measured ではフィットできません (measured は試料の表の測定に基づくバンドを使い、"
                  "試料の値を読みません。--host-model standard にしてください)";
    }
    return {};
}

FitPointsCheck CheckFitPoints(const FitOptions& fit, const std::vector<TMeasuredPoint>& points)
{
    FitPointsCheck check;
    check.needed = fit.free.size() + 1;
    check.inside = static_cast<std::size_t>(
        std::count_if(points.begin(), points.end(), [&](const TMeasuredPoint& p) { return fit.range.Holds(p.T); }));
    if (check.inside < check.needed) {
        check.problem = fit.range.Bounded() ? FitPointsCheck::Problem::TooFewInRange : FitPointsCheck::Problem::TooFew;
        return check;
    }
    if (fit.weighting != FitWeighting::Errors)
        return check;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (fit.range.Holds(points[i].T) && !points[i].uncertainty) {
            check.problem = FitPointsCheck::Problem::NoUncertainty;
            check.point = i + 1;
            break;
        }
    }
    return check;
}

FitPointsCheck CheckFitPoints(const FitOptions& fit, const std::vector<std::vector<TMeasuredPoint>>& files)
{
    std::vector<TMeasuredPoint> all;
    for (const std::vector<TMeasuredPoint>& points : files)
        all.insert(all.end(), points.begin(), points.end());
    return CheckFitPoints(fit, all);
}

std::string FitPointsRefusalText(const FitPointsCheck& check)
{
    switch (check.problem) {
    case FitPointsCheck::Problem::None:
        break;
    case FitPointsCheck::Problem::TooFew:
        return "点の数 (" + std::to_string(check.inside) + ") が自由な値の数より多くありません";
    case FitPointsCheck::Problem::TooFewInRange:
        return std::string(kRangeOption) + "範囲の中の点は " + std::to_string(check.inside) + " 点です (フィットには "
            + std::to_string(check.needed) + " 点以上が要ります)";
    case FitPointsCheck::Problem::NoUncertainty:
        return "--fit-weights: errors: " + std::to_string(check.point)
            + " 番目の点に不確かさがありません (不確かさで重み付けするには、すべての点に要ります)";
    }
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
    fitRequest.pointsGiven = static_cast<int>(points.size());
    std::erase_if(points, [&](const TMeasuredPoint& point) { return !fit.range.Holds(point.T); });
    fitRequest.data = std::move(points);
    fitRequest.range = fit.range;
    fitRequest.weighting = fit.weighting;
    fitRequest.jobs = JobsOf(request);
    return fitRequest;
}

TFitRequest FitRequestFor(
    const RunRequest& request, const FitOptions& fit, std::vector<std::vector<TMeasuredPoint>> files)
{
    const std::vector<FitFileChoice> choices = FitFiles(fit);
    if (files.size() == 1 && (!choices[0].quantity || IsMeasuredDensity(*choices[0].quantity))) {
        FitOptions one = fit;
        if (choices[0].quantity)
            one.holes = choices[0].quantity == MeasuredQuantity::Holes;
        return FitRequestFor(request, one, std::move(files[0]));
    }
    TFitRequest fitRequest = FitRequestFor(request, fit, std::vector<TMeasuredPoint>());
    const bool holes = fitRequest.holes;
    for (std::size_t k = 0; k < files.size() && k < choices.size(); ++k) {
        TFitDataSet set;
        set.quantity = choices[k].quantity.value_or(holes ? MeasuredQuantity::Holes : MeasuredQuantity::Electrons);
        set.pointsGiven = static_cast<int>(files[k].size());
        std::erase_if(files[k], [&](const TMeasuredPoint& point) { return !fit.range.Holds(point.T); });
        set.data = std::move(files[k]);
        set.range = fit.range;
        set.weighting = fit.weighting;
        set.name = choices[k].path;
        fitRequest.sets.push_back(std::move(set));
    }
    const std::variant<TMobilityModel, std::string> model = MobilityModelOf(request);
    if (const auto* mobility = std::get_if<TMobilityModel>(&model))
        fitRequest.mobility = *mobility;
    fitRequest.hallFactor = request.hallFactor != 1 ? request.hallFactor : fit.hallFactor;
    return fitRequest;
}

} // namespace mireval
