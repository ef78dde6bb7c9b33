#pragma once

#include "engine/CarrierStatistics.h"
#include "engine/CarrierTypes.h"
#include "engine/HostModel.h"
#include "engine/Mobility.h"
#include "measured/FitQuality.h"
#include "measured/MeasuredData.h"
#include "measured/MeasuredQuantity.h"

#include <array>
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mireval {

// The inputs a fit may free, in this order: the impurities', then the
// host's (Mc, a count of valleys, stays fixed), then the lattice terms of the
// mobilities (which only transport data depend on).
enum class FitParameter {
    ND,
    dED,
    NA,
    dEA,
    ND2,
    dED2,
    NA2,
    dEA2,
    Eg0,
    Alpha,
    Beta,
    MeRatio,
    MhRatio,
    Mun300,
    Mup300,
    MunExp,
    MupExp
};
// The inputs of the carrier model (impurities and host): the window's fit
// dialog offers these.
inline constexpr std::size_t kFitParameterCount = 13;
// All inputs a fit may free, the mobilities' lattice terms included.
inline constexpr std::size_t kFitKeyCount = 17;
// "ND", "dED", …, "Eg0", …, "mun300", …: the names the terminal's --free
// takes, the host's as their own options are named.
inline constexpr std::array<std::string_view, kFitKeyCount> kFitParameterKeys { "ND", "dED", "NA", "dEA", "ND2", "dED2",
    "NA2", "dEA2", "Eg0", "Alpha", "Beta", "MeRatio", "MhRatio", "mun300", "mup300", "mun_exp", "mup_exp" };

// Whether the parameter is a density [cm^-3].
constexpr bool IsFitDensity(FitParameter p)
{
    return p == FitParameter::ND || p == FitParameter::NA || p == FitParameter::ND2 || p == FitParameter::NA2;
}
// Whether the parameter is a value of the host crystal (Eg0 … MhRatio).
constexpr bool IsFitHost(FitParameter p)
{
    return p >= FitParameter::Eg0 && p <= FitParameter::MhRatio;
}
// Whether the parameter is a lattice term of a mobility (mun300 … mup_exp).
constexpr bool IsFitMobility(FitParameter p)
{
    return p >= FitParameter::Mun300;
}
// Whether the fit moves the parameter's logarithm (a density, Eg0, a mass, a
// mobility term: above 0, its error relative); else its magnitude (a level,
// Alpha, Beta).
constexpr bool IsFitLogarithmic(FitParameter p)
{
    return IsFitDensity(p) || p == FitParameter::Eg0 || p == FitParameter::MeRatio || p == FitParameter::MhRatio
        || IsFitMobility(p);
}
inline std::string_view FitParameterKey(FitParameter p)
{
    return kFitParameterKeys[static_cast<std::size_t>(p)];
}
// Whether any of `free` is a host value.
bool FreesHostValue(const std::vector<FitParameter>& free);
// The name a sample goes by once its host values are fitted: "Ge(フィット)".
// No space: a parameter file reads its names as words.
inline std::string FittedSampleName(const std::string& sample)
{
    return sample + "(フィット)";
}
// The field a parameter sets: FitField for the carrier model's (not a
// mobility term), MobilityField for a mobility term.
double& FitField(TCarrierParams& params, FitParameter p);
double& MobilityField(TMobilityModel& model, FitParameter p);

// How the residuals are weighted: Auto by the uncertainties when every point
// has one, else not; Errors by them (every point must have one); Equal not.
enum class FitWeighting { Auto, Errors, Equal };

// The temperatures a fit takes part of its data from; no bound where empty.
struct TFitRange {
    std::optional<double> min, max; // [K]
    bool Bounded() const { return min || max; }
    bool Holds(double T) const { return (!min || T >= *min) && (!max || T <= *max); }
};

// One file of a fit: its quantity, its points inside its range, and how
// its residuals are weighted.
struct TFitDataSet {
    MeasuredQuantity quantity = MeasuredQuantity::Electrons;
    std::vector<TMeasuredPoint> data; // the points inside `range`
    FitWeighting weighting = FitWeighting::Auto;
    TFitRange range;
    int pointsGiven = 0; // the points before the range; 0: as many as `data`
    std::string name;    // the file, for the report
};

// What to fit: measured data against the model of a sweep, evaluated at each
// measured temperature. Every input but the free ones stays as `start` (and
// `mobility`) holds it (host values included). One set of n or p is given
// as `holes`, `data`, `weighting`, `range` and `pointsGiven`; any other
// quantity, or several files fitted together, as `sets` (the others unused).
struct TFitRequest {
    TCarrierParams start;
    std::vector<FitParameter> free;
    CarrierStatistics statistics = CarrierStatistics::Boltzmann;
    HostModel hostModel = HostModel::Standard;
    bool holes = false;               // the data are p(T), not n(T)
    std::vector<TMeasuredPoint> data; // the points inside `range`
    FitWeighting weighting = FitWeighting::Auto;
    TFitRange range;     // for the report: the data are already those inside it
    int pointsGiven = 0; // for the report: the points before the range; 0: as many as `data`
    std::vector<TFitDataSet> sets;
    TMobilityModel mobility; // the start of the mobilities, for data other than n and p
    double hallFactor = 1;   // r_H in the model's R_H
    int mostIterations = 200;
    // Threads that solve the model's temperatures: the same results on any number.
    int jobs = 1;
    const std::atomic<bool>* cancel = nullptr;   // looked at between model evaluations
    std::function<void(int iteration)> progress; // after each iteration
};

// One file's part of a fit.
struct TFitSetResult {
    MeasuredQuantity quantity = MeasuredQuantity::Electrons;
    std::string name;
    std::vector<TMeasuredPoint> data; // as fitted
    std::vector<double> model;        // the fitted model at each point, in the quantity's unit
    TFitRange range;
    int pointsGiven = 0;
    bool weighted = false; // by its uncertainties; else by its own scatter
    double chi2 = 0;
    // χ² over the file's share of the degrees of freedom (its points less the
    // free values in proportion to its points).
    double chi2PerDof = 0;
    // Where R_H changes sign [K]: between the measured points that change it
    // (linear), and the fitted model's (solved between the same points).
    std::optional<double> measuredSignChange, fittedSignChange;
};

struct TFitResult {
    TCarrierParams fitted;              // `start` with the free inputs fitted
    TMobilityModel fittedMobility;      // `mobility` with the free terms fitted
    std::vector<FitParameter> free;     // as asked
    std::vector<double> values;         // [cm^-3] or [meV]
    std::vector<double> standardErrors; // same units; NaN where the data do not depend on the parameter
    // The errors times √(χ²/dof): what the scatter about the model says,
    // beside what the uncertainties say. Without weights the same as
    // standardErrors, which then come from the scatter already.
    std::vector<double> scaledErrors;
    std::vector<std::vector<double>> correlation; // NaN in the row and column of a parameter without influence
    // Not determined: the residuals do not change with it (its column of the
    // Jacobian is 0 or not finite), |correlation| > 0.99 with another, or an
    // error above the value.
    std::vector<bool> undetermined;
    std::vector<bool> withoutInfluence;          // the first reason: not counted in the degrees of freedom
    bool weighted = false;                       // residuals weighted by the uncertainties
    FitWeighting weighting = FitWeighting::Auto; // as asked
    TFitRange range;                             // as asked
    int pointsGiven = 0;                         // the points before the range
    double chi2PerDof = 0;
    int degreesOfFreedom = 0; // the points less the free parameters the residuals depend on
    TFitQuality quality;      // whether the residuals could be noise about the model
    int points = 0;
    int iterations = 0;
    int modelEvaluations = 0;
    bool converged = false;
    bool cancelled = false;
    std::string stopReason;          // in Japanese
    std::vector<double> model;       // the fitted model's density at each measured T [cm^-3]; all sets' values in order
    std::vector<TFitSetResult> sets; // each file's part, also of one file
    // With mun300 and mup300 free and no ρ or σ data, the data tell only
    // their ratio: both read undetermined, and the ratio is here with its
    // error (NaN where the covariance has none).
    std::optional<double> mobilityRatio, mobilityRatioError;
};

// The data sets of a request: `sets`, or the one set of n or p.
std::vector<TFitDataSet> FitDataSetsOf(const TFitRequest& request);
// Whether the request is the fit of one file of n or p (its report as ever).
bool IsDensityOnlyFit(const TFitRequest& request);

// What the model gives for a quantity at each temperature, with the
// mobilities of `mobility` and the Hall factor for R_H (U_H reads as R_H).
std::vector<double> ModelQuantities(const TCarrierParams& params, const TMobilityModel& mobility,
    CarrierStatistics statistics, HostModel hostModel, double hallFactor, MeasuredQuantity quantity,
    const std::vector<double>& temperatures);

// The model's density of the carrier at each temperature [cm^-3].
std::vector<double> ModelDensities(const TCarrierParams& params, CarrierStatistics statistics, HostModel hostModel,
    bool holes, const std::vector<double>& temperatures);

// Least squares on ln(density) with GSL's trust-region solver. Densities,
// Eg0 and the masses are fitted as their logarithms, so they stay positive;
// levels, Alpha and Beta as their magnitudes, so they stay at or above 0. The
// request must have free parameters and more points than free parameters;
// host values take the standard host model only (the measured one does not
// read them), and Errors weighting an uncertainty at every point.
TFitResult FitCarrierDensity(const TFitRequest& request);

} // namespace mireval
