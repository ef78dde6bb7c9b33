#include "engine/MottDensity.h"

#include "engine/DopantIdentity.h"
#include "engine/HostTables.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <string_view>

namespace mireval {

namespace {

// n_c^(1/3)·a_H at the transition: Edwards & Sienko, Phys. Rev. B 17, 2575 (1978).
constexpr double kMottConstant = 0.26;
// e²/(4πε0) [eV·cm]: 1.44 eV·nm.
constexpr double kCoulombEnergyLength = 1.439964e-7;

// Static relative permittivities of the host rows: Si 11.9, Ge 16.2, GaAs
// 12.9 (Sze & Ng, Physics of Semiconductor Devices, 3rd ed., Appendix G);
// InP 12.5, GaN 8.9, 4H-SiC 9.7 (Levinshtein et al., 1996 and 2001, as
// the Ioffe NSM archive gives them).
constexpr std::array<double, kHostRowCount> kPermittivity { 11.9, 16.2, 12.9, 12.5, 8.9, 9.7 };

// Transitions measured at millikelvin temperatures on bulk crystals, by dopant.
struct MeasuredTransition {
    int hostRow;
    bool donor;
    std::string_view dopant; // its name in the host's selector list
    double density;          // [cm^-3]
};
constexpr MeasuredTransition kMeasured[] = {
    // Si:P: Rosenbaum et al., Phys. Rev. B 27, 7509 (1983).
    { 0, true, "P", 3.74e18 },
    // Si:As: Shafarman, Koon & Castner, Phys. Rev. B 40, 1216 (1989).
    { 0, true, "As", 8.55e18 },
    // Si:B: Dai, Zhang & Sarachik, Phys. Rev. Lett. 66, 1914 (1991).
    { 0, false, "B", 4.06e18 },
    // Ge:Ga: Itoh et al., Phys. Rev. Lett. 77, 4058 (1996); Tl, whose level
    // is Ga's, takes the same density.
    { 1, false, "Ga", 1.86e17 },
    { 1, false, "Tl", 1.86e17 },
};

} // namespace

double MottCriterionDensity(double permittivity, double levelMeV)
{
    // The ground state of a hydrogen-like centre lies e²/(8πε·a_H) below its band.
    const double bohrRadius = kCoulombEnergyLength / (2 * permittivity * levelMeV * 1e-3); // [cm]
    return std::pow(kMottConstant / bohrRadius, 3);
}

std::optional<double> MottDensityInRow(int hostRow, ImpuritySpecies species, int dopant, double levelMeV)
{
    if (hostRow < 0 || hostRow >= kHostRowCount || !(levelMeV > 0) || !std::isfinite(levelMeV))
        return std::nullopt;
    const std::string_view name = DopantName(hostRow, species, StatedDopant(hostRow, species, dopant, levelMeV));
    for (const MeasuredTransition& measured : kMeasured) {
        if (!name.empty() && measured.hostRow == hostRow && measured.donor == IsDonor(species)
            && measured.dopant == name)
            return measured.density;
    }
    return MottCriterionDensity(kPermittivity[static_cast<std::size_t>(hostRow)], levelMeV);
}

std::optional<double> MottDensity(const THostParams& host, ImpuritySpecies species, int dopant, double levelMeV)
{
    const std::optional<int> row = HostRowOf(host);
    if (!row)
        return std::nullopt;
    return MottDensityInRow(*row, species, dopant, levelMeV);
}

} // namespace mireval
