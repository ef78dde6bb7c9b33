#include "engine/PointDetails.h"

#include "engine/BandModel.h"
#include "engine/ChargeBalance.h"
#include "engine/PhysicalConstants.h"

#include <cmath>

namespace mireval {

using namespace constants;

namespace {

// The intrinsic level under Fermi–Dirac statistics [J above Ev]: where
// electrons and holes are as many. Their difference rises with the level, so
// a bisection finds it; it lies within the gap widened by a few kT, searched
// in a bracket far wider than that.
Extended fermiDiracIntrinsicLevel(const TBandState& band, Extended Nc, Extended Nv, Extended kT)
{
    const auto excess = [&](Extended E) {
        const Extended n = Nc * FermiDiracHalf(static_cast<double>((E - band.Ec) / kT));
        const Extended p = Nv * FermiDiracHalf(static_cast<double>((band.Ev - E) / kT));
        return n - p;
    };
    Extended lo = band.Ev - 100 * kT, hi = band.Ec + 100 * kT;
    for (int step = 0; step < 200; ++step) {
        const Extended middle = (lo + hi) / 2;
        if (middle == lo || middle == hi)
            break;
        (excess(middle) < 0 ? lo : hi) = middle;
    }
    return (lo + hi) / 2;
}

// ND⁺ + NA⁻ + ND2⁺ + NA2⁻ [cm^-3] from the shares.
double sumIonised(
    const std::array<std::optional<double>, kSpeciesCount>& shares, double ND, double NA, double ND2, double NA2)
{
    const double densities[kSpeciesCount] = { ND, NA, ND2, NA2 };
    double sum = 0;
    for (std::size_t s = 0; s < kSpeciesCount; ++s)
        sum += densities[s] * shares[s].value_or(0);
    return sum;
}

} // namespace

std::array<std::optional<double>, kSpeciesCount> IonisedShares(
    const TBandState& band, const TSweepPoint& point, double ND, double NA, double ND2, double NA2)
{
    const Extended kT = static_cast<Extended>(band.kB) * band.T; // [J]
    // The solver's level back in joules: the shares are those of the charge balance at EF.
    const Extended EF = point.EF * static_cast<Extended>(kElementaryCharge);
    // The donors' share as 1/(1 + 2·e^−x): the same value as the solver's
    // 1 − 1/(0.5·e^x + 1) without its cancellation, so that a share far
    // below 2^-64 reads as what it is rather than as the cancellation's step.
    const auto fraction = [&](double density, double level, ImpuritySpecies species) -> std::optional<double> {
        if (density == 0)
            return std::nullopt;
        const Extended x = (level - EF) / kT;
        const bool donor = species == kDonor1 || species == kDonor2;
        const Extended share = donor ? 1.0L / (1.0L + 2.0L * std::exp(-x)) : IonisedAcceptorFraction(x);
        return static_cast<double>(WithDelocalisedShare(share, band.localised[species]));
    };
    return { fraction(ND, band.Ed, kDonor1), fraction(NA, band.Ea, kAcceptor1), fraction(ND2, band.Ed2, kDonor2),
        fraction(NA2, band.Ea2, kAcceptor2) };
}

double IonisedImpurities(const TBandState& band, const TSweepPoint& point, double ND, double NA, double ND2, double NA2)
{
    return sumIonised(IonisedShares(band, point, ND, NA, ND2, NA2), ND, NA, ND2, NA2);
}

TPointDetails DerivePointDetails(const TBandState& band, const TSweepPoint& point, double ND, double NA, double ND2,
    double NA2, CarrierStatistics statistics, const TTransportModel* transport)
{
    const Extended kT = static_cast<Extended>(band.kB) * band.T;  // [J]
    const Extended Nc = static_cast<Extended>(band.Nc) * band.Mc; // [m^-3]
    const Extended Nv = band.Nv;
    // The solver's level back in joules: the fractions are those of the
    // charge balance at EF.
    const Extended EF = point.EF * static_cast<Extended>(kElementaryCharge);

    TPointDetails details;
    details.Nc = static_cast<double>(Nc * kPerM3ToPerCm3);
    details.Nv = static_cast<double>(Nv * kPerM3ToPerCm3);
    if (statistics == CarrierStatistics::FermiDirac) {
        const Extended Ei = fermiDiracIntrinsicLevel(band, Nc, Nv, kT);
        details.ni =
            static_cast<double>(Nc * FermiDiracHalf(static_cast<double>((Ei - band.Ec) / kT)) * kPerM3ToPerCm3);
        details.Ei = static_cast<double>(Ei * kJoulesToElectronvolts);
    } else {
        details.ni = static_cast<double>(std::sqrt(Nc * Nv) * std::exp(-band.Eg / (2 * kT)) * kPerM3ToPerCm3);
        details.Ei = static_cast<double>((band.Eg / 2 + kT / 2 * std::log(Nv / Nc)) * kJoulesToElectronvolts);
    }
    details.EcMinusEF = static_cast<double>((band.Ec - EF) * kJoulesToElectronvolts);
    details.EFMinusEv = static_cast<double>((EF - band.Ev) * kJoulesToElectronvolts);

    details.ionised = IonisedShares(band, point, ND, NA, ND2, NA2);
    details.steps = point.steps;
    details.ionisedImpurities = sumIonised(details.ionised, ND, NA, ND2, NA2);
    if (transport) {
        const TMobilities mobilities = EvaluateMobilities(transport->mobility, point.T, details.ionisedImpurities);
        details.transport = TransportOf(mobilities, static_cast<double>(PerCubicCentimetre(point.n)),
            static_cast<double>(PerCubicCentimetre(point.p)), transport->hallFactor);
    }
    return details;
}

TPointDetails DerivePointDetails(
    const TCarrierParams& params, const TSweepPoint& point, CarrierStatistics statistics, HostModel hostModel)
{
    const TBandState band = EvaluateHostBand(hostModel, point.T, params.Host, params);
    return DerivePointDetails(band, point, params.ND, params.NA, params.ND2, params.NA2, statistics);
}

} // namespace mireval
