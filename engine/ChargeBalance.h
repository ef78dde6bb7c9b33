#pragma once

#include "engine/CarrierStatistics.h"
#include "engine/CarrierTypes.h"

#include <cmath>

namespace mireval {

// The charges at one trial Fermi level.
struct TCharges {
    double n = 0, p = 0;                                             // free carriers [m^-3]
    double donors1 = 0, acceptors1 = 0, donors2 = 0, acceptors2 = 0; // ionised [m^-3]
    double negative = 0;                                             // n + NA- + NA2- [cm^-3]
    double positive = 0;                                             // p + ND+ + ND2+ [cm^-3]

    // The level is at or above the neutral point (a NaN counts as below).
    bool TooHigh() const { return negative >= positive; }
    // |negative − positive| [cm^-3], as the bisection compares it with the tolerance.
    double Imbalance() const;
};

// The ionised share of a donor level, with x = (Ed − EF)/kT; 0.5 is the
// inverse of the donor degeneracy 2.
inline Extended IonisedDonorFraction(Extended x)
{
    return 1.0L - 1.0L / (0.5L * std::exp(x) + 1.0L);
}

// The ionised share of an acceptor level, with x = (Ea − EF)/kT; 4 is the
// acceptor degeneracy.
inline Extended IonisedAcceptorFraction(Extended x)
{
    return 1.0L / (4.0L * std::exp(x) + 1.0L);
}

// The ionised share of a species of which only `localised` sits in its level
// with ionised share `fraction`; the rest belongs to the band, ionised.
inline Extended WithDelocalisedShare(Extended fraction, double localised)
{
    return (1.0L - localised) + localised * fraction;
}

// The neutrality condition of one band state and four impurity densities:
// every term at a trial level EF, in the precision and order the model fixes.
// Every operation rounds monotonically, so for a fixed state the negative
// charge never falls and the positive charge never rises as EF goes up.
class TChargeBalance {
public:
    TChargeBalance(const TBandState& band, double ND, double NA, double ND2, double NA2,
        CarrierStatistics statistics = CarrierStatistics::Boltzmann);

    TCharges At(Extended EF) const; // EF in joules above Ev

    // The same charges at a level strictly between two levels evaluated
    // before. Each term is monotone in EF, so a term that came out the same at
    // both levels has that value in between too, and is not computed again.
    TCharges Within(Extended EF, const TCharges& below, const TCharges& above) const;

    const TBandState& band() const { return m_band; }
    Extended kT() const { return m_kT; }

private:
    double Holes(Extended EF) const;
    double Electrons(Extended EF) const;
    double BandOccupancy(double eta) const; // exp(eta), or F½(eta)
    void Sum(TCharges& c) const;
    template <bool kShares> TCharges at(Extended EF) const;
    template <bool kShares> TCharges within(Extended EF, const TCharges& below, const TCharges& above) const;

    const TBandState& m_band;
    CarrierStatistics m_statistics;
    Extended m_kT;
    Extended m_donors1, m_acceptors1, m_donors2, m_acceptors2; // [m^-3]
    Extended m_electronStates;                                 // Nc × Mc [m^-3]
    bool m_everyLocalised; // every share of the band state 1: no term needs the band's share
};

} // namespace mireval
