// The measured host model: for each row of the host table, a gap and
// densities of states taken from measurement, each with its source and the
// range it was measured over. The same numbers are listed for the user in the
// help texts.
#include "engine/MeasuredHosts.h"

#include "engine/DopedLevels.h"
#include "engine/HostTables.h"
#include "engine/PhysicalConstants.h"

#include <cmath>
#include <numbers>

namespace mireval {

namespace {

// Varshni's form with Alpha in 1e-4 eV/K, as the host rows give it [eV].
double varshniGap(const THostParams& row, double T)
{
    return row.Eg0 - row.Alpha * 1e-4 * T * T / (T + row.Beta);
}

// Si: Pässler, Phys. Rev. B 66, 085201 (2002), Table I, fitted to gaps
// measured from 2 to 415 K, with the parameters Couderc et al. (below)
// take: a phonon spectrum of mean temperature Θ and dispersion Δ,
//   Eg(T) = E(0) − αΘ·[(1 − 3Δ²)/(e^(Θ/T) − 1)
//           + (3Δ²/2)·((1 + π²ξ²/(3(1 + Δ²)) + (3Δ² − 1)ξ³/4 + 8ξ⁴/3 + ξ⁶)^(1/6) − 1)],
// ξ = 2T/Θ.
double siliconGap(double T)
{
    constexpr double E0 = 1.17, alpha = 3.23e-4, Theta = 446, Delta = 0.51;
    constexpr double D2 = Delta * Delta;
    const double xi = 2 * T / Theta;
    const double bose = (1 - 3 * D2) / std::expm1(Theta / T);
    const double dispersion = 1.5 * D2
        * (std::pow(1 + std::numbers::pi * std::numbers::pi * xi * xi / (3 * (1 + D2))
                   + (3 * D2 - 1) * std::pow(xi, 3) / 4 + 8 * std::pow(xi, 4) / 3 + std::pow(xi, 6),
               1.0 / 6)
            - 1);
    return E0 - alpha * Theta * (bose + dispersion);
}

// 2·(2π·m·kT/h²)^1.5 with the current constants [cm^-3].
double bandDensity(double massRatio, double T)
{
    const double a = 2 * std::numbers::pi * massRatio * codata::kElectronMass * codata::kBoltzmann * T
        / (codata::kPlanck * codata::kPlanck);
    return 2 * std::pow(a, 1.5) * 1e-6;
}

// A density of states measured at 300 K, scaled as (T/300)^power.
double scaled(double at300K, double T, double power)
{
    return at300K * std::pow(T / 300, power);
}

} // namespace

double MeasuredGap(int hostRow, double T)
{
    // Ge: Thurmond, J. Electrochem. Soc. 122, 1133 (1975), the row's own
    // Varshni values. GaAs, InP, GaN, 4H-SiC: their rows' cited values.
    return hostRow == 0 ? siliconGap(T) : varshniGap(HostTable[static_cast<std::size_t>(hostRow)], T);
}

namespace {

// The densities of states at T, given the row's gap at T (Si's electron mass follows it).
TDensitiesOfStates densitiesOfStates(int hostRow, double T, double gap)
{
    switch (hostRow) {
    case 0: {
        // Couderc, Amara & Lemiti, J. Appl. Phys. 115, 093705 (2014), fitted
        // over 50–400 K to the measured ni: √(Nc·Nv) = 1.541e15·T^1.712 with
        // Pässler's gap. Their product is split by Green's electron mass
        // (J. Appl. Phys. 67, 2944 (1990)): six valleys of
        // (m_l·m_t²)^(1/3), m_l = 0.9163, m_t = 0.1905·Eg(0)/Eg(T).
        static const double gapAtZero = siliconGap(0);
        const double transverse = 0.1905 * gapAtZero / gap;
        const double Nc = 6 * bandDensity(std::cbrt(0.9163 * transverse * transverse), T);
        const double product = 1.541e15 * std::pow(T, 1.712);
        return { Nc, product * product / Nc };
    }
    case 1:
        // Sze & Ng, Physics of Semiconductor Devices, 3rd ed., Appendix G (300 K).
        return { scaled(1.04e19, T, 1.5), scaled(6.0e18, T, 1.5) };
    default: {
        const THostParams& row = HostTable[static_cast<std::size_t>(hostRow)];
        return { row.Mc * bandDensity(row.MeRatio, T), bandDensity(row.MhRatio, T) };
    }
    }
}

const Extended kJoulesPerElectronvolt = constants::kElementaryCharge; // the program's energy unit

} // namespace

TDensitiesOfStates MeasuredDensitiesOfStates(int hostRow, double T)
{
    return densitiesOfStates(hostRow, T, MeasuredGap(hostRow, T));
}

TMeasuredBand::TMeasuredBand(int hostRow, const TCarrierParams& doping)
    : m_hostRow(hostRow)
    , m_kB(static_cast<double>(
          codata::kBoltzmann / static_cast<Extended>(codata::kElementaryCharge) * kJoulesPerElectronvolt))
    , m_valleys(HostTable[static_cast<std::size_t>(hostRow)].Mc)
{
    const double levels[kSpeciesCount] = { doping.dED, doping.dEA, doping.dED2, doping.dEA2 };
    const double densities[kSpeciesCount] = { doping.ND, doping.NA, doping.ND2, doping.NA2 };
    for (std::size_t s = 0; s < kSpeciesCount; ++s) {
        m_levels[s] =
            PlaceDopedLevel(hostRow, static_cast<ImpuritySpecies>(s), doping.Dopants[s], levels[s], densities[s]);
        // The depth holds at every temperature; only the shares freeze out.
        m_depths[s] = m_levels[s].warm.levelMeV * 1e-3L * kJoulesPerElectronvolt;
    }
}

TBandState TMeasuredBand::At(double T) const
{
    const double gap = MeasuredGap(m_hostRow, T);
    const TDensitiesOfStates states = densitiesOfStates(m_hostRow, T, gap);

    TBandState band;
    band.T = T;
    band.kB = m_kB;
    band.EgUpper = gap * kJoulesPerElectronvolt;
    band.Ec = static_cast<double>(band.EgUpper);
    band.Eg = band.Ec;
    band.Ev = constants::kValenceEdge;
    band.Mc = m_valleys;
    band.Nc = states.Nc / m_valleys * 1e6;
    band.Nv = states.Nv * 1e6;

    double* placed[kSpeciesCount] = { &band.Ed, &band.Ea, &band.Ed2, &band.Ea2 };
    for (std::size_t s = 0; s < kSpeciesCount; ++s) {
        const TDopedLevel level = DopedLevelAt(m_levels[s], T);
        const bool donor = s == kDonor1 || s == kDonor2;
        *placed[s] = static_cast<double>(donor ? band.Ec - m_depths[s] : band.Ev + m_depths[s]);
        band.localised[s] = level.localised;
        band.outsideMeasuredRange = band.outsideMeasuredRange || !level.measured;
    }
    return band;
}

TBandState EvaluateMeasuredBand(int hostRow, double T, const TCarrierParams& doping)
{
    return TMeasuredBand(hostRow, doping).At(T);
}

} // namespace mireval
