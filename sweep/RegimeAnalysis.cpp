#include "sweep/RegimeAnalysis.h"

#include "engine/HostBand.h"
#include "engine/HostModel.h"
#include "engine/PhysicalConstants.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace mireval {

using namespace constants;

namespace {

constexpr double kHalfIonised = 0.5;
constexpr double kFrozenShare = 0.1;    // of the net doping still free: the freeze-out range
constexpr double kIntrinsicFactor = 10; // ni above this many times the net doping: the intrinsic range
// Each freeze-out law holds where the majority carriers outnumber the
// compensating dopants, or are outnumbered by them, by this factor.
constexpr double kLawMargin = 10;
// A crossing temperature is bisected until its bracket cannot be halved in
// a double: the model solved again is smooth far below its tenth digit, so
// whatever two points the sweep's step puts around it, the same
// kCrossingDigits come out. A guard: a bracket between two temperatures
// reaches adjacent doubles in well under this many halvings.
constexpr int kMostCrossingSteps = 200;
// The most steps between fitted points that the freeze-out slope's species is
// weighed over.
constexpr std::size_t kWeighedSteps = 64;
// The saturation range: the majority carriers within this share of the net doping.
constexpr double kSaturationBand = 0.1;

// Where solved(T) reaches `level` between `low` and `high`, solved(low) being
// on the side `belowAtLow` says.
template <typename Solved> double solvedCrossing(double low, double high, double level, bool belowAtLow, Solved solved)
{
    for (int step = 0; step < kMostCrossingSteps; ++step) {
        const double middle = low + (high - low) / 2;
        if (middle <= low || middle >= high)
            break;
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

// The points `inRange` picks, as the fits read them: `carriers` of each,
// flagged and unresolved ones counted and left out.
template <typename Carriers, typename InRange>
std::vector<const TRegimeSample*> pointsOfRange(const std::vector<const TRegimeSample*>& sorted, Carriers carriers,
    InRange inRange, int& rangePoints, TLeftOutPoints& leftOut)
{
    std::vector<const TRegimeSample*> kept;
    rangePoints = 0;
    for (const TRegimeSample* sample : sorted) {
        if (!inRange(*sample))
            continue;
        ++rangePoints;
        const double read = carriers(*sample);
        if (sample->flags != 0)
            ++leftOut.flagged;
        else if (!(read >= kResolvedCarriers) || !std::isfinite(read))
            ++leftOut.unresolved;
        else
            kept.push_back(sample);
    }
    return kept;
}

// ln(carriers · T^power) against 1/T over the points given; kB that of the
// band states they were solved in.
template <typename Carriers>
std::optional<TArrheniusFit> fitOver(
    const std::vector<const TRegimeSample*>& points, Carriers carriers, double power, double kB)
{
    std::vector<double> T, y;
    for (const TRegimeSample* sample : points) {
        T.push_back(sample->T);
        y.push_back(std::log(carriers(*sample)) + power * std::log(sample->T));
    }
    return FitArrhenius(T, y, kB);
}

// The model solved again at any temperature, as the sweep solved it.
// The solver starts each bisection from the levels it found last, which the
// crossings' bisections in T keep close; its results are SolveNeutrality's.
struct SolvedAgain {
    const TCarrierParams& params;
    CarrierStatistics statistics;
    HostModel hostModel;
    mutable TNeutralitySolver solver { BisectionPath::Replay, statistics };
    THostBand hostBand { hostModel, params.Host, params };

    TBandState Band(double T) const { return hostBand.At(T); }
    TSweepPoint Point(const TBandState& band) const
    {
        return solver.Solve(band, params.ND, params.NA, params.ND2, params.NA2);
    }
    TPointDetails Details(double T) const
    {
        const TBandState band = Band(T);
        return DerivePointDetails(band, Point(band), params.ND, params.NA, params.ND2, params.NA2, statistics);
    }
    TTransport Transport(double T, const TMobilityModel& mobility) const
    {
        const TBandState band = Band(T);
        const TTransportModel model { mobility, 1 };
        return DerivePointDetails(band, Point(band), params.ND, params.NA, params.ND2, params.NA2, statistics, &model)
            .transport.value_or(TTransport {});
    }
};

// The transport quantities (r_H = 1) of the listed samples, coldest first,
// each worked out once; samples whose carriers are too few for their Fermi
// level to be resolved are left out.
struct TransportPoint {
    double T, RH, rho;
};
std::vector<TransportPoint> transportPoints(
    const std::vector<const TRegimeSample*>& sorted, const TMobilityModel& mobility)
{
    std::vector<TransportPoint> points;
    points.reserve(sorted.size());
    for (const TRegimeSample* sample : sorted) {
        if (!(sample->n + sample->p >= kResolvedCarriers))
            continue;
        // The run's own: the same model on the same n, p and impurities
        // (its r_H changes no sign), so the same ρ, and no mobility again.
        if (!std::isnan(sample->rho)) {
            points.push_back({ sample->T, static_cast<double>(sample->hallSign), sample->rho });
            continue;
        }
        const TTransport t =
            TransportOf(EvaluateMobilities(mobility, sample->T, sample->ionisedImpurities), sample->n, sample->p);
        if (std::isfinite(t.RH) && std::isfinite(t.rho))
            points.push_back({ sample->T, t.RH, t.rho });
    }
    return points;
}

// The first temperature from below where R_H changes sign: a point on 0, or
// between the two points around it, where the model solved again gives 0.
std::optional<double> hallSignChange(
    const SolvedAgain& model, const std::vector<TransportPoint>& points, const TMobilityModel& mobility)
{
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (points[i].RH == 0)
            return points[i].T;
        if (i > 0 && (points[i - 1].RH < 0) != (points[i].RH < 0))
            return solvedCrossing(points[i - 1].T, points[i].T, 0.0, points[i - 1].RH < 0,
                [&](double T) { return model.Transport(T, mobility).RH; });
    }
    return std::nullopt;
}

// The first interior maximum of ρ from below: a point above its colder
// neighbour and not below its hotter one. Between the two neighbours the
// maximum is where ρ's slope, as a central difference of the model solved
// again, changes sign: bisected like the crossings, it is found to far more
// digits than ρ's own flat top would give.
std::optional<double> resistivityPeak(
    const SolvedAgain& model, const std::vector<TransportPoint>& points, const TMobilityModel& mobility)
{
    constexpr double kSlopeStep = 1e-6; // of T, on either side
    const auto slope = [&](double T) {
        return model.Transport(T * (1 + kSlopeStep), mobility).rho
            - model.Transport(T * (1 - kSlopeStep), mobility).rho;
    };
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        if (!(points[i].rho > points[i - 1].rho && points[i].rho >= points[i + 1].rho))
            continue;
        const double low = points[i - 1].T, high = points[i + 1].T;
        if (slope(low) > 0 && slope(high) < 0)
            return solvedCrossing(low, high, 0.0, false, slope);
        return points[i].T;
    }
    return std::nullopt;
}

// Where R_H changes sign and where ρ passes its maximum.
void findTransportTurns(const SolvedAgain& model, const std::vector<const TRegimeSample*>& sorted,
    const TMobilityModel& mobility, TRegimeAnalysis& analysis)
{
    const std::vector<TransportPoint> points = transportPoints(sorted, mobility);
    analysis.hallSignChangeT = hallSignChange(model, points, mobility);
    analysis.resistivityPeakT = resistivityPeak(model, points, mobility);
}

// Every species of its own, between the sweep's coldest and hottest points;
// the majority dopant's is the freeze-out itself.
void findSpeciesFreezeOuts(
    const SolvedAgain& model, const std::vector<const TRegimeSample*>& sorted, TRegimeAnalysis& analysis)
{
    const TCarrierParams& params = model.params;
    const double densities[kSpeciesCount] = { params.ND, params.NA, params.ND2, params.NA2 };
    const double coldest = sorted.front()->T, hottest = sorted.back()->T;
    for (std::size_t s = 0; s < kSpeciesCount; ++s) {
        if (densities[s] == 0)
            continue;
        if (s == static_cast<std::size_t>(analysis.majority)) {
            analysis.speciesFreezeOutT[s] = analysis.freezeOutT; // already solved for
            continue;
        }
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

// √(n·p): ni wherever n·p = ni², however much the doping still adds.
double intrinsicCarriers(const TRegimeSample& sample)
{
    return std::sqrt(sample.n) * std::sqrt(sample.p);
}

// The intrinsic range: ni above ten times the net doping (every point without one).
void fitIntrinsic(
    const std::vector<const TRegimeSample*>& sorted, double netDoping, double kB, TRegimeAnalysis& analysis)
{
    // Both carriers must be resolved for their product to be.
    const auto fewer = [](const TRegimeSample& sample) { return std::min(sample.n, sample.p); };
    const auto inRange = [&](const TRegimeSample& sample) {
        return !analysis.doped || sample.ni > kIntrinsicFactor * netDoping;
    };
    const std::vector<const TRegimeSample*> points =
        pointsOfRange(sorted, fewer, inRange, analysis.intrinsicRangePoints, analysis.intrinsicLeftOut);
    analysis.intrinsicFit = fitOver(points, intrinsicCarriers, -1.5, kB);
}

// The majority carriers of a point [cm^-3].
double majorityCarriers(const TRegimeSample& sample, bool pType)
{
    return pType ? sample.p : sample.n;
}

// The freeze-out range: the majority carriers below a tenth of the net
// doping. Each point follows the uncompensated law, the compensated one, or
// lies between them; the law most points follow is fitted. Gives the points
// fitted.
std::vector<const TRegimeSample*> fitFreezeOut(const std::vector<const TRegimeSample*>& sorted, double netDoping,
    double compensating, double kB, TRegimeAnalysis& analysis)
{
    const bool pType = analysis.pType;
    const auto majority = [pType](const TRegimeSample& sample) { return majorityCarriers(sample, pType); };
    const auto inRange = [&](const TRegimeSample& sample) { return majority(sample) < kFrozenShare * netDoping; };
    const std::vector<const TRegimeSample*> points =
        pointsOfRange(sorted, majority, inRange, analysis.freezeOutRangePoints, analysis.freezeOutLeftOut);

    std::vector<const TRegimeSample*> uncompensated, compensated;
    for (const TRegimeSample* sample : points) {
        const double carriers = majority(*sample);
        if (carriers > kLawMargin * compensating)
            uncompensated.push_back(sample);
        else if (carriers * kLawMargin < compensating)
            compensated.push_back(sample);
    }
    const bool mostlyCompensated = compensated.size() > uncompensated.size();
    analysis.freezeOutLaw = mostlyCompensated ? FreezeOutLaw::Compensated : FreezeOutLaw::Uncompensated;
    const std::vector<const TRegimeSample*>& fitted = mostlyCompensated ? compensated : uncompensated;
    analysis.freezeOutLeftOut.otherLaw = static_cast<int>(points.size() - fitted.size());
    analysis.freezeOutFit = fitOver(fitted, majority, mostlyCompensated ? -1.5 : -0.75, kB);
    return fitted;
}

// The species whose level the freeze-out slope reflects. The fit reads the
// logarithm of the majority carriers, and between two fitted points each
// species of the majority type has its part of the rise of that logarithm in
// proportion to the impurities it newly ionised. Summed over the range, the
// species with the larger part is the one freezing out there; one already
// all ionised, or still all frozen, has none. Up to kWeighedSteps steps
// between the fitted points are weighed: the parts are shares of each
// step's rise, so coarser steps add up to nearly the same.
ImpuritySpecies slopeSpeciesOf(
    const SolvedAgain& model, const std::vector<const TRegimeSample*>& fitted, const TRegimeAnalysis& analysis)
{
    if (!analysis.twoMajoritySpecies || fitted.size() < 2)
        return analysis.majority;
    const TCarrierParams& params = model.params;
    const bool pType = analysis.pType;
    const ImpuritySpecies first = pType ? kAcceptor1 : kDonor1, second = pType ? kAcceptor2 : kDonor2;
    const double firstDensity = pType ? params.NA : params.ND, secondDensity = pType ? params.NA2 : params.ND2;
    const auto ionised = [&](const TPointDetails& details, ImpuritySpecies s, double density) {
        return density * details.ionised[s].value_or(0);
    };
    const std::size_t steps = std::min(fitted.size() - 1, kWeighedSteps);
    double firstPart = 0, secondPart = 0;
    const TRegimeSample* previous = fitted.front();
    TPointDetails previousDetails = model.Details(previous->T);
    for (std::size_t k = 1; k <= steps; ++k) {
        const TRegimeSample* current = fitted[k * (fitted.size() - 1) / steps];
        const TPointDetails details = model.Details(current->T);
        const double firstRise = ionised(details, first, firstDensity) - ionised(previousDetails, first, firstDensity);
        const double secondRise =
            ionised(details, second, secondDensity) - ionised(previousDetails, second, secondDensity);
        const double logRise =
            std::log(majorityCarriers(*current, pType)) - std::log(majorityCarriers(*previous, pType));
        if (firstRise + secondRise > 0) {
            firstPart += logRise * firstRise / (firstRise + secondRise);
            secondPart += logRise * secondRise / (firstRise + secondRise);
        }
        previous = current;
        previousDetails = details;
    }
    if (firstPart > secondPart)
        return first;
    return secondPart > firstPart ? second : analysis.majority;
}

// Whether the levels the freeze-out fit implies, over its whole range and
// each half, are all ionisation energies a level could have: above 0 and
// below the gap.
LevelWithheld levelWithheld(const TArrheniusFit& fit, FreezeOutLaw law, double gap)
{
    std::vector<double> levels { LevelFromSlope(fit.energy, law) };
    for (const std::optional<double>& half : { fit.colderHalf, fit.hotterHalf }) {
        if (half)
            levels.push_back(LevelFromSlope(*half, law));
    }
    if (std::any_of(levels.begin(), levels.end(), [](double level) { return !(level > 0); }))
        return LevelWithheld::NotRising;
    if (std::any_of(levels.begin(), levels.end(), [gap](double level) { return !(level < gap); }))
        return LevelWithheld::AboveGap;
    return LevelWithheld::No;
}

} // namespace

ImpuritySpecies MajoritySpecies(const TCarrierParams& params)
{
    const double net = (params.ND + params.ND2) - (params.NA + params.NA2);
    if (net < 0)
        return params.NA >= params.NA2 ? kAcceptor1 : kAcceptor2;
    return params.ND >= params.ND2 ? kDonor1 : kDonor2;
}

TRegimeSample RegimeSampleOf(
    const TSweepPoint& point, const TPointDetails& details, ImpuritySpecies majority, PointFlags flags)
{
    const std::optional<double>& ionised = details.ionised[static_cast<std::size_t>(majority)];
    TRegimeSample sample { point.T, static_cast<double>(PerCubicCentimetre(point.n)),
        static_cast<double>(PerCubicCentimetre(point.p)), details.ni,
        ionised ? *ionised : std::numeric_limits<double>::quiet_NaN(), flags };
    sample.ionisedImpurities = details.ionisedImpurities;
    if (const std::optional<TTransport>& t = details.transport; t && std::isfinite(t->RH) && std::isfinite(t->rho)) {
        sample.hallSign = static_cast<std::int8_t>((t->RH > 0) - (t->RH < 0));
        sample.rho = t->rho;
    }
    return sample;
}

double LevelFromSlope(double slopeEnergy, FreezeOutLaw law)
{
    return law == FreezeOutLaw::Compensated ? slopeEnergy : 2 * slopeEnergy;
}

TRegimeAnalysis AnalyseRegimes(const std::vector<TRegimeSample>& samples, const TCarrierParams& params,
    CarrierStatistics statistics, HostModel hostModel, const TMobilityModel* mobility)
{
    const SolvedAgain model { params, statistics, hostModel };
    const ImpuritySpecies majority = MajoritySpecies(params);

    // Sums first, so that equal totals of donors and acceptors cancel exactly.
    const double net = (params.ND + params.ND2) - (params.NA + params.NA2);
    const double netDoping = std::fabs(net);

    TRegimeAnalysis analysis;
    analysis.doped = net != 0 && !std::isnan(net);
    analysis.pType = net < 0;
    analysis.majority = majority;
    const double levels[kSpeciesCount] = { params.dED, params.dEA, params.dED2, params.dEA2 };
    analysis.slopeSpecies = majority;
    analysis.slopeLevel = levels[majority];
    analysis.twoMajoritySpecies =
        analysis.pType ? (params.NA > 0 && params.NA2 > 0) : (params.ND > 0 && params.ND2 > 0);
    analysis.inputGap = params.Host.Eg0;
    analysis.mobilityModel = mobility != nullptr;

    std::vector<const TRegimeSample*> sorted;
    for (const TRegimeSample& sample : samples) {
        if (sample.T > 0 && std::isfinite(sample.T))
            sorted.push_back(&sample);
    }
    const auto colder = [](const TRegimeSample* a, const TRegimeSample* b) { return a->T < b->T; };
    // A rising sweep is in order already: no merge buffer of every point.
    if (!std::is_sorted(sorted.begin(), sorted.end(), colder))
        std::stable_sort(sorted.begin(), sorted.end(), colder);
    if (sorted.empty())
        return analysis;
    // The slopes turn into energies with the Boltzmann constant of the model
    // that made the points: the measured host model's is CODATA's, not the
    // program's (which is 3.6e-4 larger in eV/K).
    const double kB = model.Band(sorted.front()->T).kB;
    if (mobility)
        findTransportTurns(model, sorted, *mobility, analysis);

    if (!analysis.doped) {
        analysis.intrinsicThroughout = true;
        fitIntrinsic(sorted, netDoping, kB, analysis);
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

    const double compensating = analysis.pType ? params.ND + params.ND2 : params.NA + params.NA2;
    const std::vector<const TRegimeSample*> fitted = fitFreezeOut(sorted, netDoping, compensating, kB, analysis);
    if (analysis.freezeOutFit) {
        analysis.slopeSpecies = slopeSpeciesOf(model, fitted, analysis);
        analysis.slopeLevel = levels[analysis.slopeSpecies];
        analysis.levelWithheld = levelWithheld(*analysis.freezeOutFit, analysis.freezeOutLaw, analysis.inputGap);
    }
    fitIntrinsic(sorted, netDoping, kB, analysis);
    return analysis;
}

} // namespace mireval
