#pragma once

#include "engine/CarrierStatistics.h"
#include "engine/CarrierTypes.h"
#include "engine/HostModel.h"
#include "engine/Transport.h"

#include <array>
#include <optional>

namespace mireval {

// The impurity species, in the order of the ionised fractions.
enum ImpuritySpecies { kDonor1, kAcceptor1, kDonor2, kAcceptor2, kSpeciesCount };

// What else one solved point tells, worked out from the band state the solver
// used and the Fermi level it found. Densities in cm^-3, energies in eV above Ev.
struct TPointDetails {
    double Nc = 0;        // effective density of states of the conduction band, all valleys
    double Nv = 0;        // effective density of states of the valence band
    double ni = 0;        // intrinsic density: n = p = ni at EF = Ei, in the run's statistics
    double Ei = 0;        // intrinsic level
    double EcMinusEF = 0; // [eV]
    double EFMinusEv = 0; // [eV]
    // ND⁺/ND, NA⁻/NA, ND2⁺/ND2, NA2⁻/NA2; none for a density of 0.
    std::array<std::optional<double>, kSpeciesCount> ionised;
    int steps = 0; // bisection steps that found EF
    // ND⁺ + NA⁻ + ND2⁺ + NA2⁻ [cm^-3]: what scatters the carriers.
    double ionisedImpurities = 0;
    // Mobilities, σ, ρ and R_H, when the run has a mobility model.
    std::optional<TTransport> transport;
};

// The ionised share of each species at the point's Fermi level: ND⁺/ND,
// NA⁻/NA, ND2⁺/ND2, NA2⁻/NA2, none for a density of 0. A delocalised share
// (measured host model) counts as ionised: it scatters as a charged impurity does.
std::array<std::optional<double>, kSpeciesCount> IonisedShares(
    const TBandState& band, const TSweepPoint& point, double ND, double NA, double ND2, double NA2);

// ND⁺ + NA⁻ + ND2⁺ + NA2⁻ [cm^-3] at the point: what scatters its carriers.
double IonisedImpurities(
    const TBandState& band, const TSweepPoint& point, double ND, double NA, double ND2, double NA2);

// The transport model of a run: the mobilities of its host and the Hall factor r_H.
struct TTransportModel {
    TMobilityModel mobility;
    double hallFactor = 1;
};

// The densities are those the point was solved with [cm^-3]; `band` is the
// state at point.T. Under Boltzmann statistics ni = sqrt(Nc·Nv)·exp(−Eg/2kT)
// and Ei = Eg/2 + (kT/2)·ln(Nv/Nc); under Fermi–Dirac, Ei solves
// Nc·F½((Ei − Ec)/kT) = Nv·F½((Ev − Ei)/kT) and ni is either side. With a
// transport model the details carry the transport quantities at point.T.
TPointDetails DerivePointDetails(const TBandState& band, const TSweepPoint& point, double ND, double NA, double ND2,
    double NA2, CarrierStatistics statistics = CarrierStatistics::Boltzmann,
    const TTransportModel* transport = nullptr);

// The same for a point of a sweep of `params`, whose Host holds the host values
// the point was solved with (the sample's row already applied).
TPointDetails DerivePointDetails(const TCarrierParams& params, const TSweepPoint& point,
    CarrierStatistics statistics = CarrierStatistics::Boltzmann, HostModel hostModel = HostModel::Standard);

} // namespace mireval
