#pragma once

#include "engine/CarrierTypes.h"
#include "engine/HostModel.h"
#include "engine/NeutralitySolver.h"

#include <array>
#include <string>
#include <vector>

namespace mireval {

// Why a point should not be trusted. The model stays valid only while the
// free carriers obey Boltzmann statistics, the charges really balance inside
// the gap, and the absolute tolerance of the search is small against n + p.
enum class PointFlag : unsigned {
    DegenerateAtEc = 1u << 0,   // EF within 3 kT of the conduction-band edge
    DegenerateAtEv = 1u << 1,   // EF within 3 kT of the valence-band edge
    Pinned = 1u << 2,           // EF held at an end of the search: neutrality not solved
    ToleranceBound = 1u << 3,   // n + p so small that the tolerance decided EF
    CoarseDonors = 1u << 4,     // charges not large against the step of the ionised donors
    AboveMottDensity = 1u << 5, // a dopant past its Mott density: its levels are no longer isolated
    // The measured host model places a level by a law outside the
    // temperatures or densities it was measured at.
    OutsideMeasuredRange = 1u << 6,
};
using PointFlags = unsigned; // a set of PointFlag bits; 0 for a valid point

inline constexpr int kPointFlagKinds = 7;

constexpr PointFlags operator|(PointFlag a, PointFlag b)
{
    return static_cast<PointFlags>(a) | static_cast<PointFlags>(b);
}
constexpr bool HasFlag(PointFlags flags, PointFlag flag)
{
    return (flags & static_cast<PointFlags>(flag)) != 0;
}

// How far from a band edge Boltzmann statistics still hold [kT].
inline constexpr double kNondegenerateMargin = 3;
// The tolerance is small against the balanced charges (n + p when nothing is
// compensated) above this ratio: EF then agrees with the exact solution to the
// table's eight digits.
inline constexpr double kToleranceScale = 1e6;
// The ionised donors resolve EF to about (their step / the charges) × kT;
// below this share EF is good to the table's eight digits at any temperature.
inline constexpr double kCoarseShare = 1e-5;

// The flags of one solved point. Under Fermi–Dirac statistics a level near a
// band edge is what the statistics are for, so no degenerate flag is set.
PointFlags JudgePoint(
    const TSweepPoint& point, const TSolverReport& report, CarrierStatistics statistics = CarrierStatistics::Boltzmann);

// The flags every point of a sweep carries for its doping alone: a species
// denser than its Mott density (MottDensity) in the host solved with. Under
// either statistics: Fermi–Dirac mends the free carriers, not the levels.
PointFlags DopingFlags(
    const TCarrierParams& params, const THostParams& host, HostModel hostModel = HostModel::Standard);

// "degenerate-ec;pinned": the flags as the CSV's flags column writes them.
std::string FlagsText(PointFlags flags);

// The flags in the words of the warning line, one line a flag: what fails
// and why ("ボルツマン近似が成り立ちません (EF が伝導帯端から 3kT 以内)").
std::vector<std::string> FlagReasons(PointFlags flags);

// Collects the temperature range of each kind of flag over a sweep and words
// it for the user, one line a kind:
// "警告: 10–45 K でボルツマン近似が成り立ちません (EF が伝導帯端から 3kT 以内)".
class ValiditySummary {
public:
    void Add(double T, PointFlags flags);
    void Clear() { *this = {}; }
    bool Empty() const;
    std::vector<std::string> Lines(char separator = '.') const;

private:
    struct Range {
        bool seen = false;
        double lowest = 0, highest = 0;
    };
    std::array<Range, kPointFlagKinds> m_ranges {};
};

} // namespace mireval
