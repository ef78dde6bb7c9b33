#include "measured/CarrierFit.h"

#include "engine/BandModel.h"
#include "engine/DopantIdentity.h"
#include "engine/NeutralitySolver.h"
#include "engine/PhysicalConstants.h"
#include "measured/FitModel.h"
#include "sweep/SolverPool.h"

#include <algorithm>
#include <cmath>
#include <gsl/gsl_blas.h>
#include <gsl/gsl_errno.h>
#include <gsl/gsl_multifit_nlinear.h>
#include <map>
#include <memory>

namespace mireval {

namespace {

constexpr double kTolerance = 1e-8; // on the step and the gradient, relative
constexpr double kDeterminedCorrelation = 0.99;
constexpr double kSmallestScatter = 1e-4;

// Where a positive model value is 0 or infinite in doubles: a large, finite
// logarithm keeps the solver going, far from any measurement.
double logOf(double value)
{
    if (!(value > 0))
        return -750.0;
    return std::isfinite(value) ? std::log(value) : 750.0;
}

struct GslFree {
    void operator()(gsl_multifit_nlinear_workspace* w) const { gsl_multifit_nlinear_free(w); }
    void operator()(gsl_vector* v) const { gsl_vector_free(v); }
    void operator()(gsl_matrix* m) const { gsl_matrix_free(m); }
};
template <typename T> using GslPtr = std::unique_ptr<T, GslFree>;
using GslVector = GslPtr<gsl_vector>;

// What GSL calls back with. The residuals are the sets' points in order;
// the model is solved once per distinct temperature.
struct FitState {
    const TFitRequest& request;
    std::vector<TFitDataSet> sets;
    bool transport = false;               // some set needs the mobilities
    std::vector<double> temperatures {};  // distinct, for the model
    std::vector<std::size_t> at {};       // per residual: its temperature's index
    std::vector<std::size_t> setOf {};    // per residual: its set
    std::vector<double> measured {};      // per residual: ln of a positive value, else the value
    std::vector<double> weights {};       // per residual: 1/σ of what `measured` holds
    std::vector<double> setScales {};     // per set: 1, or 1/its scatter in a joint fit
    std::unique_ptr<TSolverPool> pool {}; // with more than one job
    double step = 0;                      // of the forward differences, relative
    // The last residuals evaluated, their position and model: the Jacobian
    // there needs them, and so does the fitted model once the fit ends there.
    std::vector<double> lastX {}, lastF {};
    std::vector<TFitModelPoint> lastModel {};
    int evaluations = 0;
    bool cancelled = false;

