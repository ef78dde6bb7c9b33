#pragma once

#include "engine/CarrierTypes.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace mireval {

// The CSV that mireval-sweep prints and the window saves: UTF-8, a comma
// between fields, '\n' after every line, the numbers at full precision.
inline constexpr char kCsvSeparator = ',';
inline constexpr char kCsvLineEnd = '\n';

// The fields a point itself holds, in the order of the CSV's default columns.
enum class CsvPointField { T, n, p, EF, Eg };
inline constexpr std::size_t kCsvPointFieldCount = 5;
inline constexpr std::array<std::string_view, kCsvPointFieldCount> kCsvPointTitles { "T_K", "n_cm3", "p_cm3", "EF_eV",
    "Eg_eV" };

// One field, without the separator: EF as AppendExtendedText (it is an
// extended value), the others as AppendShortestText; n and p in cm^-3.
void AppendCsvPointField(std::string& line, CsvPointField field, const TSweepPoint& point);

// The whole CSV of the default columns: the header line, then a line for
// every point in the order given.
std::string CsvPointsText(std::span<const TSweepPoint> points);

} // namespace mireval
