#include "engine/PointDetails.h"

#include "engine/BandModel.h"
#include "engine/ChargeBalance.h"
#include "engine/PhysicalConstants.h"

#include <cmath>

namespace mireval {

using namespace constants;

TPointDetails DerivePointDetails(
    const TBandState& band, const TSweepPoint& point, double ND, double NA, double ND2, double NA2)
{
    const Extended kT = static_cast<Extended>(kBoltzmann) * band.T; // [J]
    const Extended Nc = static_cast<Extended>(band.Nc) * band.Mc;   // [m^-3]
    const Extended Nv = band.Nv;
    // The solver's level back in joules: the fractions are those of the
    // charge balance at EF.
    const Extended EF = point.EF * static_cast<Extended>(kElementaryCharge);

    TPointDetails details;
    details.Nc = static_cast<double>(Nc * kPerM3ToPerCm3);
    details.Nv = static_cast<double>(Nv * kPerM3ToPerCm3);
    details.ni = static_cast<double>(std::sqrt(Nc * Nv) * std::exp(-band.Eg / (2 * kT)) * kPerM3ToPerCm3);
    details.Ei = static_cast<double>((band.Eg / 2 + kT / 2 * std::log(Nv / Nc)) * kJoulesToElectronvolts);
    details.EcMinusEF = static_cast<double>((band.Ec - EF) * kJoulesToElectronvolts);
    details.EFMinusEv = static_cast<double>((EF - band.Ev) * kJoulesToElectronvolts);

    // The donors' share as 1/(1 + 2·e^−x): the same value as the solver's
    // 1 − 1/(0.5·e^x + 1) without its cancellation, so that a share far
    // below 2^-64 reads as what it is rather than as the cancellation's step.
    const auto fraction = [&](double density, double level, bool donor) -> std::optional<double> {
        if (density == 0)
            return std::nullopt;
        const Extended x = (level - EF) / kT;
        return static_cast<double>(donor ? 1.0L / (1.0L + 2.0L * std::exp(-x)) : IonisedAcceptorFraction(x));
    };
    details.ionised[kDonor1] = fraction(ND, band.Ed, true);
    details.ionised[kAcceptor1] = fraction(NA, band.Ea, false);
    details.ionised[kDonor2] = fraction(ND2, band.Ed2, true);
    details.ionised[kAcceptor2] = fraction(NA2, band.Ea2, false);
    details.steps = point.steps;
    return details;
}

TPointDetails DerivePointDetails(const TCarrierParams& params, const TSweepPoint& point)
{
    const TBandState band = EvaluateBandModel(point.T, params.Host, params.dED, params.dEA, params.dED2, params.dEA2);
    return DerivePointDetails(band, point, params.ND, params.NA, params.ND2, params.NA2);
}

} // namespace mireval
