#pragma once

namespace mireval {

// How the free carriers fill the bands. The impurity levels keep their
// Fermi–Dirac occupancy with degeneracy factors either way.
enum class CarrierStatistics {
    Boltzmann,  // n = Nc·exp((EF − Ec)/kT), p = Nv·exp((Ev − EF)/kT): the default
    FermiDirac, // n = Nc·F½((EF − Ec)/kT), p = Nv·F½((Ev − EF)/kT): right for degenerate doping
};

// The complete Fermi–Dirac integral of order 1/2, normalised so that it tends
// to exp(eta) for eta → −∞ (as GSL's gsl_sf_fermi_dirac_half). Gives 0 where
// that underflows, +inf where it overflows and NaN for a NaN. Fukushima's
// piecewise rational approximation (relative error about 1e-15); it never
// falls as eta rises.
double FermiDiracHalf(double eta);

// The same from GSL's gsl_sf_fermi_dirac_half, with the same limits: the
// reference the approximation is checked against.
double FermiDiracHalfReference(double eta);

} // namespace mireval
