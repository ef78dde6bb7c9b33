#include "sweep/RegimeAnalysis.h"

#include "engine/BandModel.h"
#include "engine/NumberText.h"
#include "engine/PhysicalConstants.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <gsl/gsl_fit.h>

namespace mireval {

using namespace constants;

namespace {

constexpr double kHalfIonised = 0.5;
constexpr double kFrozenShare = 0.1;    // of the net doping still free: the freeze-out range
constexpr double kIntrinsicFactor = 10; // ni above this many times the net doping: the intrinsic range
constexpr int kFewestFitPoints = 3;
constexpr int kSignificantDigits = 4;
constexpr int kErrorDigits = 2;
// A crossing temperature is found to this share of itself, far below the
// four digits it is printed with.
constexpr double kCrossingResolution = 1e-9;
constexpr int kMostCrossingSteps = 100;
// The saturation range: the majority carriers within this share of the net doping.
constexpr double kSaturationBand = 0.1;

// Where solved(T) reaches `level` between `low` and `high`, solved(low) being
// on the side `belowAtLow` says.
template <typename Solved> double solvedCrossing(double low, double high, double level, bool belowAtLow, Solved solved)
{
    for (int step = 0; step < kMostCrossingSteps && high - low > kCrossingResolution * high; ++step) {
        const double middle = low + (high - low) / 2;
        const double at = solved(middle);
        if (at == level)
            return middle;
        ((at < level) == belowAtLow ? low : high) = middle;
    }
    return low + (high - low) / 2;
}

// The first temperature from below at which value(T) reaches `level`: a
// point exactly on it, or, between the two points on either side of it, the
// temperature where the model solved again (`solved`) gives `level` — found
// by bisection in T, so that it is right whatever the sweep's step. Samples
// without a value are passed over.
template <typename Value, typename Solved>
std::optional<double> firstCrossing(
    const std::vector<const TRegimeSample*>& sorted, double level, Value value, Solved solved)
{
    const TRegimeSample* previous = nullptr;
    std::optional<double> previousValue;
    for (const TRegimeSample* sample : sorted) {
        const std::optional<double> current = value(*sample);
        if (!current || std::isnan(*current))
            continue;
        if (*current == level)
            return sample->T;
        if (previousValue && (*previousValue < level) != (*current < level))
            return solvedCrossing(previous->T, sample->T, level, *previousValue < level, solved);
        previous = sample;
        previousValue = current;
    }
    return std::nullopt;
}

// The least-squares line through (1/T, y) as an activation energy; none with
// fewer than three temperatures.
std::optional<TArrheniusFit> fitArrhenius(const std::vector<double>& T, const std::vector<double>& y)
{
    int temperatures = 0;
    for (std::size_t i = 0; i < T.size(); ++i) {
        if (i == 0 || T[i] != T[i - 1])
            ++temperatures;
    }
    if (temperatures < kFewestFitPoints)
        return std::nullopt;

    std::vector<double> x(T.size());
    std::transform(T.begin(), T.end(), x.begin(), [](double t) { return 1 / t; });
    double intercept = 0, slope = 0, cov00 = 0, cov01 = 0, cov11 = 0, sumsq = 0;
    gsl_fit_linear(x.data(), 1, y.data(), 1, x.size(), &intercept, &slope, &cov00, &cov01, &cov11, &sumsq);
    if (!std::isfinite(slope) || !std::isfinite(cov11))
        return std::nullopt;

    TArrheniusFit fit;
    fit.energy = -kBoltzmann * slope / kElementaryCharge;
    fit.standardError = kBoltzmann * std::sqrt(cov11) / kElementaryCharge;
    fit.TLow = T.front();
    fit.THigh = T.back();
    fit.points = static_cast<int>(T.size());
    return fit;
}

// The fit over the samples `inRange` picks, of ln(carriers · T^power);
// `rangePoints` counts every sample in the range, resolved or not.
template <typename InRange>
std::optional<TArrheniusFit> fitOver(
    const std::vector<const TRegimeSample*>& sorted, bool pType, double power, int& rangePoints, InRange inRange)
{
    std::vector<double> T, y;
    rangePoints = 0;
    for (const TRegimeSample* sample : sorted) {
        const double carriers = pType ? sample->p : sample->n;
        if (!inRange(*sample, carriers))
            continue;
        ++rangePoints;
        if (!(carriers >= kResolvedCarriers) || !std::isfinite(carriers))
            continue;
        T.push_back(sample->T);
        y.push_back(std::log(carriers) + power * std::log(sample->T));
    }
    return fitArrhenius(T, y);
}

// The model solved again at any temperature, as the sweep solved it.
struct SolvedAgain {
    const TCarrierParams& params;
    CarrierStatistics statistics;

