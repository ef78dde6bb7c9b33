#include "engine/ChargeBalance.h"

#include "engine/PhysicalConstants.h"

#include <algorithm>
#include <cmath>

namespace mireval {

using namespace constants;

namespace {

// A species of density 0 adds exactly +0 whatever its exponential gives,
// unless the exponent is not a number: only then is the exponential needed.
// The exponent stays extended, and overflows to +inf harmlessly.

// A crystal whose impurities all sit in their levels (shares of 1, as
// always under the standard host model) takes the terms without the band's
// share: (1 − 1) + 1·f would be f exactly, so kShares only saves the work.
template <bool kShares> Extended withShare(Extended fraction, double localised)
{
    if constexpr (kShares)
        return WithDelocalisedShare(fraction, localised);
    else
        return fraction;
}

template <bool kShares> double IonisedDonors(double level, Extended EF, Extended kT, Extended density, double localised)
{
    const Extended exponent = (level - EF) / kT;
    if (density == 0 && !std::isnan(exponent))
        return 0;
    return static_cast<double>(withShare<kShares>(IonisedDonorFraction(exponent), localised) * density);
}

template <bool kShares>
double IonisedAcceptors(double level, Extended EF, Extended kT, Extended density, double localised)
{
    const Extended exponent = (level - EF) / kT;
    if (density == 0 && !std::isnan(exponent))
        return 0;
    return static_cast<double>(withShare<kShares>(IonisedAcceptorFraction(exponent), localised) * density);
}

} // namespace

double TCharges::Imbalance() const
{
    return static_cast<double>(std::fabs(static_cast<Extended>(negative) - positive));
}

TChargeBalance::TChargeBalance(
    const TBandState& band, double ND, double NA, double ND2, double NA2, CarrierStatistics statistics)
    : m_band(band)
    , m_statistics(statistics)
    , m_kT(static_cast<Extended>(band.kB) * band.T)
    , m_donors1(ND * kPerCm3ToPerM3)
    , m_acceptors1(NA * kPerCm3ToPerM3)
    , m_donors2(ND2 * kPerCm3ToPerM3)
    , m_acceptors2(NA2 * kPerCm3ToPerM3)
    , m_electronStates(static_cast<Extended>(band.Nc) * band.Mc)
    , m_everyLocalised(std::ranges::all_of(band.localised, [](double share) { return share == 1; }))
{
}

// Free carriers: the exponents are rounded to double and the double exponential
// (or Fermi–Dirac integral) is used. The terms are inline: At and Within run
// some fifty times a point, and a call passes its extended level on the stack.
inline double TChargeBalance::Holes(Extended EF) const
{
    const double exponent = static_cast<double>(-(EF - m_band.Ev) / m_kT);
    return static_cast<double>(BandOccupancy(exponent) * static_cast<Extended>(m_band.Nv));
}

inline double TChargeBalance::Electrons(Extended EF) const
{
    const double exponent = static_cast<double>(-(m_band.Ec - EF) / m_kT);
    return static_cast<double>(BandOccupancy(exponent) * m_electronStates);
}

inline double TChargeBalance::BandOccupancy(double eta) const
{
    return m_statistics == CarrierStatistics::FermiDirac ? FermiDiracHalf(eta) : std::exp(eta);
}

inline void TChargeBalance::Sum(TCharges& c) const
{
    c.negative = static_cast<double>((static_cast<Extended>(c.n) + c.acceptors1 + c.acceptors2) * kPerM3ToPerCm3);
    c.positive = static_cast<double>((static_cast<Extended>(c.p) + c.donors1 + c.donors2) * kPerM3ToPerCm3);
}

TCharges TChargeBalance::At(Extended EF) const
{
    return m_everyLocalised ? at<false>(EF) : at<true>(EF);
}

TCharges TChargeBalance::Within(Extended EF, const TCharges& below, const TCharges& above) const
{
    return m_everyLocalised ? within<false>(EF, below, above) : within<true>(EF, below, above);
}

template <bool kShares> TCharges TChargeBalance::at(Extended EF) const
{
    const auto& localised = m_band.localised;
    TCharges c;
    c.p = Holes(EF);
    c.n = Electrons(EF);
    c.donors1 = IonisedDonors<kShares>(m_band.Ed, EF, m_kT, m_donors1, localised[0]);
    c.acceptors1 = IonisedAcceptors<kShares>(m_band.Ea, EF, m_kT, m_acceptors1, localised[1]);
    c.donors2 = IonisedDonors<kShares>(m_band.Ed2, EF, m_kT, m_donors2, localised[2]);
    c.acceptors2 = IonisedAcceptors<kShares>(m_band.Ea2, EF, m_kT, m_acceptors2, localised[3]);
    Sum(c);
    return c;
}

template <bool kShares> TCharges TChargeBalance::within(Extended EF, const TCharges& below, const TCharges& above) const
{
    const auto& localised = m_band.localised;
    TCharges c;
    c.p = below.p == above.p ? below.p : Holes(EF);
    c.n = below.n == above.n ? below.n : Electrons(EF);
    c.donors1 = below.donors1 == above.donors1 ? below.donors1
                                               : IonisedDonors<kShares>(m_band.Ed, EF, m_kT, m_donors1, localised[0]);
    c.acceptors1 = below.acceptors1 == above.acceptors1
        ? below.acceptors1
        : IonisedAcceptors<kShares>(m_band.Ea, EF, m_kT, m_acceptors1, localised[1]);
    c.donors2 = below.donors2 == above.donors2 ? below.donors2
                                               : IonisedDonors<kShares>(m_band.Ed2, EF, m_kT, m_donors2, localised[2]);
    c.acceptors2 = below.acceptors2 == above.acceptors2
        ? below.acceptors2
        : IonisedAcceptors<kShares>(m_band.Ea2, EF, m_kT, m_acceptors2, localised[3]);
    Sum(c);
    return c;
}

} // namespace mireval
