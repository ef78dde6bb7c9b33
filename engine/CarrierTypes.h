#pragma once

#include "engine/ExtendedFloat.h"
#include "engine/PhysicalConstants.h"

#include <array>
#include <cstddef>
#include <utility>

namespace mireval {

// Parameters of the host crystal.
struct THostParams {
    double Eg0 = 0;     // band gap at 0 K [eV]
    double Alpha = 0;   // Varshni coefficient [1e-4 eV/K]
    double Beta = 0;    // Varshni temperature [K]
    double MeRatio = 0; // electron density-of-states mass per valley / m0
    double MhRatio = 0; // hole density-of-states mass / m0
    double Mc = 0;      // number of equivalent conduction-band valleys

    friend bool operator==(const THostParams&, const THostParams&) = default;
};

// Which dopant an impurity is: an item index of the host's donor or acceptor
// list (DonorNames, AcceptorNames), or one of these.
inline constexpr int kDopantByLevel = -2; // not stated: the host's dopant whose table level the level equals, if any
inline constexpr int kOwnLevel = -1;      // a level of one's own: no dopant's measured law

// The full input of one sweep: seventeen doubles, and which dopants they are.
struct TCarrierParams {
    double ND = 0;     // donor 1 density [cm^-3]
    double dED = 0;    // donor 1 ionisation energy [meV]
    double NA = 0;     // acceptor 1 density [cm^-3]
    double dEA = 0;    // acceptor 1 ionisation energy [meV]
    double ND2 = 0;    // donor 2 density [cm^-3]
    double dED2 = 0;   // donor 2 ionisation energy [meV]
    double NA2 = 0;    // acceptor 2 density [cm^-3]
    double dEA2 = 0;   // acceptor 2 ionisation energy [meV]
    double TStart = 0; // [K]
    double TEnd = 0;   // [K]
    double TStep = 0;  // [K]
    THostParams Host;
    // The dopant of each impurity (ND, NA, ND2, NA2 order). A measured law of
    // the doping belongs to the dopant, so it holds while its level is moved
    // (a fit): state it once, from a selector, an option or the level it
    // starts from (NameDopantsByLevel).
    std::array<int, 4> Dopants { kDopantByLevel, kDopantByLevel, kDopantByLevel, kDopantByLevel };

    friend bool operator==(const TCarrierParams&, const TCarrierParams&) = default;
};

inline constexpr int kInputCount = 17;

// The band quantities of the host at one temperature; energies above Ev.
struct TBandState {
    double T = 0;           // [K]
    double Ev = 0;          // valence-band edge [J], always 0
    double Ec = 0;          // conduction-band edge [J], equal to Eg
    double Eg = 0;          // band gap [J]
    Extended EgUpper = 0;   // the same gap in extended precision: the top of the Fermi-level search [J]
    double Nc = 0;          // effective density of states of one conduction valley [m^-3]
    double Mc = 0;          // number of equivalent valleys
    double Nv = 0;          // effective density of states of the valence band [m^-3]
    double Ed = 0, Ed2 = 0; // donor levels [J]
    double Ea = 0, Ea2 = 0; // acceptor levels [J]
    // The Boltzmann constant of the occupancies, in the joules of the
    // energies above (eV × q): the program's own constant, or the current
    // one for the measured host model.
    double kB = constants::kBoltzmann;
    // The share of each impurity (ND, NA, ND2, NA2 order) that sits in its
    // isolated level. The rest has joined the band and is ionised whatever
    // EF is: a heavily doped species under the measured host model.
    std::array<double, 4> localised { 1, 1, 1, 1 };
    // The measured host model places a level here by a law measured at other
    // temperatures or densities than this point's.
    bool outsideMeasuredRange = false;
};

// The result at one temperature.
struct TSweepPoint {
    double T = 0;    // [K]
    double n = 0;    // free electrons [m^-3]
    double p = 0;    // free holes [m^-3]
    Extended EF = 0; // Fermi level above the valence-band edge [eV]
    double Eg = 0;   // band gap [eV]
    int steps = 0;   // bisection steps that found EF
};

} // namespace mireval
