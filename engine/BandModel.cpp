#include "engine/BandModel.h"

#include "engine/HostTables.h"
#include "engine/PhysicalConstants.h"

#include <cmath>

namespace mireval {

using namespace constants;

void ApplyHostRow(int sampleIndex, THostParams& host)
{
    if (sampleIndex >= 0 && sampleIndex < kHostRowCount)
        host = HostTable[static_cast<std::size_t>(sampleIndex)];
}

namespace {

    // 2 (2π m k T / h²)^1.5 [m^-3]: the argument is formed in extended
    // precision and rounded to double before the power is taken.
    double EffectiveDensityOfStates(double massRatio, double T)
    {
        const Extended h = kPlanck;
        const double argument = static_cast<double>(
            static_cast<Extended>(kTwoPi) * massRatio * kElectronMass * kBoltzmann * T / (h * h));
        return static_cast<double>(2.0L * std::pow(static_cast<Extended>(argument), 1.5L));
    }

} // namespace

TBandState EvaluateBandModel(double T, const THostParams& host, double dED, double dEA,
    double dED2, double dEA2)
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

} // namespace mireval
