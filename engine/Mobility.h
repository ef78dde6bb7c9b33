#pragma once

#include <optional>
#include <string>
#include <variant>

namespace mireval {

// The lattice (phonon) mobility of one carrier: μL(T) = mu300·(T/300 K)^−exponent.
struct TLatticeMobility {
    double mu300 = 0;    // [cm²/Vs]
    double exponent = 0; // dimensionless, above 0

    friend bool operator==(const TLatticeMobility&, const TLatticeMobility&) = default;
};

// The lattice terms a user sets (--mun300, --mup300, --mun-exp, --mup-exp);
// each one not given is the host's own.
struct TMobilityInputs {
    std::optional<double> mun300, mup300, munExp, mupExp;
    // The host row whose mobility model applies when the host values are no
    // row's own: the window's, after a fit changed the sample's host values.
    std::optional<int> baseHostRow = std::nullopt;

    bool Any() const { return mun300 || mup300 || munExp || mupExp; }
    friend bool operator==(const TMobilityInputs&, const TMobilityInputs&) = default;
};

// The mobility model of one run: which host's impurity scattering (a host
// row, or none for host values given by hand: lattice scattering only), and
// the lattice terms of electrons and holes.
struct TMobilityModel {
    int hostRow = -1; // 0 … kHostRowCount − 1, or −1
    TLatticeMobility electrons, holes;

    friend bool operator==(const TMobilityModel&, const TMobilityModel&) = default;
};

// The host row's own lattice terms (the defaults of the inputs).
TMobilityModel HostMobilityModel(int hostRow);

// The model for a run on host row `hostRow` (none: host values by hand, then
// the inputs' base row if any) with the inputs over the host's defaults. Host values by hand need all four
// inputs: the error then names the ones missing ("--mun300, --mup-exp"), with
// the terminal's option names. A value ≤ 0 or not finite is an error naming
// it and the value ("--mun300: '0' は…").
std::variant<TMobilityModel, std::string> ResolveMobilityModel(
    std::optional<int> hostRow, const TMobilityInputs& inputs);

// Electron and hole drift mobilities [cm²/Vs] at T [K] with `ionisedImpurities`
// [cm^-3] (ND⁺ + NA⁻ + ND2⁺ + NA2⁻), low field.
struct TMobilities {
    double mun = 0, mup = 0;
};
TMobilities EvaluateMobilities(const TMobilityModel& model, double T, double ionisedImpurities);

} // namespace mireval