    TBandState Band(double T) const
    {
        return EvaluateBandModel(T, params.Host, params.dED, params.dEA, params.dED2, params.dEA2);
    }
    TSweepPoint Point(const TBandState& band) const
    {
        return SolveNeutrality(band, params.ND, params.NA, params.ND2, params.NA2, nullptr, statistics);
    }
    TPointDetails Details(double T) const
    {
        const TBandState band = Band(T);
        return DerivePointDetails(band, Point(band), params.ND, params.NA, params.ND2, params.NA2, statistics);
    }
};

// Every species of its own, between the sweep's coldest and hottest points.
void findSpeciesFreezeOuts(
    const SolvedAgain& model, const std::vector<const TRegimeSample*>& sorted, TRegimeAnalysis& analysis)
{
    const TCarrierParams& params = model.params;
    const double densities[kSpeciesCount] = { params.ND, params.NA, params.ND2, params.NA2 };
    const double coldest = sorted.front()->T, hottest = sorted.back()->T;
    for (std::size_t s = 0; s < kSpeciesCount; ++s) {
        if (densities[s] == 0)
            continue;
        const auto share = [&](double T) { return model.Details(T).ionised[s].value_or(std::nan("")); };
        const double cold = share(coldest), hot = share(hottest);
        if ((cold < kHalfIonised) != (hot < kHalfIonised) && !std::isnan(cold) && !std::isnan(hot))
            analysis.speciesFreezeOutT[s] = solvedCrossing(coldest, hottest, kHalfIonised, cold < kHalfIonised, share);
    }
}

// Saturation: the majority carriers within ±10 % of the net doping.
void findSaturation(const SolvedAgain& model, const std::vector<const TRegimeSample*>& sorted, double netDoping,
    TRegimeAnalysis& analysis)
{
    const bool pType = analysis.pType;
    const auto carriersShare = [&](const TRegimeSample& sample) -> std::optional<double> {
        return (pType ? sample.p : sample.n) / netDoping;
    };
    const auto solvedShare = [&](double T) {
        const TSweepPoint point = model.Point(model.Band(T));
        return static_cast<double>(PerCubicCentimetre(pType ? point.p : point.n)) / netDoping;
    };
    const auto saturated = [&](const TRegimeSample* sample) {
        const double share = *carriersShare(*sample);
        return share >= 1 - kSaturationBand && share <= 1 + kSaturationBand;
    };
    analysis.saturationStartT = firstCrossing(sorted, 1 - kSaturationBand, carriersShare, solvedShare);
    analysis.saturationEndT = firstCrossing(sorted, 1 + kSaturationBand, carriersShare, solvedShare);
    analysis.saturatedAtStart = saturated(sorted.front());
    analysis.saturatedAtEnd = saturated(sorted.back());
}

} // namespace

ImpuritySpecies MajoritySpecies(const TCarrierParams& params)
{
    const double net = (params.ND + params.ND2) - (params.NA + params.NA2);
    if (net < 0)
        return params.NA >= params.NA2 ? kAcceptor1 : kAcceptor2;
    return params.ND >= params.ND2 ? kDonor1 : kDonor2;
}

TRegimeSample RegimeSampleOf(const TSweepPoint& point, const TPointDetails& details, ImpuritySpecies majority)
{
    const std::optional<double>& ionised = details.ionised[static_cast<std::size_t>(majority)];
    return { point.T, static_cast<double>(PerCubicCentimetre(point.n)),
        static_cast<double>(PerCubicCentimetre(point.p)), details.ni,
        ionised ? *ionised : std::numeric_limits<double>::quiet_NaN() };
}

TRegimeAnalysis AnalyseRegimes(
    const std::vector<TRegimeSample>& samples, const TCarrierParams& params, CarrierStatistics statistics)
{
    const SolvedAgain model { params, statistics };
    const ImpuritySpecies majority = MajoritySpecies(params);

    // Sums first, so that equal totals of donors and acceptors cancel exactly.
    const double net = (params.ND + params.ND2) - (params.NA + params.NA2);
    const double netDoping = std::fabs(net);

    TRegimeAnalysis analysis;
    analysis.doped = net != 0 && !std::isnan(net);
    analysis.pType = net < 0;

    std::vector<const TRegimeSample*> sorted;
    for (const TRegimeSample& sample : samples) {
        if (sample.T > 0 && std::isfinite(sample.T))
            sorted.push_back(&sample);
    }
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) { return a->T < b->T; });
    if (sorted.empty())
        return analysis;

    if (!analysis.doped) {
        analysis.intrinsicThroughout = true;
        analysis.intrinsicFit = fitOver(
            sorted, false, -1.5, analysis.intrinsicRangePoints, [](const TRegimeSample&, double) { return true; });
        return analysis;
    }

    analysis.freezeOutT = firstCrossing(
        sorted, kHalfIonised,
        [](const TRegimeSample& sample) -> std::optional<double> { return sample.majorityIonised; },
        [&](double T) { return model.Details(T).ionised[majority].value_or(std::nan("")); });

    analysis.intrinsicThroughout = std::all_of(
        sorted.begin(), sorted.end(), [netDoping](const TRegimeSample* sample) { return sample->ni > netDoping; });
    if (!analysis.intrinsicThroughout)
        analysis.intrinsicOnsetT = firstCrossing(
            sorted, netDoping, [](const TRegimeSample& sample) -> std::optional<double> { return sample.ni; },
            [&](double T) { return model.Details(T).ni; });

    findSpeciesFreezeOuts(model, sorted, analysis);
    findSaturation(model, sorted, netDoping, analysis);

    analysis.freezeOutFit = fitOver(sorted, analysis.pType, 0, analysis.freezeOutRangePoints,
        [netDoping](const TRegimeSample&, double carriers) { return carriers < kFrozenShare * netDoping; });
    analysis.intrinsicFit = fitOver(sorted, analysis.pType, -1.5, analysis.intrinsicRangePoints,
        [netDoping](const TRegimeSample& sample, double) { return sample.ni > kIntrinsicFactor * netDoping; });
    return analysis;
}

