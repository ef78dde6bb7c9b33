#include "sweep/CsvText.h"

#include "engine/NumberText.h"
#include "engine/PhysicalConstants.h"

namespace mireval {

void AppendCsvPointField(std::string& line, CsvPointField field, const TSweepPoint& point)
{
    switch (field) {
    case CsvPointField::T:
        AppendShortestText(line, point.T);
        return;
    case CsvPointField::n:
        AppendShortestText(line, static_cast<double>(PerCubicCentimetre(point.n)));
        return;
    case CsvPointField::p:
        AppendShortestText(line, static_cast<double>(PerCubicCentimetre(point.p)));
        return;
    case CsvPointField::EF:
        AppendExtendedText(line, point.EF);
        return;
    case CsvPointField::Eg:
        AppendShortestText(line, point.Eg);
        return;
    }
}

std::string CsvPointsText(std::span<const TSweepPoint> points)
{
    constexpr std::array fields { CsvPointField::T, CsvPointField::n, CsvPointField::p, CsvPointField::EF,
        CsvPointField::Eg };
    static_assert(fields.size() == kCsvPointFieldCount);

    std::string text;
    for (const std::string_view title : kCsvPointTitles) {
        if (!text.empty())
            text += kCsvSeparator;
        text += title;
    }
    text += kCsvLineEnd;
    constexpr std::size_t kTypicalLineLength = 90;
    text.reserve(text.size() + points.size() * kTypicalLineLength);
    for (const TSweepPoint& point : points) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i > 0)
                text += kCsvSeparator;
            AppendCsvPointField(text, fields[i], point);
        }
        text += kCsvLineEnd;
    }
    return text;
}

} // namespace mireval
