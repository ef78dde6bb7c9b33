#pragma once

#include "engine/CarrierTypes.h"
#include "run/InputField.h"

#include <optional>
#include <string>
#include <string_view>

namespace mireval {

inline constexpr std::string_view kFineStepQuestion = "処理に時間がかかりますがよろしいですか";
inline constexpr std::string_view kReversedRangeNotice = "終了値を開始値より大きくしてください";
inline constexpr std::string_view kAbove1000KNotice = "開始値または終了値を1000より大きくしないでください";
inline constexpr std::string_view kNonPositiveTemperatureNotice = "開始値と終了値は0 Kより大きくしてください";
inline constexpr std::string_view kNonPositiveStepNotice = "増加幅は0 Kより大きくしてください";
inline constexpr std::string_view kStillStepNotice = "増加幅が小さすぎて温度が進みません。増加幅を大きくしてください";
inline constexpr std::string_view kTooManyPointsNotice =
    "増加幅が小さすぎます。1回の掃引は2000000点までです。増加幅を大きくしてください";

// What 実行 tells the user about the converted inputs before a sweep starts,
// in this order: a question about a fine step (a sweep of many points), which
// the user may decline; a notice about a reversed range, after which the run
// goes on (it lists the start point only); and the first reason to refuse.
struct RunCheckOutcome {
    bool askAboutFineStep = false;          // kFineStepQuestion, OK or Cancel
    std::optional<std::string> rangeNotice; // shown; the run goes on
    std::optional<std::string> refusal;     // shown; nothing starts
    std::optional<InputField> refusedField; // the box the cursor goes to
};

// The window's words for CheckRequest under kWindowLimits. The reasons to
// refuse, first found first: TStart or TEnd above 1000 K, at or below 0 K
// (where the band model divides by kT); a step of 0 K or below (the sweep
// would never end, or run down to 0 K), one too small to move the
// temperature, or one giving more than kMostRunPoints points; then a
// negative impurity density or level (which would count as charge of the
// other sign). The question about a fine step comes only for a step that
// is not refused.
RunCheckOutcome CheckRun(const TCarrierParams& params);

} // namespace mireval
