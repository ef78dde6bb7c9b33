#include "run/WindowRunChecks.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace mireval {
namespace {

TEST(CheckRun, AsksNotifiesAndRefusesInTheirOrder)
{
    struct Case {
        const char* name;
        double TStart, TEnd, TStep, ND;
        bool ask;
        const char* notice;  // "" for none
        const char* refusal; // "" for none
    };
    const Case cases[] = {
        { "the start-up sweep", 10, 1000, 10, 1e16, false, "", "" },
        { "a step below 1 K asks first", 10, 1000, 0.5, 1e16, true, "", "" },
        { "a step of 0 is refused without asking", 10, 1000, 0, 1e16, false, "", "増加幅は0 Kより大きくしてください" },
        { "a negative step too", 20, 1000, -5, 1e16, false, "", "増加幅は0 Kより大きくしてください" },
        { "a step that is not a number", 20, 1000, NAN, 1e16, false, "", "増加幅は0 Kより大きくしてください" },
        { "a step of 0 on a reversed range", 300, 300, 0, 1e16, false, "終了値を開始値より大きくしてください",
            "増加幅は0 Kより大きくしてください" },
        { "a step that cannot move 10 K", 10, 1000, 1e-300, 1e16, false, "",
            "増加幅が小さすぎて温度が進みません。増加幅を大きくしてください" },
        { "2000001 points", 10, 1000, 990.0 / 2000000, 1e16, false, "",
            "増加幅が小さすぎます。1回の掃引は2000000点までです。増加幅を大きくしてください" },
        { "2000000 points ask", 10, 1000, 990.0 / 1999999, 1e16, true, "", "" },
        { "a fine step on a reversed range asks", 300, 100, 0.5, 1e16, true, "終了値を開始値より大きくしてください",
            "" },
        { "0 K beats a step of 0", 0, 1000, 0, 1e16, false, "", "開始値と終了値は0 Kより大きくしてください" },
        { "a step of 0 beats a negative density", 10, 1000, 0, -1, false, "", "増加幅は0 Kより大きくしてください" },
        { "a reversed range is noticed and runs", 300, 100, 10, 1e16, false, "終了値を開始値より大きくしてください",
            "" },
        { "equal ends count as reversed", 300, 300, 10, 1e16, false, "終了値を開始値より大きくしてください", "" },
        { "above 1000 K", 10, 1001, 10, 1e16, false, "", "開始値または終了値を1000より大きくしないでください" },
        { "reversed and above 1000 K: both", 1200, 10, 10, 1e16, false, "終了値を開始値より大きくしてください",
            "開始値または終了値を1000より大きくしないでください" },
        { "0 K", 0, 1000, 10, 1e16, false, "", "開始値と終了値は0 Kより大きくしてください" },
        { "below 0 K, reversed", 10, -5, 10, 1e16, false, "終了値を開始値より大きくしてください",
            "開始値と終了値は0 Kより大きくしてください" },
        { "not a number", NAN, 1000, 10, 1e16, false, "", "開始値と終了値は0 Kより大きくしてください" },
        { "1000 K beats 0 K", -10, 2000, 10, 1e16, false, "", "開始値または終了値を1000より大きくしないでください" },
        { "a negative density after the temperatures", 10, 1000, 10, -1, false, "",
            "ドナー密度NDは0以上にしてください" },
        { "0 K beats a negative density", 0, 1000, 10, -1, false, "", "開始値と終了値は0 Kより大きくしてください" },
    };
    for (const Case& c : cases) {
        TCarrierParams params;
        params.TStart = c.TStart;
        params.TEnd = c.TEnd;
        params.TStep = c.TStep;
        params.ND = c.ND;
        const RunCheckOutcome outcome = CheckRun(params);
        EXPECT_EQ(outcome.askAboutFineStep, c.ask) << c.name;
        EXPECT_EQ(outcome.rangeNotice.value_or(""), c.notice) << c.name;
        EXPECT_EQ(outcome.refusal.value_or(""), c.refusal) << c.name;
    }
}

} // namespace
} // namespace mireval
