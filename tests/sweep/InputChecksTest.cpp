#include "sweep/InputChecks.h"

#include <cmath>
#include <gtest/gtest.h>

namespace mireval {
namespace {

TEST(FindNegativeImpurityInput, NamesTheFirstNegativeDensityOrLevel)
{
    struct Case {
        const char* name;
        double TCarrierParams::*field;
        double value;
        std::optional<std::size_t> index;
        const char* message;
    };
    const Case cases[] = {
        { "all zero is fine", &TCarrierParams::ND, 0, std::nullopt, "" },
        { "negative zero is zero", &TCarrierParams::NA, -0.0, std::nullopt, "" },
        { "infinite density is left to the validity flags", &TCarrierParams::ND, HUGE_VAL, std::nullopt, "" },
        { "ND", &TCarrierParams::ND, -1e16, 0, "ドナー密度NDは0以上にしてください" },
        { "dED", &TCarrierParams::dED, -45, 1, "ドナー準位ΔEDは0以上にしてください" },
        { "NA", &TCarrierParams::NA, -1, 2, "アクセプタ密度NAは0以上にしてください" },
        { "dEA", &TCarrierParams::dEA, -1e-300, 3, "アクセプタ準位ΔEAは0以上にしてください" },
        { "ND2", &TCarrierParams::ND2, -1, 13, "ドナー密度ND2は0以上にしてください" },
        { "dED2", &TCarrierParams::dED2, -1, 14, "ドナー準位ΔED2は0以上にしてください" },
        { "NA2", &TCarrierParams::NA2, -1, 15, "アクセプタ密度NA2は0以上にしてください" },
        { "dEA2", &TCarrierParams::dEA2, -1, 16, "アクセプタ準位ΔEA2は0以上にしてください" },
        { "not a number", &TCarrierParams::NA2, std::nan(""), 15, "アクセプタ密度NA2は0以上にしてください" },
        { "temperatures are not impurities", &TCarrierParams::TStep, -1, std::nullopt, "" },
    };
    for (const Case& c : cases) {
        TCarrierParams params;
        params.*c.field = c.value;
        const auto problem = FindNegativeImpurityInput(params);
        ASSERT_EQ(problem.has_value(), c.index.has_value()) << c.name;
        if (!problem)
            continue;
        EXPECT_EQ(problem->field, *c.index) << c.name;
        EXPECT_EQ(problem->message, c.message) << c.name;
    }

    TCarrierParams twoBad;
    twoBad.NA2 = -1;
    twoBad.dED = -1;
    EXPECT_EQ(FindNegativeImpurityInput(twoBad)->field, 1u); // input order: Edit2 before Edit17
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
