#include "run/RequestCheck.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace mireval {
namespace {

// The first negative impurity input, in input order, under either front end's limits.
TEST(CheckRequest, NamesTheFirstNegativeDensityOrLevel)
{
    struct Case {
        const char* name;
        double TCarrierParams::*member;
        double value;
        std::optional<InputField> field;
        const char* message;
    };
    using F = InputField;
    const Case cases[] = {
        { "all zero is fine", &TCarrierParams::ND, 0, std::nullopt, "" },
        { "negative zero is zero", &TCarrierParams::NA, -0.0, std::nullopt, "" },
        { "infinite density is left to the validity flags", &TCarrierParams::ND, HUGE_VAL, std::nullopt, "" },
        { "ND", &TCarrierParams::ND, -1e16, F::ND, "ドナー密度NDは0以上にしてください" },
        { "dED", &TCarrierParams::dED, -45, F::dED, "ドナー準位ΔEDは0以上にしてください" },
        { "NA", &TCarrierParams::NA, -1, F::NA, "アクセプタ密度NAは0以上にしてください" },
        { "dEA", &TCarrierParams::dEA, -1e-300, F::dEA, "アクセプタ準位ΔEAは0以上にしてください" },
        { "ND2", &TCarrierParams::ND2, -1, F::ND2, "ドナー密度ND2は0以上にしてください" },
        { "dED2", &TCarrierParams::dED2, -1, F::dED2, "ドナー準位ΔED2は0以上にしてください" },
        { "NA2", &TCarrierParams::NA2, -1, F::NA2, "アクセプタ密度NA2は0以上にしてください" },
        { "dEA2", &TCarrierParams::dEA2, -1, F::dEA2, "アクセプタ準位ΔEA2は0以上にしてください" },
        { "not a number", &TCarrierParams::NA2, std::nan(""), F::NA2, "アクセプタ密度NA2は0以上にしてください" },
    };
    for (const RunLimits& limits : { kWindowLimits, kTerminalLimits }) {
        for (const Case& c : cases) {
            RunRequest request;
            request.params = { .TStart = 10, .TEnd = 1000, .TStep = 10, .Host = { 1.17, 4.73, 636, 1.08, 0.81, 6 } };
            request.params.*c.member = c.value;
            const auto problem = FirstRefusal(CheckRequest(request, limits));
            ASSERT_EQ(problem.has_value(), c.field.has_value()) << c.name;
            if (!problem)
                continue;
            EXPECT_EQ(problem->kind, RequestProblemKind::NegativeImpurity) << c.name;
            EXPECT_EQ(problem->fields.front(), *c.field) << c.name;
            EXPECT_EQ(NegativeImpurityText(problem->fields.front()), c.message) << c.name;
        }
    }

    RunRequest twoBad;
    twoBad.params = { .TStart = 10, .TEnd = 20, .TStep = 1, .Host = { 1.17, 4.73, 636, 1.08, 0.81, 6 } };
    twoBad.params.NA2 = -1;
    twoBad.params.dED = -1;
    EXPECT_EQ(FirstRefusal(CheckRequest(twoBad, kTerminalLimits))->fields.front(), F::dED); // input order
}

// The terminal tool refuses a range that does not rise, takes a step of 0
// or below with a bound on the points, and refuses a range where the gap closes.
TEST(CheckRequest, TerminalLimitsRefuseInTheirOrder)
{
    using K = RequestProblemKind;
    using F = InputField;
    struct Case {
        const char* name;
        double TStart, TEnd, TStep;
        std::optional<int> maxPoints;
        double Eg0;
        std::optional<K> kind;
        std::vector<F> fields;
    };
    const Case cases[] = {
        { "a plain sweep", 10, 1000, 10, {}, 1.17, {}, {} },
        { "above 1000 K is fine here", 10, 5000, 10, {}, 5.0, {}, {} },
        { "0 K", 0, 1000, 10, {}, 1.17, K::NonPositiveTemperature, { F::TStart } },
        { "reversed", 300, 100, 10, {}, 1.17, K::ReversedRange, { F::TStart, F::TEnd } },
        { "equal ends run one point", 300, 300, 10, {}, 1.17, {}, {} },
        { "step 0 without a bound", 10, 1000, 0, {}, 1.17, K::NonPositiveStep, { F::TStep } },
        { "step 0 with a bound", 10, 1000, 0, 5, 1.17, {}, {} },
        { "a still step", 10, 1000, 1e-300, {}, 1.17, K::StillStep, { F::TStep } },
        { "a still step with a bound", 10, 1000, 1e-300, 5, 1.17, {}, {} },
        { "falling to 0 K", 10, 1000, -5, 3, 1.17, K::WalksToZero, { F::TStep } },
        { "falling, but not to 0 K", 10, 1000, -1, 3, 1.17, {}, {} },
        { "the gap closes", 10, 1000, 10, {}, 0.2, K::GaplessTemperature, { F::Eg0 } },
        { "0 K before the gap", 0, 1000, 10, {}, 0.2, K::NonPositiveTemperature, { F::TStart } },
    };
    for (const Case& c : cases) {
        RunRequest request;
        request.params = {
            .TStart = c.TStart, .TEnd = c.TEnd, .TStep = c.TStep, .Host = { c.Eg0, 4.73, 636, 1.08, 0.81, 6 }
        };
        request.maxPoints = c.maxPoints;
        const auto problem = FirstRefusal(CheckRequest(request, kTerminalLimits));
        ASSERT_EQ(problem.has_value(), c.kind.has_value()) << c.name;
        if (!problem)
            continue;
        EXPECT_EQ(problem->kind, *c.kind) << c.name;
        EXPECT_EQ(problem->fields, c.fields) << c.name;
        if (problem->kind == K::GaplessTemperature) {
            EXPECT_GT(problem->temperature.value_or(0), 10) << c.name;
        }
    }
}

TEST(StepMovesTemperature, RefusesAStepTheTemperatureCannotTake)
{
    struct Case {
        double TStart, TEnd, TStep;
        bool moves;
    };
    const Case cases[] = {
        { 10, 1000, 10, true }, { 10, 1000, 0.01, true },
        { 10, 10, 1e-300, false },                               // one point, then 10 + 1e-300 is 10 again
        { 10, 1000, 1e-300, false }, { 10, 1000, 5e-14, false }, // moves at 10 K, not near 1000 K (spacing 1.1e-13)
        { 1000, 1000, 1e-13, true }, { 1e17, 2e17, 1, false },   // spacing 16 at 1e17
        { 1e17, 2e17, 32, true }, { 1, 1024, 0x1p-43, false }, // exactly half the spacing at 1024: 1024 is even, stays
        { 1, 1024, 0x1.0000000000001p-43, true },
        { 1, 1023.5, 0x1p-44, false }, // half the spacing just below 1024: ties go to even there
    };
    for (const Case& c : cases)
        EXPECT_EQ(StepMovesTemperature(c.TStart, c.TEnd, c.TStep), c.moves)
            << c.TStart << " " << c.TEnd << " " << c.TStep;
}

} // namespace
} // namespace mireval
