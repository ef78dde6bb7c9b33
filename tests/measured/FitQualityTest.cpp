#include "measured/FitQuality.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace mireval {
namespace {

// The runs law against every arrangement of 5 plus and 4 minus signs: the
// mean and spread the test uses are the exact ones.
TEST(JudgeFit, RunsMomentsAreExactForEveryArrangement)
{
    std::vector<double> signs { -1, -1, -1, -1, 1, 1, 1, 1, 1 };
    double sum = 0, sumOfSquares = 0;
    int arrangements = 0;
    TFitQuality first;
    do {
        const TFitQuality quality = JudgeFit(signs, 0, 1, false);
        sum += quality.runs;
        sumOfSquares += static_cast<double>(quality.runs) * quality.runs;
        ++arrangements;
        first = quality;
    } while (std::next_permutation(signs.begin(), signs.end()));
    ASSERT_EQ(arrangements, 126); // 9! / (5! 4!)
    const double mean = sum / arrangements, variance = sumOfSquares / arrangements - mean * mean;
    EXPECT_NEAR(first.expectedRuns, mean, 1e-12);
    EXPECT_NEAR(first.runsSpread * first.runsSpread, variance, 1e-12);
    EXPECT_EQ(first.positive, 5);
    EXPECT_EQ(first.negative, 4);
}

// Noise changes sign often; a misfit leaves long stretches. Zeros have no
// sign; with fewer than two of a sign there is nothing to judge.
TEST(JudgeFit, TooFewRunsOnlyWhenTheSignsStayLong)
{
    struct Case {
        const char* name;
        std::vector<double> residuals;
        int runs;
        bool judged, tooFew;
    };
    std::vector<double> alternating, twoStretches, threeStretches;
    for (int i = 0; i < 40; ++i) {
        alternating.push_back(i % 2 ? 0.3 : -0.2);
        twoStretches.push_back(i < 20 ? 0.5 : -0.5);
        threeStretches.push_back(i < 12 || i >= 30 ? 1.0 : -1.0);
    }
    std::vector<double> withZeros = twoStretches;
    withZeros.insert(withZeros.begin() + 20, { 0.0, 0.0, 0.0 });
    const Case cases[] = {
        { "alternating", alternating, 40, true, false },
        { "two stretches", twoStretches, 2, true, true },
        { "three stretches", threeStretches, 3, true, true },
        { "zeros between the stretches", withZeros, 2, true, true },
        { "one sign but once", { 1, 1, 1, 1, 1, 1, 1, 1, 1, -1 }, 2, false, false },
        { "four points", { 1, 1, -1, -1 }, 2, true, false },
    };
    for (const Case& c : cases) {
        const TFitQuality quality = JudgeFit(c.residuals, 0, 1, false);
        EXPECT_EQ(quality.runs, c.runs) << c.name;
        EXPECT_EQ(quality.runsProbability.has_value(), c.judged) << c.name;
        EXPECT_EQ(quality.TooFewRuns(), c.tooFew) << c.name;
        EXPECT_EQ(quality.Warned(), c.tooFew) << c.name;
    }
}

// With 2 degrees of freedom the χ² upper tail is exp(−χ²/2) exactly, so
// χ² = 2 ln 1000 sits on the threshold. Without weights there is no χ² test.
TEST(JudgeFit, Chi2TailAgainstItsClosedFormAndOnlyWhenWeighted)
{
    const std::vector<double> noise { 1, -1, 1, -1, 1 };
    const double onThreshold = 2 * std::log(1000.0);
    for (const double chi2 : { 0.5, 4.0, onThreshold * 0.999, onThreshold * 1.001, 30.0 }) {
        const TFitQuality quality = JudgeFit(noise, chi2, 2, true);
        ASSERT_TRUE(quality.chi2Probability) << chi2;
        EXPECT_NEAR(*quality.chi2Probability / std::exp(-chi2 / 2), 1, 1e-10) << chi2;
        EXPECT_EQ(quality.Chi2Implausible(), chi2 > onThreshold) << chi2;
    }
    const TFitQuality unweighted = JudgeFit(noise, 30, 2, false);
    EXPECT_FALSE(unweighted.chi2Probability);
    EXPECT_FALSE(unweighted.Warned());
}

} // namespace
} // namespace mireval
