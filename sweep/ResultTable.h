#pragma once

#include "engine/CarrierTypes.h"

#include <array>
#include <string>
#include <string_view>

namespace mireval {

// The result table: row 0 holds these titles, row r the r-th listed point.
inline constexpr int kResultColumnCount = 5;
inline constexpr int kTemperatureColumnWidth = 50; // [px]; the others keep the default width
inline constexpr std::array<std::string_view, kResultColumnCount> kResultTitles { "温度Ｔ[K]", "n(T)[cm^-3]",
    "p(T)[cm^-3]", "フェルミ準位EF[eV]", "禁制帯幅Eg[eV]" };

// The five cells of a point's row: T and EF and Eg in the general form,
// n and p in the exponent form, eight significant digits each.
std::array<std::string, kResultColumnCount> ResultRowTexts(const TSweepPoint& point, char separator);

// The table's row count after row `row` was listed: row + 1, except that a step
// below 1 gives the integer part of row + 1 + step (a negative step hides the
// last rows); never below 1.
int ResultRowCount(int row, double TStep);

} // namespace mireval