    // The inputs for the free parameters' values as GSL holds them. The
    // dopants are those of the start levels, so that a level the fit moves
    // keeps its dopant's law.
    void InputsAt(const gsl_vector* x, TCarrierParams& params, TMobilityModel& mobility) const
    {
        params = request.start;
        NameDopantsByLevel(params);
        mobility = request.mobility;
        for (std::size_t k = 0; k < request.free.size(); ++k) {
            const double v = gsl_vector_get(x, k);
            const FitParameter p = request.free[k];
            (IsFitMobility(p) ? MobilityField(mobility, p) : FitField(params, p)) =
                IsFitLogarithmic(p) ? std::exp(v) : std::fabs(v);
        }
    }
    std::vector<TFitModelPoint> ModelAt(
        const TCarrierParams& params, const TMobilityModel& mobility, const TFitModelSolve& solve = {}) const
    {
        return FitModelPoints(params, mobility, request.statistics, request.hostModel, request.hallFactor, transport,
            temperatures, solve);
    }
    // The model at GSL's position, from the levels of `near` when given.
    std::vector<TFitModelPoint> ModelAt(const gsl_vector* x, const std::vector<TFitModelPoint>* near)
    {
        ++evaluations;
        TCarrierParams params;
        TMobilityModel mobility;
        InputsAt(x, params, mobility);
        return ModelAt(params, mobility, { pool.get(), near });
    }
    bool Cancelled()
    {
        cancelled = cancelled || (request.cancel && request.cancel->load());
        return cancelled;
    }
    bool AtLast(const gsl_vector* x) const
    {
        if (lastX.size() != x->size)
            return false;
        for (std::size_t k = 0; k < x->size; ++k) {
            if (!(lastX[k] == gsl_vector_get(x, k)))
                return false;
        }
        return true;
    }
};

// Each residual from the model, in the residuals' order.
template <typename Store> void residualsOf(const FitState& state, const std::vector<TFitModelPoint>& model, Store store)
{
    for (std::size_t i = 0; i < state.at.size(); ++i) {
        const std::size_t set = state.setOf[i];
        const MeasuredQuantity quantity = state.sets[set].quantity;
        double value = ModelValue(model[state.at[i]], quantity);
        if (IsMeasuredPositive(quantity))
            value = logOf(value);
        else if (!std::isfinite(value))
            value = 0;
        store(i, (value - state.measured[i]) * state.weights[i] * state.setScales[set]);
    }
}

int residuals(const gsl_vector* x, void* data, gsl_vector* f)
{
    auto& state = *static_cast<FitState*>(data);
    if (state.Cancelled())
        return GSL_EBADFUNC;
    // Each level searched from the last model's: the plain bisection's
    // point, to the bit under either statistics, found in a few steps.
    state.lastModel = state.ModelAt(x, state.lastModel.empty() ? nullptr : &state.lastModel);
    residualsOf(state, state.lastModel, [f](std::size_t i, double r) { gsl_vector_set(f, i, r); });
    state.lastX.assign(x->data, x->data + x->size);
    state.lastF.assign(f->data, f->data + f->size);
    return GSL_SUCCESS;
}

// The forward differences GSL would take (the same step, the same
// arithmetic), but from the residuals already evaluated at x, and each
// shifted model solved from the levels found at x.
int jacobian(const gsl_vector* x, void* data, gsl_matrix* J)
{
    auto& state = *static_cast<FitState*>(data);
    if (!state.AtLast(x)) {
        GslVector f(gsl_vector_alloc(J->size1));
        if (const int status = residuals(x, data, f.get()); status != GSL_SUCCESS)
            return status;
    }
    GslVector shifted(gsl_vector_alloc(x->size));
    gsl_vector_memcpy(shifted.get(), x);
    for (std::size_t j = 0; j < x->size; ++j) {
        if (state.Cancelled())
            return GSL_EBADFUNC;
        const double xj = gsl_vector_get(x, j);
        double delta = state.step * std::fabs(xj);
        if (delta == 0.0)
            delta = state.step;
        gsl_vector_set(shifted.get(), j, xj + delta);
        const std::vector<TFitModelPoint> model = state.ModelAt(shifted.get(), &state.lastModel);
        gsl_vector_set(shifted.get(), j, xj);
        const double inverse = 1.0 / delta;
        residualsOf(
            state, model, [&](std::size_t i, double r) { gsl_matrix_set(J, i, j, (r - state.lastF[i]) * inverse); });
    }
    return GSL_SUCCESS;
}

std::string stopReasonText(int status, int info)
{
    if (status == GSL_SUCCESS)
        return info == 2 ? "勾配が十分小さくなりました" : "パラメータの変化が十分小さくなりました";
    if (status == GSL_EMAXITER)
        return "反復回数の上限に達しました";
    if (status == GSL_ENOPROG)
        return "これ以上よくなりません";
    return std::string("計算できませんでした (") + gsl_strerror(status) + ")";
}

// Whether the residuals move with each free parameter. GSL's covariance
// would give such a parameter an error of 0, as if it were known exactly.
std::vector<bool> withoutInfluence(const gsl_matrix* jacobian)
{
    std::vector<bool> without(jacobian->size2, false);
    for (std::size_t j = 0; j < jacobian->size2; ++j) {
        bool moves = false, finite = true;
        for (std::size_t i = 0; i < jacobian->size1; ++i) {
            const double d = gsl_matrix_get(jacobian, i, j);
            finite = finite && std::isfinite(d);
            moves = moves || d != 0;
        }
        without[j] = !finite || !moves;
    }
    return without;
}

// The covariance of the parameters the residuals depend on, from their
// columns of the Jacobian, spread back over all free parameters: NaN in the
// rows and columns of the others.
std::vector<std::vector<double>> covariance(const gsl_matrix* jacobian, const std::vector<bool>& without)
{
    const std::size_t p = without.size();
    std::vector<std::size_t> kept;
    for (std::size_t j = 0; j < p; ++j) {
        if (!without[j])
            kept.push_back(j);
    }
    std::vector<std::vector<double>> full(p, std::vector<double>(p, std::nan("")));
    if (kept.empty())
        return full;
    GslPtr<gsl_matrix> reduced(gsl_matrix_alloc(jacobian->size1, kept.size()));
    for (std::size_t k = 0; k < kept.size(); ++k) {
        for (std::size_t i = 0; i < jacobian->size1; ++i)
            gsl_matrix_set(reduced.get(), i, k, gsl_matrix_get(jacobian, i, kept[k]));
    }
    GslPtr<gsl_matrix> covar(gsl_matrix_alloc(kept.size(), kept.size()));
    gsl_multifit_nlinear_covar(reduced.get(), 0.0, covar.get());
    for (std::size_t a = 0; a < kept.size(); ++a) {
        for (std::size_t b = 0; b < kept.size(); ++b)
            full[kept[a]][kept[b]] = gsl_matrix_get(covar.get(), a, b);
    }
    return full;
}

// Errors, correlations and what the data cannot decide, from the covariance
// of the fitted variables (ln ND, ΔED, …).
void estimateErrors(const std::vector<std::vector<double>>& covar, TFitResult& result)
{
    const std::size_t p = result.free.size();
    const double scatter = std::sqrt(std::max(result.chi2PerDof, 0.0));
    const double scale = result.weighted ? 1.0 : scatter;
    result.standardErrors.assign(p, 0);
    result.scaledErrors.assign(p, 0);
    result.correlation.assign(p, std::vector<double>(p, std::nan("")));
    result.undetermined.assign(p, false);
    for (std::size_t i = 0; i < p; ++i) {
        const double sigma = std::sqrt(covar[i][i]) * scale; // of the fitted variable, NaN without influence
        // A logarithm's error is relative.
        result.standardErrors[i] = IsFitLogarithmic(result.free[i]) ? result.values[i] * sigma : sigma;
        result.scaledErrors[i] = result.standardErrors[i] * (result.weighted ? scatter : 1.0);
        for (std::size_t j = 0; j < p; ++j) {
            if (result.withoutInfluence[i] || result.withoutInfluence[j])
                continue;
            const double c = covar[i][j] / std::sqrt(covar[i][i] * covar[j][j]);
            result.correlation[i][j] = std::isfinite(c) ? c : 0;
        }
    }
    for (std::size_t i = 0; i < p; ++i) {
        bool tied = false;
        for (std::size_t j = 0; j < p; ++j)
            tied = tied || (i != j && std::fabs(result.correlation[i][j]) > kDeterminedCorrelation);
        const double error = result.standardErrors[i];
        result.undetermined[i] =
            result.withoutInfluence[i] || tied || !std::isfinite(error) || error > result.values[i];
    }
}

// The residuals in order of temperature, for the runs of their signs.
std::vector<double> residualsByTemperature(const gsl_vector* f, const std::vector<double>& temperatures)
{
    std::vector<std::size_t> order(temperatures.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(
        order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return temperatures[a] < temperatures[b]; });
    std::vector<double> sorted;
    sorted.reserve(order.size());
    for (const std::size_t i : order)
        sorted.push_back(gsl_vector_get(f, i));
    return sorted;
}

// With mun300 and mup300 free and no data that depend on the mobilities'
// size (ρ, σ), the data hold their ratio only: both read undetermined. The
// ratio's error is that of ln mun300 with mup300 held: the direction the
// data see.
void judgeMobilityRatio(const std::vector<TFitDataSet>& sets, const gsl_matrix* jacobian, TFitResult& result)
{
    const auto place = [&](FitParameter p) {
        return static_cast<std::size_t>(std::find(result.free.begin(), result.free.end(), p) - result.free.begin());
    };
    const std::size_t a = place(FitParameter::Mun300), b = place(FitParameter::Mup300);
    const bool sized = std::any_of(sets.begin(), sets.end(), [](const TFitDataSet& set) {
        return set.quantity == MeasuredQuantity::Resistivity || set.quantity == MeasuredQuantity::Conductivity;
    });
    if (a >= result.free.size() || b >= result.free.size() || sized)
        return;
    result.undetermined[a] = result.undetermined[b] = true;
    result.mobilityRatio = result.values[a] / result.values[b];
    std::vector<bool> held = result.withoutInfluence;
    held[b] = true;
    const double variance = covariance(jacobian, held)[a][a];
    const double scale = result.weighted ? 1.0 : std::sqrt(std::max(result.chi2PerDof, 0.0));
    result.mobilityRatioError = *result.mobilityRatio * std::sqrt(variance) * scale;
}

// Each set's χ², and its χ² over its share of the degrees of freedom.
void judgeSets(const gsl_vector* f, const FitState& state, TFitResult& result)
{
    result.sets.resize(state.sets.size());
    for (std::size_t i = 0; i < state.setOf.size(); ++i)
        result.sets[state.setOf[i]].chi2 += gsl_vector_get(f, i) * gsl_vector_get(f, i);
    for (TFitSetResult& set : result.sets) {
        const double share = static_cast<double>(set.data.size()) / result.points;
        set.chi2PerDof = set.chi2 / (share * result.degreesOfFreedom);
    }
}

// After the last step: χ² over the degrees of freedom the data leave, the
// errors, and whether the residuals could be noise about the model.
void judge(const gsl_multifit_nlinear_workspace* work, const FitState& state, TFitResult& result)
{
    const gsl_vector* f = gsl_multifit_nlinear_residual(work);
    const gsl_matrix* jacobian = gsl_multifit_nlinear_jac(work);
    double chi2 = 0;
    gsl_blas_ddot(f, f, &chi2);
    result.withoutInfluence = withoutInfluence(jacobian);
    const auto determined =
        static_cast<int>(std::count(result.withoutInfluence.begin(), result.withoutInfluence.end(), false));
    result.degreesOfFreedom = result.points - determined;
    result.chi2PerDof = chi2 / result.degreesOfFreedom;
    estimateErrors(covariance(jacobian, result.withoutInfluence), result);
    judgeMobilityRatio(state.sets, jacobian, result);
    std::vector<double> temperatures {};
    for (const std::size_t at : state.at)
        temperatures.push_back(state.temperatures[at]);
    result.quality = JudgeFit(residualsByTemperature(f, temperatures), chi2, result.degreesOfFreedom, result.weighted);
    judgeSets(f, state, result);
}

// Steps the solver from `status` (the start's) until it converges, stalls,
// fails or runs out of iterations; says why it stopped.
void iterate(int status, gsl_multifit_nlinear_workspace* work, const TFitRequest& request, TFitResult& result)
{
    int info = 0;
    while (status == GSL_SUCCESS) {
        status = gsl_multifit_nlinear_iterate(work);
        ++result.iterations;
        if (request.progress)
            request.progress(result.iterations);
        if (status != GSL_SUCCESS && status != GSL_ENOPROG)
            break;
        const int test = gsl_multifit_nlinear_test(kTolerance, kTolerance, 0.0, &info, work);
        if (test == GSL_SUCCESS && info != 0) {
            status = GSL_SUCCESS;
            result.converged = true;
            break;
        }
        if (status == GSL_ENOPROG)
            break;
        if (result.iterations >= request.mostIterations) {
            status = GSL_EMAXITER;
            break;
        }
        status = GSL_SUCCESS;
    }
    result.stopReason = stopReasonText(status, info);
}

// Whether every point of a set has an uncertainty.
bool everyUncertainty(const TFitDataSet& set)
{
    return std::all_of(
        set.data.begin(), set.data.end(), [](const TMeasuredPoint& point) { return point.uncertainty.has_value(); });
}

// What the fit cannot start from, in Japanese, or "".
std::string requestProblem(const TFitRequest& request, const std::vector<TFitDataSet>& sets)
{
    std::size_t n = 0;
    for (const TFitDataSet& set : sets)
        n += set.data.size();
    const std::size_t p = request.free.size();
    if (p == 0 || n <= p)
        return "点の数が自由なパラメータの数より多くありません";
    if (FreesHostValue(request.free) && request.hostModel == HostModel::Measured)
        return "試料のモデル measured は試料の値を使わないので、試料の値はフィットできません";
    TCarrierParams start = request.start;
    TMobilityModel mobility = request.mobility;
    for (const FitParameter free : request.free) {
        const double value = IsFitMobility(free) ? MobilityField(mobility, free) : FitField(start, free);
        if (IsFitLogarithmic(free) && !IsFitDensity(free) && !(value > 0))
            return std::string(FitParameterKey(free)) + " の開始値が0より大きくありません";
    }
    for (const TFitDataSet& set : sets) {
        if (set.weighting == FitWeighting::Errors && !everyUncertainty(set))
            return "不確かさのない点があるので、不確かさで重み付けできません";
    }
    return {};
}

// Whether a set's residuals are weighted by its uncertainties.
bool weightedSet(const TFitDataSet& set)
{
    return set.weighting == FitWeighting::Errors || (set.weighting == FitWeighting::Auto && everyUncertainty(set));
}

// The residuals' measured side and weights, and the distinct temperatures.
void prepare(FitState& state)
{
    std::map<double, std::size_t> index;
    for (std::size_t k = 0; k < state.sets.size(); ++k) {
        const TFitDataSet& set = state.sets[k];
        const bool weighted = weightedSet(set);
        double largest = 0; // of |R_H|: the scale of a set without uncertainties
        for (const TMeasuredPoint& point : set.data)
            largest = std::max(largest, std::fabs(point.density));
        for (const TMeasuredPoint& point : set.data) {
            const auto [it, added] = index.emplace(point.T, state.temperatures.size());
            if (added)
                state.temperatures.push_back(point.T);
            state.at.push_back(it->second);
            state.setOf.push_back(k);
            if (IsMeasuredPositive(set.quantity)) {
                state.measured.push_back(std::log(point.density));
                state.weights.push_back(weighted ? point.density / *point.uncertainty : 1.0);
            } else {
                state.measured.push_back(point.density);
                state.weights.push_back(1.0 / (weighted ? *point.uncertainty : (largest > 0 ? largest : 1.0)));
            }
        }
        state.transport = state.transport || NeedsMobilities(set.quantity);
    }
    state.setScales.assign(state.sets.size(), 1.0);
}

} // namespace

bool FreesHostValue(const std::vector<FitParameter>& free)
{
    return std::any_of(free.begin(), free.end(), IsFitHost);
}

double& FitField(TCarrierParams& params, FitParameter p)
{
    switch (p) {
    case FitParameter::ND:
        return params.ND;
    case FitParameter::dED:
        return params.dED;
    case FitParameter::NA:
        return params.NA;
    case FitParameter::dEA:
        return params.dEA;
    case FitParameter::ND2:
        return params.ND2;
    case FitParameter::dED2:
        return params.dED2;
    case FitParameter::NA2:
        return params.NA2;
    case FitParameter::dEA2:
        return params.dEA2;
    case FitParameter::Eg0:
        return params.Host.Eg0;
    case FitParameter::Alpha:
        return params.Host.Alpha;
    case FitParameter::Beta:
        return params.Host.Beta;
    case FitParameter::MeRatio:
        return params.Host.MeRatio;
    case FitParameter::MhRatio:
        return params.Host.MhRatio;
    default:
        break; // a mobility term: MobilityField
    }
    return params.ND;
}

double& MobilityField(TMobilityModel& model, FitParameter p)
{
    switch (p) {
    case FitParameter::Mun300:
        return model.electrons.mu300;
    case FitParameter::Mup300:
        return model.holes.mu300;
    case FitParameter::MunExp:
        return model.electrons.exponent;
    default:
        return model.holes.exponent;
    }
}

std::vector<TFitDataSet> FitDataSetsOf(const TFitRequest& request)
{
    if (!request.sets.empty())
        return request.sets;
    TFitDataSet set;
    set.quantity = request.holes ? MeasuredQuantity::Holes : MeasuredQuantity::Electrons;
    set.data = request.data;
    set.weighting = request.weighting;
    set.range = request.range;
    set.pointsGiven = request.pointsGiven;
    return { set };
}

bool IsDensityOnlyFit(const TFitRequest& request)
{
    return request.sets.empty() || (request.sets.size() == 1 && IsMeasuredDensity(request.sets[0].quantity));
}

namespace {

// Where a quantity changes sign between two temperatures, by bisection of
// the model.
double modelSignChange(const FitState& state, const TFitResult& result, MeasuredQuantity quantity, double lo, double hi)
{
    const auto valueAt = [&](double T) {
        return ModelQuantities(result.fitted, result.fittedMobility, state.request.statistics, state.request.hostModel,
            state.request.hallFactor, quantity, { T })[0];
    };
    const bool loPositive = valueAt(lo) > 0;
    for (int step = 0; step < 40 && hi - lo > 1e-6 * hi; ++step) {
        const double middle = (lo + hi) / 2;
        ((valueAt(middle) > 0) == loPositive ? lo : hi) = middle;
    }
    return (lo + hi) / 2;
}

// The first change of sign of R_H in order of temperature: the data's
// (linear between the points) and, when the data have one, the fitted model's.
void findSignChanges(const FitState& state, TFitResult& result)
{
    for (TFitSetResult& set : result.sets) {
        if (IsMeasuredPositive(set.quantity) || set.model.size() != set.data.size())
            continue;
        std::vector<std::size_t> order(set.data.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(
            order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return set.data[a].T < set.data[b].T; });
        for (std::size_t k = 0; k + 1 < order.size() && !set.measuredSignChange; ++k) {
            const TMeasuredPoint &a = set.data[order[k]], &b = set.data[order[k + 1]];
            if (a.density == 0 || (a.density > 0) != (b.density > 0))
                set.measuredSignChange = a.T + (b.T - a.T) * a.density / (a.density - b.density);
        }
        for (std::size_t k = 0; k + 1 < order.size() && set.measuredSignChange && !set.fittedSignChange; ++k) {
            const double a = set.model[order[k]], b = set.model[order[k + 1]];
            if ((a > 0) != (b > 0))
                set.fittedSignChange =
                    modelSignChange(state, result, set.quantity, set.data[order[k]].T, set.data[order[k + 1]].T);
        }
    }
}

// In a joint fit, each set without uncertainties is weighted by its own
// scatter about the model: its residuals rescaled to a spread of 1.
bool rescaleBySetScatter(const gsl_vector* f, FitState& state)
{
    if (state.sets.size() < 2)
        return false;
    std::vector<double> sum(state.sets.size(), 0), count(state.sets.size(), 0);
    for (std::size_t i = 0; i < state.setOf.size(); ++i) {
        sum[state.setOf[i]] += gsl_vector_get(f, i) * gsl_vector_get(f, i);
        count[state.setOf[i]] += 1;
    }
    bool changed = false;
    for (std::size_t k = 0; k < state.sets.size(); ++k) {
        // No measurement scatters less than this (relative, or of the
        // largest |R_H|): data without noise would weight model noise.
        const double spread =
            std::max(std::sqrt(sum[k] / count[k]) / state.setScales[k], kSmallestScatter) * state.setScales[k];
        if (!weightedSet(state.sets[k]) && spread > 0 && std::isfinite(spread)) {
            state.setScales[k] /= spread;
            changed = true;
        }
    }
    return changed;
}

// The start of the fitted variables: logarithms, or magnitudes.
GslPtr<gsl_vector> startVariables(const TFitRequest& request)
{
    GslPtr<gsl_vector> x(gsl_vector_alloc(request.free.size()));
    TCarrierParams start = request.start;
    TMobilityModel mobility = request.mobility;
    for (std::size_t k = 0; k < request.free.size(); ++k) {
        const FitParameter p = request.free[k];
        const double value = IsFitMobility(p) ? MobilityField(mobility, p) : FitField(start, p);
        const double variable = IsFitDensity(p) ? std::log(std::max(value, 1.0))
            : IsFitLogarithmic(p)               ? std::log(value)
                                                : value;
        gsl_vector_set(x.get(), k, variable);
    }
    return x;
}

// The fitted inputs, each set's model and the result's values.
void takeFitted(const gsl_vector* x, const FitState& state, TFitResult& result)
{
    state.InputsAt(x, result.fitted, result.fittedMobility);
    for (const FitParameter free : state.request.free) {
        result.values.push_back(
            IsFitMobility(free) ? MobilityField(result.fittedMobility, free) : FitField(result.fitted, free));
    }
    for (std::size_t k = 0; k < state.sets.size(); ++k) {
        TFitSetResult& set = result.sets[k];
        const TFitDataSet& data = state.sets[k];
        set.quantity = data.quantity;
        set.name = data.name;
        set.data = data.data;
        set.range = data.range;
        set.pointsGiven = data.pointsGiven > 0 ? data.pointsGiven : static_cast<int>(data.data.size());
        set.weighted = weightedSet(data);
    }
}

// Each set's model at its points, and all of them in order as `model`:
// the last evaluated where the fit ended there.
void fillModel(const gsl_vector* x, const FitState& state, TFitResult& result)
{
    const std::vector<TFitModelPoint> model = state.AtLast(x) && state.lastModel.size() == state.temperatures.size()
        ? state.lastModel
        : state.ModelAt(result.fitted, result.fittedMobility, { state.pool.get(), nullptr });
    for (std::size_t i = 0; i < state.at.size(); ++i) {
        TFitSetResult& set = result.sets[state.setOf[i]];
        set.model.push_back(ModelValue(model[state.at[i]], set.quantity));
        result.model.push_back(set.model.back());
    }
}

} // namespace

TFitResult FitCarrierDensity(const TFitRequest& request)
{
    TFitResult result;
    result.free = request.free;
    result.fitted = request.start;
    result.fittedMobility = request.mobility;
    FitState state { request, FitDataSetsOf(request) };
    for (const TFitDataSet& set : state.sets)
        result.points += static_cast<int>(set.data.size());
    result.weighting = request.weighting;
    result.range = request.range;
    result.pointsGiven = request.pointsGiven > 0 && request.sets.empty() ? request.pointsGiven : result.points;
    result.sets.resize(state.sets.size());
    if (std::string problem = requestProblem(request, state.sets); !problem.empty()) {
        result.stopReason = std::move(problem);
        return result;
    }
    result.weighted = std::all_of(state.sets.begin(), state.sets.end(), weightedSet);
    prepare(state);

    const std::size_t n = state.at.size(), p = request.free.size();
    GslPtr<gsl_vector> x = startVariables(request);
    gsl_multifit_nlinear_fdf fdf {};
    fdf.f = residuals;
    fdf.df = jacobian;
    fdf.n = n;
    fdf.p = p;
    fdf.params = &state;
    gsl_multifit_nlinear_parameters parameters = gsl_multifit_nlinear_default_parameters();
    state.step = parameters.h_df;
    if (request.jobs > 1)
        state.pool = std::make_unique<TSolverPool>(request.jobs);
    GslPtr<gsl_multifit_nlinear_workspace> work(
        gsl_multifit_nlinear_alloc(gsl_multifit_nlinear_trust, &parameters, n, p));
    gsl_set_error_handler_off();
    iterate(gsl_multifit_nlinear_init(x.get(), &fdf, work.get()), work.get(), request, result);
    // Twice: the scatter about the refitted model settles at once.
    for (int pass = 0;
         pass < 2 && !state.cancelled && rescaleBySetScatter(gsl_multifit_nlinear_residual(work.get()), state);
         ++pass) {
        gsl_vector_memcpy(x.get(), gsl_multifit_nlinear_position(work.get()));
        state.lastX.clear(); // its residuals were of the former scales
        result.converged = false;
        iterate(gsl_multifit_nlinear_init(x.get(), &fdf, work.get()), work.get(), request, result);
    }
    result.cancelled = state.cancelled;
    result.modelEvaluations = state.evaluations;
    if (result.cancelled)
        result.stopReason = "中止しました";

    takeFitted(gsl_multifit_nlinear_position(work.get()), state, result);
    if (!result.cancelled) {
        judge(work.get(), state, result);
        fillModel(gsl_multifit_nlinear_position(work.get()), state, result);
        findSignChanges(state, result);
    }
    return result;
}

} // namespace mireval