namespace {

std::string number(double value, int digits = kSignificantDigits)
{
    return GeneralText(value, digits, '.');
}

std::string kelvin(double T)
{
    return number(T) + " K";
}

// A fit, or why there is none; points of the range left out for too few
// carriers are counted.
std::string fitText(const std::optional<TArrheniusFit>& fit, int rangePoints)
{
    const std::string resolved = number(kResolvedCarriers) + " cm^-3";
    if (!fit && rangePoints == 0)
        return "到達せず";
    if (!fit)
        return "求まらず (領域内の " + std::to_string(rangePoints) + " 点のうち、キャリアが " + resolved
            + " 以上の点が3点未満)";
    std::string text = number(fit->energy) + " eV ± " + number(fit->standardError, kErrorDigits) + " eV ("
        + kelvin(fit->TLow) + " 〜 " + kelvin(fit->THigh) + ", " + std::to_string(fit->points) + " 点";
    if (rangePoints > fit->points)
        text += "; キャリアが " + resolved + " 未満の " + std::to_string(rangePoints - fit->points) + " 点を除く";
    return text + ")";
}

std::string saturationText(const TRegimeAnalysis& analysis)
{
    const auto& start = analysis.saturationStartT;
    const auto& end = analysis.saturationEndT;
    if (analysis.saturatedAtStart && analysis.saturatedAtEnd && !start && !end)
        return "掃引の全域";
    const std::string from = start ? kelvin(*start) : analysis.saturatedAtStart ? "掃引の始まり" : "";
    const std::string to = end ? kelvin(*end) : analysis.saturatedAtEnd ? "掃引の終わり" : "";
    if (from.empty() && to.empty())
        return "到達せず";
    return (from.empty() ? "掃引の始まり" : from) + " 〜 " + (to.empty() ? "掃引の終わり" : to);
}

} // namespace

std::string RegimeSummaryText(const TRegimeAnalysis& analysis)
{
    const std::string notReached = "到達せず";
    const std::string undoped = "ドーピングなし";
    const std::string carrier = analysis.pType ? "p" : "n";

    std::string freezeOut = analysis.freezeOutT ? kelvin(*analysis.freezeOutT) : notReached;
    std::string onset = analysis.intrinsicOnsetT ? kelvin(*analysis.intrinsicOnsetT) : notReached;
    if (analysis.intrinsicThroughout)
        onset = "掃引の全域で真性";
    std::string saturation = saturationText(analysis);
    std::string freezeOutFit = fitText(analysis.freezeOutFit, analysis.freezeOutRangePoints);
    if (!analysis.doped)
        freezeOut = saturation = freezeOutFit = undoped;

    std::string text = "領域解析\n";
    text += "凍結温度 (多数不純物の50 %がイオン化): " + freezeOut + '\n';
    // Each species of its own, when there is more than one.
    const char* const names[kSpeciesCount] = { "ND", "NA", "ND2", "NA2" };
    const auto present = std::count_if(analysis.speciesFreezeOutT.begin(), analysis.speciesFreezeOutT.end(),
        [](const std::optional<double>& T) { return T.has_value(); });
    for (std::size_t s = 0; s < kSpeciesCount && analysis.doped && present > 1; ++s) {
        if (analysis.speciesFreezeOutT[s])
            text += std::string("凍結温度 ") + names[s] + " (50 %がイオン化): " + kelvin(*analysis.speciesFreezeOutT[s])
                + '\n';
    }
    text += "真性領域の始まり (ni = |ND+ND2−NA−NA2|): " + onset + '\n';
    text += "飽和領域 (" + carrier + " が正味のドープ密度の ±10 % 以内): " + saturation + '\n';
    text += "活性化エネルギー (凍結領域, ln " + carrier + " 対 1/T): " + freezeOutFit + '\n';
    text += "活性化エネルギー (真性領域, ln(" + carrier
        + "·T^-3/2) 対 1/T): " + fitText(analysis.intrinsicFit, analysis.intrinsicRangePoints) + '\n';
    return text;
}

} // namespace mireval
