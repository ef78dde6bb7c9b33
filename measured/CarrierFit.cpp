#include "measured/CarrierFit.h"

#include "engine/BandModel.h"
#include "engine/DopantIdentity.h"
#include "engine/NeutralitySolver.h"
#include "engine/PhysicalConstants.h"

#include <algorithm>
#include <cmath>
#include <gsl/gsl_blas.h>
#include <gsl/gsl_errno.h>
#include <gsl/gsl_multifit_nlinear.h>
#include <memory>

namespace mireval {

namespace {

constexpr double kTolerance = 1e-8; // on the step and the gradient, relative
constexpr double kDeterminedCorrelation = 0.99;

// What GSL calls back with.
struct FitState {
    const TFitRequest& request;
    std::vector<double> temperatures;
    std::vector<double> logMeasured;
    std::vector<double> weights; // 1/σ of ln(density): the relative uncertainty
    int evaluations = 0;
    bool cancelled = false;

    // The inputs for the free parameters' values as GSL holds them. The
    // dopants are those of the start levels, so that a level the fit moves
    // keeps its dopant's law.
    TCarrierParams ParamsAt(const gsl_vector* x) const
    {
        TCarrierParams params = request.start;
        NameDopantsByLevel(params);
        for (std::size_t k = 0; k < request.free.size(); ++k) {
            const double v = gsl_vector_get(x, k);
            FitField(params, request.free[k]) = IsFitDensity(request.free[k]) ? std::exp(v) : std::fabs(v);
        }
        return params;
    }
};

int residuals(const gsl_vector* x, void* data, gsl_vector* f)
{
    auto& state = *static_cast<FitState*>(data);
    if (state.request.cancel && state.request.cancel->load()) {
        state.cancelled = true;
        return GSL_EBADFUNC;
    }
    ++state.evaluations;
    const std::vector<double> model = ModelDensities(
        state.ParamsAt(x), state.request.statistics, state.request.hostModel, state.request.holes, state.temperatures);
    for (std::size_t i = 0; i < model.size(); ++i) {
        // A model density of 0 (all frozen out in doubles) is far from any
        // measurement: a large, finite residual keeps the solver going.
        const double logModel = model[i] > 0 ? std::log(model[i]) : -750.0;
        gsl_vector_set(f, i, (logModel - state.logMeasured[i]) * state.weights[i]);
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

struct GslFree {
    void operator()(gsl_multifit_nlinear_workspace* w) const { gsl_multifit_nlinear_free(w); }
    void operator()(gsl_vector* v) const { gsl_vector_free(v); }
    void operator()(gsl_matrix* m) const { gsl_matrix_free(m); }
};
template <typename T> using GslPtr = std::unique_ptr<T, GslFree>;

// Errors, correlations and what the data cannot decide, from the Jacobian.
void estimateErrors(const gsl_matrix* jacobian, TFitResult& result)
{
    const std::size_t p = result.free.size();
    GslPtr<gsl_matrix> covar(gsl_matrix_alloc(p, p));
    gsl_multifit_nlinear_covar(jacobian, 0.0, covar.get());
    const double scale = result.weighted ? 1.0 : std::sqrt(std::max(result.chi2PerDof, 0.0));
    result.standardErrors.assign(p, 0);
    result.correlation.assign(p, std::vector<double>(p, 0));
    result.undetermined.assign(p, false);
    for (std::size_t i = 0; i < p; ++i) {
        const double sigma = std::sqrt(gsl_matrix_get(covar.get(), i, i)) * scale; // of the fitted variable
        // A density's variable is its logarithm: its error is relative.
        result.standardErrors[i] = IsFitDensity(result.free[i]) ? result.values[i] * sigma : sigma;
        for (std::size_t j = 0; j < p; ++j) {
            const double c = gsl_matrix_get(covar.get(), i, j)
                / std::sqrt(gsl_matrix_get(covar.get(), i, i) * gsl_matrix_get(covar.get(), j, j));
            result.correlation[i][j] = std::isfinite(c) ? c : 0;
        }
    }
    for (std::size_t i = 0; i < p; ++i) {
        bool tied = false;
        for (std::size_t j = 0; j < p; ++j)
            tied = tied || (i != j && std::fabs(result.correlation[i][j]) > kDeterminedCorrelation);
        const double error = result.standardErrors[i];
        result.undetermined[i] = tied || !std::isfinite(error) || error > result.values[i];
    }
}

} // namespace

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
    }
    return params.ND;
}

std::vector<double> ModelDensities(const TCarrierParams& params, CarrierStatistics statistics, HostModel hostModel,
    bool holes, const std::vector<double>& temperatures)
{
    std::vector<double> densities;
    densities.reserve(temperatures.size());
    for (const double T : temperatures) {
        const TBandState band = EvaluateHostBand(hostModel, T, params.Host, params);
        const TSweepPoint point =
            SolveNeutrality(band, params.ND, params.NA, params.ND2, params.NA2, nullptr, statistics);
        densities.push_back(static_cast<double>(PerCubicCentimetre(holes ? point.p : point.n)));
    }
    return densities;
}

TFitResult FitCarrierDensity(const TFitRequest& request)
{
    TFitResult result;
    result.free = request.free;
    result.fitted = request.start;
    result.points = static_cast<int>(request.data.size());
    const std::size_t n = request.data.size(), p = request.free.size();
    if (p == 0 || n <= p) {
        result.stopReason = "点の数が自由なパラメータの数より多くありません";
        return result;
    }

    FitState state { request, {}, {}, {} };
    result.weighted = std::all_of(request.data.begin(), request.data.end(),
        [](const TMeasuredPoint& point) { return point.uncertainty.has_value(); });
    for (const TMeasuredPoint& point : request.data) {
        state.temperatures.push_back(point.T);
        state.logMeasured.push_back(std::log(point.density));
        state.weights.push_back(result.weighted ? point.density / *point.uncertainty : 1.0);
    }

    GslPtr<gsl_vector> x(gsl_vector_alloc(p));
    for (std::size_t k = 0; k < p; ++k) {
        const double start = FitField(result.fitted, request.free[k]);
        gsl_vector_set(x.get(), k, IsFitDensity(request.free[k]) ? std::log(std::max(start, 1.0)) : start);
    }

    gsl_multifit_nlinear_fdf fdf {};
    fdf.f = residuals;
    fdf.df = nullptr; // finite differences
    fdf.n = n;
    fdf.p = p;
    fdf.params = &state;
    gsl_multifit_nlinear_parameters parameters = gsl_multifit_nlinear_default_parameters();
    GslPtr<gsl_multifit_nlinear_workspace> work(
        gsl_multifit_nlinear_alloc(gsl_multifit_nlinear_trust, &parameters, n, p));
    gsl_set_error_handler_off();
    int status = gsl_multifit_nlinear_init(x.get(), &fdf, work.get());
    int info = 0;
    while (status == GSL_SUCCESS) {
        status = gsl_multifit_nlinear_iterate(work.get());
        ++result.iterations;
        if (request.progress)
            request.progress(result.iterations);
        if (status != GSL_SUCCESS && status != GSL_ENOPROG)
            break;
        const int test = gsl_multifit_nlinear_test(kTolerance, kTolerance, 0.0, &info, work.get());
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
    result.cancelled = state.cancelled;
    result.modelEvaluations = state.evaluations;
    result.stopReason = result.cancelled ? "中止しました" : stopReasonText(status, info);

    const gsl_vector* best = gsl_multifit_nlinear_position(work.get());
    result.fitted = state.ParamsAt(best);
    for (const FitParameter free : request.free)
        result.values.push_back(FitField(result.fitted, free));
    double chi2 = 0;
    gsl_blas_ddot(gsl_multifit_nlinear_residual(work.get()), gsl_multifit_nlinear_residual(work.get()), &chi2);
    result.chi2PerDof = chi2 / static_cast<double>(n - p);
    if (!result.cancelled) {
        estimateErrors(gsl_multifit_nlinear_jac(work.get()), result);
        result.model =
            ModelDensities(result.fitted, request.statistics, request.hostModel, request.holes, state.temperatures);
    }
    return result;
}

} // namespace mireval
