// Figures of the mobility models against published data (not a timed test):
//
// 1. ρ of Si:P (1e13 … 1e19 cm^-3) and Si:B (1e13 … 1e20 cm^-3) at 296 K under
//    each host model, against the ASTM F723-99 conversion: n and p solved by
//    the engine, the ionised impurities from the point's details, the
//    mobilities of the host's model at that density. Prints model/ASTM and the
//    worst ratio per host model; the measured host model also under
//    Fermi–Dirac statistics, which lets the Fermi level of a degenerate
//    sample enter the band.
// 2. μn and μp of Si and Ge at 300 K, lightly doped, against published values.
#include "bench/AstmF723.h"
#include "engine/BandModel.h"
#include "engine/HostModel.h"
#include "engine/Mobility.h"
#include "engine/NeutralitySolver.h"
#include "engine/PointDetails.h"
#include "engine/Transport.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using namespace mireval;

constexpr double kTemperature = 296; // ASTM F723: 23 °C
constexpr double kLevelMeV = 45;     // P below Ec and B above Ev in Si
constexpr double kPerM3ToPerCm3 = 1e-6;

struct Sample {
    double rho = 0;      // [Ω·cm]
    double ionised = 0;  // share of the dopant ionised
    double carriers = 0; // majority carriers per dopant
};

// One Si sample doped with `N` [cm^-3] of P (donor) or B (acceptor), solved
// at 296 K under `model`.
Sample SolveSilicon(HostModel model, CarrierStatistics statistics, bool boron, double N)
{
    TCarrierParams params;
    ApplyHostRow(0, params.Host);
    (boron ? params.NA : params.ND) = N;
    (boron ? params.dEA : params.dED) = kLevelMeV;
    const TBandState band = EvaluateHostBand(model, kTemperature, params.Host, params);
    const TSweepPoint point = SolveNeutrality(band, params.ND, params.NA, 0, 0, nullptr, statistics);
    const TPointDetails details = DerivePointDetails(band, point, params.ND, params.NA, 0, 0, statistics);
    const double share = details.ionised[boron ? kAcceptor1 : kDonor1].value_or(0);
    const TMobilities mu = EvaluateMobilities(HostMobilityModel(0), kTemperature, share * N);
    const TTransport t = TransportOf(mu, point.n * kPerM3ToPerCm3, point.p * kPerM3ToPerCm3);
    return { t.rho, share, (boron ? point.p : point.n) * kPerM3ToPerCm3 / N };
}

double PrintResistivities(HostModel model, CarrierStatistics statistics)
{
    const char* name = model == HostModel::Measured ? "measured" : "standard";
    const char* filling = statistics == CarrierStatistics::FermiDirac ? "Fermi–Dirac" : "Boltzmann";
    std::printf("\nρ at 296 K, host model %s, %s statistics\n", name, filling);
    std::printf("%-4s %9s %12s %12s %8s %9s %9s\n", "", "N [cm-3]", "ASTM [Ωcm]", "model [Ωcm]", "ratio", "ionised",
        "carriers/N");
    double worst = 1;
    for (const bool boron : { false, true }) {
        for (int decade = 13; decade <= (boron ? 20 : 19); ++decade) {
            const double N = std::pow(10.0, decade);
            const double astmRho = boron ? astm::BoronResistivity(N) : astm::PhosphorusResistivity(N);
            const Sample s = SolveSilicon(model, statistics, boron, N);
            const double ratio = s.rho / astmRho;
            if (std::fabs(std::log(ratio)) > std::fabs(std::log(worst)))
                worst = ratio;
            std::printf("%-4s %9.0e %12.4g %12.4g %8.3f %9.3f %9.3f\n", boron ? "B" : "P", N, astmRho, s.rho, ratio,
                s.ionised, s.carriers);
        }
    }
    std::printf("worst ratio (%s, %s): %.3f\n", name, filling, worst);
    return worst;
}

void PrintLightlyDoped()
{
    struct Published {
        const char* host;
        int row;
        double T, N; // [K], [cm^-3]
        double mun, mup;
        const char* source;
    };
    const Published published[] = {
        { "Si", 0, 300, 1e13, 1414, 470.5, "Masetti et al. 1983, Table I (μmax, P and B)" },
        { "Si", 0, kTemperature, 1e14, 1456, 477, "ASTM F723-99, 1/(qNρ) at 1e14 cm^-3, 296 K" },
        { "Ge", 1, 300, 1e13, 3900, 1900, "Prince, Phys. Rev. 92, 681 (1953)" },
        { "Ge", 1, 300, 1e13, 3785, 1780, "Morin 1954: 4.9e7·T^-1.66, 1.05e9·T^-2.33" },
    };
    std::printf("\nμ [cm²/Vs] of lightly doped Si and Ge\n");
    std::printf("%-3s %5s %7s %9s %9s %9s %9s  %s\n", "", "T [K]", "N", "μn model", "μn publ.", "μp model", "μp publ.",
        "source");
    for (const Published& p : published) {
        const TMobilities mu = EvaluateMobilities(HostMobilityModel(p.row), p.T, p.N);
        std::printf(
            "%-3s %5.0f %7.0e %9.0f %9.0f %9.1f %9.1f  %s\n", p.host, p.T, p.N, mu.mun, p.mun, mu.mup, p.mup, p.source);
    }
}

} // namespace

int main()
{
    PrintResistivities(HostModel::Standard, CarrierStatistics::Boltzmann);
    PrintResistivities(HostModel::Measured, CarrierStatistics::Boltzmann);
    PrintResistivities(HostModel::Measured, CarrierStatistics::FermiDirac);
    PrintLightlyDoped();
    return 0;
}
