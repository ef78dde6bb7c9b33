#include "engine/BandModel.h"

#include "engine/HostTables.h"
#include "engine/PhysicalConstants.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace mireval {

using namespace constants;

void ApplyHostRow(int sampleIndex, THostParams& host)
{
    if (sampleIndex >= 0 && sampleIndex < kHostRowCount)
        host = HostTable[static_cast<std::size_t>(sampleIndex)];
}

namespace {

// 2 x^1.5 in extended precision, rounded to double. x·√x agrees with the
// library's extended power to within a few units in its last place (√ is
// correctly rounded, the product rounds once), so it gives the same double
// unless 2 x^1.5 lies within a few such units of halfway between two
// doubles; only then is the power itself (several times slower) taken.
double TwiceToThreeHalves(double argument)
{
    const Extended x = argument;
    if (std::isnormal(argument) && argument > 0 && argument < 1e200) {
        const Extended y = 2.0L * (x * std::sqrt(x));
        std::uint64_t significand = 0; // the x87 format keeps it in its first 8 bytes
        std::memcpy(&significand, &y, sizeof significand);
        constexpr std::uint64_t kHalfway = 0x400; // of the 11 bits a double drops
        const std::uint64_t dropped = significand & 0x7FF;
        if (dropped > kHalfway + 16 || dropped < kHalfway - 16)
            return static_cast<double>(y);
    }
    return static_cast<double>(2.0L * std::pow(x, 1.5L));
}

// 2 (2π m k T / h²)^1.5 [m^-3]: the argument is formed in extended
// precision and rounded to double before the power is taken.
double EffectiveDensityOfStates(double massRatio, double T)
{
    const Extended h = kPlanck;
    const double argument =
        static_cast<double>(static_cast<Extended>(kTwoPi) * massRatio * kElectronMass * kBoltzmann * T / (h * h));
    return TwiceToThreeHalves(argument);
}

} // namespace

TBandState EvaluateBandModel(double T, const THostParams& host, double dED, double dEA, double dED2, double dEA2)
{
    const Extended q = kElementaryCharge;

    // Eg(T) = Eg0 - Alpha 1e-4 T² / (T + Beta), in joules.
    const Extended a = host.Alpha * kAlphaScale * T * T;
    const Extended b = a / (T + static_cast<Extended>(host.Beta));
    const Extended c = b * q;
    const Extended gap = host.Eg0 * q - c;

    TBandState band;
    band.T = T;
    band.Ev = kValenceEdge;
    band.EgUpper = gap;
    band.Ec = static_cast<double>(gap);
    band.Eg = band.Ec;
    band.Nc = EffectiveDensityOfStates(host.MeRatio, T);
    band.Mc = host.Mc;
    band.Nv = EffectiveDensityOfStates(host.MhRatio, T);

    // Donor levels lie below Ec, acceptor levels above Ev, by their ionisation energy.
    band.Ed = static_cast<double>(band.Ec - dED * kMilliToUnit * q);
    band.Ed2 = static_cast<double>(band.Ec - dED2 * kMilliToUnit * q);
    band.Ea = static_cast<double>(dEA * kMilliToUnit * q + band.Ev);
    band.Ea2 = static_cast<double>(dEA2 * kMilliToUnit * q + band.Ev);
    return band;
}

std::optional<double> FirstGaplessTemperature(const THostParams& host, double from, double to)
{
    const auto gapless = [&host](double T) { return !(EvaluateBandModel(T, host, 0, 0, 0, 0).Eg > 0); };

    // Eg(T) = Eg0 − a T² / (T + Beta) can change sign only where a T² − Eg0 T − Eg0 Beta
    // has a root, or across the pole T = −Beta; between such marks its sign holds.
    std::vector<double> marks { from, to, -host.Beta };
    const double a = host.Alpha * 1e-4;
    if (a != 0) {
        const double discriminant = host.Eg0 * host.Eg0 + 4 * a * host.Eg0 * host.Beta;
        if (discriminant >= 0) {
            marks.push_back((host.Eg0 + std::sqrt(discriminant)) / (2 * a));
            marks.push_back((host.Eg0 - std::sqrt(discriminant)) / (2 * a));
        }
    }
    std::erase_if(marks, [&](double T) { return !(T >= from && T <= to); });
    std::sort(marks.begin(), marks.end());
    marks.erase(std::unique(marks.begin(), marks.end()), marks.end());

    // Look at every mark and between every two; refine between the last
    // temperature with a gap and the first without.
    double open = from;
    std::optional<double> closed;
    for (std::size_t i = 0; i < marks.size() && !closed; ++i) {
        const double candidates[2] = { marks[i], i + 1 < marks.size() ? (marks[i] + marks[i + 1]) / 2 : marks[i] };
        for (const double T : candidates) {
            if (gapless(T)) {
                closed = T;
                break;
            }
            open = T;
        }
    }
    if (!closed || *closed == from)
        return closed;
    double lo = open, hi = *closed; // gap at lo, none at hi
    while (hi - lo > 1e-6 * hi) {
        const double middle = lo + (hi - lo) / 2;
        if (!(middle > lo && middle < hi))
            break; // adjacent doubles (among subnormals 1e-6 hi is 0): as close as it gets
        (gapless(middle) ? hi : lo) = middle;
    }
    return hi;
}

} // namespace mireval
