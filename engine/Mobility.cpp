#include "engine/Mobility.h"

#include "engine/HostTables.h"
#include "engine/PhysicalConstants.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <gsl/gsl_sf_expint.h>
#include <limits>
#include <numbers>
#include <string>

namespace mireval {

namespace {

// Si: Masetti, Severi & Solmi, IEEE Trans. Electron Devices 30, 764 (1983),
// eqs. (1) and (4), Table I (phosphorus for electrons, boron for holes):
// μ = μmin1·exp(−Pc/N) + (μmax − μmin2)/(1 + (N/Cr)^α) − μ1/(1 + (Cs/N)^β),
// with μmax the lattice mobility. Chosen over Klaassen's model because it is
// fitted to the resistivity–dopant-density data of Thurber et al. (NBS SP
// 400-64, 1981) that the ASTM F723 conversion rests on, has one term for the
// lattice (the input the user sets and fits) and nothing else that depends on
// the carrier densities. Fitted at 300 K from lightly doped to about 1e21 cm^-3
// (P to 5e20); at other temperatures only μmax follows the lattice law.
struct MasettiTerms {
    double muMin1, muMin2, mu1, Pc, Cr, Cs, alpha, beta;
};
constexpr MasettiTerms kSiliconElectrons { 68.5, 68.5, 56.1, 0, 9.20e16, 3.41e20, 0.711, 1.98 };
constexpr MasettiTerms kSiliconHoles { 44.9, 0, 29.0, 9.23e16, 2.23e17, 6.10e20, 0.719, 2.00 };

double masetti(const MasettiTerms& m, double lattice, double N)
{
    if (N <= 0)
        return lattice;
    // Each term is positive at any N: μmin1 > μ1 bounds the last term, and the
    // middle one stays ≥ 0 while the lattice term is above μmin2. Hot enough
    // that the lattice falls below the 300 K floor, no doping can raise the
    // mobility above the lattice's own.
    const double mu = m.muMin1 * std::exp(-m.Pc / N) + (lattice - m.muMin2) / (1 + std::pow(N / m.Cr, m.alpha))
        - m.mu1 / (1 + std::pow(m.Cs / N, m.beta));
    return std::min(mu, lattice);
}

// The Caughey–Thomas form with the doping reference moving with temperature
// (Sotoodeh, Khalid & Rezazadeh, J. Appl. Phys. 87, 2890 (2000)):
// μ = μmin + (μL(T) − μmin)/(1 + (N/(Nref·(T/300)^θ2))^λ), fitted at 300 K
// to the measured dopings of each compound (to about 1e19–1e20 cm^-3) and with
// temperature terms from data near and above room temperature: at cryogenic
// temperatures an extrapolation.
struct CaugheyThomasTerms {
    double muMin, Nref, lambda, theta2;
};

double caugheyThomas(const CaugheyThomasTerms& c, double lattice, double T, double N)
{
    if (N <= 0)
        return lattice;
    // Where the lattice falls below the 300 K floor (hot samples), the floor
    // follows it: impurities never raise the mobility.
    const double muMin = std::min(c.muMin, lattice);
    const double Nref = c.Nref * std::pow(T / 300, c.theta2);
    return muMin + (lattice - muMin) / (1 + std::pow(N / Nref, c.lambda));
}

// Ge: ionised-impurity scattering of Conwell & Weisskopf, Phys. Rev. 77, 388
// (1950), in SI units as Sze & Ng, Physics of Semiconductor Devices, 3rd ed.
// (2007), ch. 1, write it:
// μI = 64√π·ε²·(2kT)^{3/2} / (N·q³·√m*) / ln(1 + (12π·ε·kT/(q²·N^{1/3}))²),
// with the conductivity masses and εr of Sze & Ng, Appendix G.
struct ConwellWeisskopfTerms {
    double conductivityMass; // m*/m0
    double permittivity;     // εr
};

double conwellWeisskopf(const ConwellWeisskopfTerms& c, double T, double N)
{
    constexpr double kVacuumPermittivity = 8.8541878128e-12; // [F/m]
    const double eps = c.permittivity * kVacuumPermittivity;
    const double q = constants::kElementaryCharge;
    const double kT = constants::kBoltzmann * T;
    const double NSI = N * 1e6; // [m^-3]
    const double m = c.conductivityMass * constants::kElectronMass;
    const double b = 12 * std::numbers::pi * eps * kT / (q * q * std::cbrt(NSI));
    const double mu = 64 * std::sqrt(std::numbers::pi) * eps * eps * std::pow(2 * kT, 1.5)
        / (NSI * q * q * q * std::sqrt(m) * std::log1p(b * b));
    return mu * 1e4; // [cm²/Vs]
}

// Lattice and impurity scattering together, after Debye & Conwell, Phys. Rev.
// 93, 693 (1954): with τL ∝ E^{-1/2}, τI ∝ E^{3/2} and X² = 6μL/μI,
// μ/μL = ∫x³e^{-x}/(x² + X²)dx = 1 + X²·(Ci(X)·cos X + (Si(X) − π/2)·sin X).
// Matthiessen's rule (adding 1/μ) puts Ge 20–40 % above the measured 300 K
// mobilities at 1e17–1e18 cm^-3 (Hilsum, Electron. Lett. 10, 259 (1974):
// μn = 3900/√(1 + N/1e17)); the mixed average stays within 10 % of them from
// 1e15 to 1e18 cm^-3 (12 % below at 1e19). Both formulas assume a
// non-degenerate, unscreened gas: from about 1e19 cm^-3 at 300 K (lower when
// cold) they fall below the measured mobilities.
double mixedScattering(double lattice, double impurity)
{
    const double X2 = 6 * lattice / impurity;
    if (!(X2 > 0) || !std::isfinite(X2))
        return lattice; // no impurities, or so few that μI overflows
    double ratio = 0;
    if (X2 > 1e4) {
        // Asymptotic series: 3!/X² − 5!/X⁴ + 7!/X⁶ − 9!/X⁸, where the closed
        // form would cancel to its last digits.
        const double u = 1 / X2;
        ratio = u * (6 - u * (120 - u * (5040 - u * 362880)));
    } else {
        const double X = std::sqrt(X2);
        const double g = -gsl_sf_Ci(X) * std::cos(X) - (gsl_sf_Si(X) - std::numbers::pi / 2) * std::sin(X);
        ratio = 1 - X2 * g;
    }
    return lattice * ratio;
}

enum class Form { Masetti, CaugheyThomas, ConwellWeisskopf };

struct HostMobility {
    Form form;
    TLatticeMobility electrons, holes;
    MasettiTerms masettiElectrons, masettiHoles;
    CaugheyThomasTerms ctElectrons, ctHoles;
    ConwellWeisskopfTerms cwElectrons, cwHoles;
};

// Per host row, in the host table's order. mu300 [cm²/Vs] and exponent of the
// lattice law first, then the doping terms of the host's form.
const std::array<HostMobility, kHostRowCount> kHostMobility { {
    // Si: μmax of Masetti et al. (1983), Table I; exponents of the lattice
    // mobility of high-purity Si from Jacoboni, Canali, Ottaviani & Alberigi
    // Quaranta, Solid-State Electron. 20, 77 (1977): 1.43e9·T^−2.42 and
    // 1.35e8·T^−2.20; far below 100 K or above about 400 K the power law is
    // an extrapolation.
    { Form::Masetti, { 1414, 2.42 }, { 470.5, 2.20 }, kSiliconElectrons, kSiliconHoles, {}, {}, {}, {} },
    // Ge: drift mobilities 3900 and 1900 cm²/Vs of crystals above 10 Ω·cm at
    // 300 K (Prince, Phys. Rev. 92, 681 (1953)); exponents of the lattice
    // mobility 1.66 and 2.33 (Morin, Phys. Rev. 93, 62 (1954); 4.9e7·T^−1.66
    // from 77 to 300 K, 1.05e9·T^−2.33 from 100 to 300 K). Conductivity masses
    // 0.12 and 0.21, εr = 16.0 (Sze & Ng).
    { Form::ConwellWeisskopf, { 3900, 1.66 }, { 1900, 2.33 }, {}, {}, {}, {}, { 0.12, 16.0 }, { 0.21, 16.0 } },
    // GaAs: Sotoodeh et al. (2000): μmax 9400 and 491.5, θ1 2.1 and
    // 2.2, μmin 500 and 20, Nref 6e16 and 1.48e17, λ 0.394 and 0.38, θ2 3.
    { Form::CaugheyThomas, { 9400, 2.1 }, { 491.5, 2.2 }, {}, {}, { 500, 6e16, 0.394, 3.0 }, { 20, 1.48e17, 0.38, 3.0 },
        {}, {} },
    // InP: Sotoodeh et al. (2000): μmax 5200 and 170, θ1 2.0, μmin
    // 400 and 10, Nref 3e17 and 4.87e17, λ 0.47 and 0.62, θ2 3.25 and 3.
    { Form::CaugheyThomas, { 5200, 2.0 }, { 170, 2.0 }, {}, {}, { 400, 3e17, 0.47, 3.25 }, { 10, 4.87e17, 0.62, 3.0 },
        {}, {} },
    // GaN (wurtzite): the 300 K terms of Mnatsakanov et al., Solid-State
    // Electron. 47, 111 (2003): μmax 1000 and 170, μmin 55 and 3, Nref 2e17
    // and 3e17, exponents 1.0 and 2.0. Their temperature terms are replaced by
    // the lattice law; its exponents 1.5 and 5.0 are still to be checked
    // against the paper's table.
    { Form::CaugheyThomas, { 1000, 1.5 }, { 170, 5.0 }, {}, {}, { 55, 2e17, 1.0, 0 }, { 3, 3e17, 2.0, 0 }, {}, {} },
    // 4H-SiC: electrons perpendicular to c of Roschke & Schwierz, IEEE Trans.
    // Electron Devices 48, 1442 (2001), at 300 K; that paper models electrons
    // only: the hole terms (μmax 124, μmin 15.9, Nref 1.76e19, α 0.34) and both
    // exponents are the values device simulators use with it, still to be
    // checked against a primary source.
    { Form::CaugheyThomas, { 947, 2.4 }, { 124, 2.15 }, {}, {}, { 40, 1.94e17, 0.61, 0 }, { 15.9, 1.76e19, 0.34, 0 },
        {}, {} },
} };

double latticeAt(const TLatticeMobility& lattice, double T)
{
    return lattice.mu300 * std::pow(T / 300, -lattice.exponent);
}

bool usable(double value)
{
    return std::isfinite(value) && value > 0;
}

// '0', '-5', 'nan': the value as the refusal quotes it, in the shortest
// digits that read back as it.
std::string quotedValue(double value)
{
    std::array<char, 32> digits {};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    return "'" + std::string(digits.data(), end) + "'";
}

double germanium(const ConwellWeisskopfTerms& c, double lattice, double T, double N)
{
    if (N <= 0)
        return lattice;
    return mixedScattering(lattice, conwellWeisskopf(c, T, N));
}

} // namespace

TMobilityModel HostMobilityModel(int hostRow)
{
    const HostMobility& host = kHostMobility.at(static_cast<std::size_t>(hostRow));
    return { hostRow, host.electrons, host.holes };
}

std::variant<TMobilityModel, std::string> ResolveMobilityModel(
    std::optional<int> hostRow, const TMobilityInputs& inputs)
{
    const std::array<std::pair<const std::optional<double>*, const char*>, 4> given { {
        { &inputs.mun300, "--mun300" },
        { &inputs.mup300, "--mup300" },
        { &inputs.munExp, "--mun-exp" },
        { &inputs.mupExp, "--mup-exp" },
    } };
    for (const auto& [value, name] : given) {
        if (*value && !usable(**value))
            return std::string(name) + ": " + quotedValue(**value) + " は0より大きい有限の数ではありません";
    }
    if (!hostRow)
        hostRow = inputs.baseHostRow;
    const bool ownRow = hostRow && *hostRow >= 0 && *hostRow < kHostRowCount;
    if (!ownRow) {
        std::string missing;
        for (const auto& [value, name] : given) {
            if (!*value)
                missing += (missing.empty() ? "" : ", ") + std::string(name);
        }
        if (!missing.empty())
            return "ホストの値を手で与えたときは移動度の格子項が必要です: " + missing;
    }
    TMobilityModel model = ownRow ? HostMobilityModel(*hostRow) : TMobilityModel {};
    model.electrons.mu300 = inputs.mun300.value_or(model.electrons.mu300);
    model.holes.mu300 = inputs.mup300.value_or(model.holes.mu300);
    model.electrons.exponent = inputs.munExp.value_or(model.electrons.exponent);
    model.holes.exponent = inputs.mupExp.value_or(model.holes.exponent);
    return model;
}

TMobilities EvaluateMobilities(const TMobilityModel& model, double T, double ionisedImpurities)
{
    const double latticeN = latticeAt(model.electrons, T);
    const double latticeP = latticeAt(model.holes, T);
    if (model.hostRow < 0 || model.hostRow >= kHostRowCount)
        return { latticeN, latticeP };
    const HostMobility& host = kHostMobility[static_cast<std::size_t>(model.hostRow)];
    const double N = ionisedImpurities;
    switch (host.form) {
    case Form::Masetti:
        return { masetti(host.masettiElectrons, latticeN, N), masetti(host.masettiHoles, latticeP, N) };
    case Form::CaugheyThomas:
        return { caugheyThomas(host.ctElectrons, latticeN, T, N), caugheyThomas(host.ctHoles, latticeP, T, N) };
    case Form::ConwellWeisskopf:
        return { germanium(host.cwElectrons, latticeN, T, N), germanium(host.cwHoles, latticeP, T, N) };
    }
    return { latticeN, latticeP };
}

} // namespace mireval
