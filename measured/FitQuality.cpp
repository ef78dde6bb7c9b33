#include "measured/FitQuality.h"

#include <cmath>
#include <gsl/gsl_cdf.h>

namespace mireval {

namespace {

// The runs of one sign among the residuals; a residual of exactly 0 has no
// sign and is passed over.
void countRuns(const std::vector<double>& residuals, TFitQuality& quality)
{
    int lastSign = 0;
    for (const double r : residuals) {
        const int sign = r > 0 ? 1 : (r < 0 ? -1 : 0);
        if (sign == 0)
            continue;
        (sign > 0 ? quality.positive : quality.negative) += 1;
        if (sign != lastSign)
            ++quality.runs;
        lastSign = sign;
    }
}

// Wald and Wolfowitz, Ann. Math. Statist. 11, 147 (1940): with n₊ and n₋ signs
// in random order the runs have mean 2n₊n₋/N + 1 and variance
// 2n₊n₋(2n₊n₋ − N) / (N²(N − 1)). One-sided: only too few runs tell of a
// model that misses the data's shape.
void runsTest(TFitQuality& quality)
{
    if (quality.positive < 2 || quality.negative < 2)
        return;
    const double plus = quality.positive, minus = quality.negative, total = plus + minus;
    quality.expectedRuns = 2 * plus * minus / total + 1;
    const double variance = 2 * plus * minus * (2 * plus * minus - total) / (total * total * (total - 1));
    quality.runsSpread = std::sqrt(variance);
    // The half run corrects for a discrete count read against a continuous law.
    const double z = (quality.runs + 0.5 - quality.expectedRuns) / quality.runsSpread;
    quality.runsProbability = gsl_cdf_ugaussian_P(z);
}

} // namespace

TFitQuality JudgeFit(const std::vector<double>& residualsByTemperature, double chi2, int dof, bool weighted)
{
    TFitQuality quality;
    if (weighted && dof > 0 && std::isfinite(chi2))
        quality.chi2Probability = gsl_cdf_chisq_Q(chi2, dof);
    countRuns(residualsByTemperature, quality);
    runsTest(quality);
    return quality;
}

} // namespace mireval
