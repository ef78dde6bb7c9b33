#pragma once

#include <optional>
#include <vector>

namespace mireval {

// Below this probability a fit is called implausible, by either check.
inline constexpr double kFitWarningProbability = 0.001;

// Whether a fit's residuals could be measurement noise about the model, or
// tell of a model that does not describe the data.
struct TFitQuality {
    // P(χ² at least as large | the model holds, errors as given): the χ²
    // upper tail for the degrees of freedom. Only for a weighted fit; without
    // weights χ² is the scatter itself and says nothing of the model.
    std::optional<double> chi2Probability;
    // Wald–Wolfowitz runs of the residuals' signs in order of temperature:
    // P(this few runs or fewer | signs at random), normal approximation with
    // continuity correction. Noise changes sign often; a wrong model leaves
    // long stretches of one sign.
    std::optional<double> runsProbability; // none with fewer than two of either sign
    int runs = 0;
    int positive = 0;
    int negative = 0;
    double expectedRuns = 0;
    double runsSpread = 0; // standard deviation of the runs at random

    bool Chi2Implausible() const { return chi2Probability && *chi2Probability < kFitWarningProbability; }
    bool TooFewRuns() const { return runsProbability && *runsProbability < kFitWarningProbability; }
    bool Warned() const { return Chi2Implausible() || TooFewRuns(); }
};

// The two checks on a fit's residuals, given in order of temperature (weighted
// or not: only their signs and χ² count). `chi2` is the weighted sum of
// squares; `dof` the points less the parameters the data determine.
TFitQuality JudgeFit(const std::vector<double>& residualsByTemperature, double chi2, int dof, bool weighted);

} // namespace mireval
