#include "sweep/PointValidity.h"

#include "engine/HostTables.h"
#include "engine/MottDensity.h"
#include "engine/NumberText.h"
#include "engine/PhysicalConstants.h"

#include <algorithm>
#include <cstddef>
#include <optional>

namespace mireval {

namespace {

struct FlagWords {
    PointFlag flag;
    const char* csvName;
    const char* finding; // what fails in the range
    const char* reason;
};

// In bit order.
constexpr std::array<FlagWords, kPointFlagKinds> kWords { {
    { PointFlag::DegenerateAtEc, "degenerate-ec", "ボルツマン近似が成り立ちません", "EF が伝導帯端から 3kT 以内" },
    { PointFlag::DegenerateAtEv, "degenerate-ev", "ボルツマン近似が成り立ちません", "EF が価電子帯端から 3kT 以内" },
    { PointFlag::Pinned, "pinned", "電荷中性が解けていません", "EF が探索範囲の端に張り付いています" },
    { PointFlag::ToleranceBound, "tolerance", "EF が不正確です",
        "n + p が収束判定の許容誤差 0.001 cm^-3 に比べて小さい" },
    { PointFlag::CoarseDonors, "coarse", "EF が不正確です",
        "電荷がイオン化したドナーの刻み ND×5.4e-20 cm^-3 に比べて小さい" },
    { PointFlag::AboveMottDensity, "mott", "不純物を孤立した準位として扱えません",
        "密度がモット転移の密度を超え、凍結とイオン化率は実際と違う" },
    { PointFlag::OutsideMeasuredRange, "unmeasured", "実測に基づくモデルの範囲外です",
        "不純物準位の密度による変化が、この温度と密度では測られていない" },
} };

} // namespace

PointFlags JudgePoint(const TSweepPoint& point, const TSolverReport& report, CarrierStatistics statistics)
{
    PointFlags flags = 0;
    const Extended kT = static_cast<Extended>(constants::kBoltzmann) * point.T * constants::kJoulesToElectronvolts;
    const Extended margin = kNondegenerateMargin * kT;
    const bool boltzmann = statistics == CarrierStatistics::Boltzmann;
    if (boltzmann && point.Eg - point.EF < margin)
        flags |= static_cast<PointFlags>(PointFlag::DegenerateAtEc);
    if (boltzmann && point.EF < margin)
        flags |= static_cast<PointFlags>(PointFlag::DegenerateAtEv);
    if (report.pinnedAtEv || report.pinnedAtEc)
        flags |= static_cast<PointFlags>(PointFlag::Pinned);
    // Charges that balance within the tolerance only because both are tiny:
    // in an uncompensated sample these are n and p themselves.
    if (report.balanced && !(report.charge > kToleranceScale * kNeutralityTolerance))
        flags |= static_cast<PointFlags>(PointFlag::ToleranceBound);
    // Balanced or not, the search cannot place EF closer than the donors'
    // step allows (ND = 1e20 at 6 K: 3 kT off with no other flag). Where the
    // tolerance already says EF is off, that is reason enough.
    const bool explained = flags & (PointFlag::Pinned | PointFlag::ToleranceBound);
    if (!explained && report.donorStep > kCoarseShare * report.charge)
        flags |= static_cast<PointFlags>(PointFlag::CoarseDonors);
    return flags;
}

PointFlags DopingFlags(const TCarrierParams& params, const THostParams& host, HostModel hostModel)
{
    // The measured model joins such a species to its band; where that join
    // rests on no measurement, its points carry OutsideMeasuredRange instead.
    if (hostModel == HostModel::Measured && HostRowOf(host))
        return 0;
    const double densities[kSpeciesCount] = { params.ND, params.NA, params.ND2, params.NA2 };
    const double levels[kSpeciesCount] = { params.dED, params.dEA, params.dED2, params.dEA2 };
    for (std::size_t s = 0; s < kSpeciesCount; ++s) {
        if (densities[s] == 0)
            continue;
        const std::optional<double> mott =
            MottDensity(host, static_cast<ImpuritySpecies>(s), params.Dopants[s], levels[s]);
        if (mott && densities[s] > *mott)
            return static_cast<PointFlags>(PointFlag::AboveMottDensity);
    }
    return 0;
}

std::string FlagsText(PointFlags flags)
{
    std::string text;
    for (const FlagWords& words : kWords) {
        if (!HasFlag(flags, words.flag))
            continue;
        if (!text.empty())
            text += ';';
        text += words.csvName;
    }
    return text;
}

// What fails, and why, as the warning line says it.
std::string reasonText(const FlagWords& words)
{
    return std::string(words.finding) + " (" + words.reason + ")";
}

std::vector<std::string> FlagReasons(PointFlags flags)
{
    std::vector<std::string> reasons;
    for (const FlagWords& words : kWords) {
        if (HasFlag(flags, words.flag))
            reasons.push_back(reasonText(words));
    }
    return reasons;
}

void ValiditySummary::Add(double T, PointFlags flags)
{
    for (std::size_t kind = 0; kind < kWords.size(); ++kind) {
        if (!HasFlag(flags, kWords[kind].flag))
            continue;
        Range& range = m_ranges[kind];
        if (!range.seen) {
            range = { true, T, T };
            continue;
        }
        range.lowest = std::min(range.lowest, T);
        range.highest = std::max(range.highest, T);
    }
}

bool ValiditySummary::Empty() const
{
    return std::none_of(m_ranges.begin(), m_ranges.end(), [](const Range& range) { return range.seen; });
}

std::vector<std::string> ValiditySummary::Lines(char separator) const
{
    std::vector<std::string> lines;
    for (std::size_t kind = 0; kind < kWords.size(); ++kind) {
        const Range& range = m_ranges[kind];
        if (!range.seen)
            continue;
        std::string temperatures = TableGeneralText(range.lowest, separator);
        if (range.highest != range.lowest)
            temperatures += "–" + TableGeneralText(range.highest, separator);
        lines.push_back(std::string("警告: ") + temperatures + " K で" + reasonText(kWords[kind]));
    }
    return lines;
}

} // namespace mireval
