#include "engine/NeutralitySolver.h"

#include "engine/PhysicalConstants.h"

#include <algorithm>
#include <cmath>

namespace mireval {

using namespace constants;

namespace {

    // Densities of the impurities [m^-3], converted once per call.
    struct ImpurityDensities {
        Extended donor1, acceptor1, donor2, acceptor2;
    };

    struct Charges {
        double n = 0, p = 0;     // free carriers [m^-3]
        double negative = 0;     // n + NA- + NA2- [cm^-3]
        double positive = 0;     // p + ND+ + ND2+ [cm^-3]
    };

    // Ionised donors; the factor 0.5 is the donor degeneracy 2. The exponent
    // stays extended, and overflows to +inf harmlessly (all donors ionised).
    double IonisedDonors(double level, Extended EF, Extended kT, Extended density)
    {
        return static_cast<double>((1.0L - 1.0L / (0.5L * std::exp((level - EF) / kT) + 1.0L)) * density);
    }

    // Ionised acceptors; the factor 4 is the acceptor degeneracy.
    double IonisedAcceptors(double level, Extended EF, Extended kT, Extended density)
    {
        return static_cast<double>(1.0L / (4.0L * std::exp((level - EF) / kT) + 1.0L) * density);
    }

    Charges ChargesAt(const TBandState& band, const ImpurityDensities& N, Extended EF, Extended kT)
    {
        Charges c;
        // Free carriers: the exponents are rounded to double and the double exponential is used.
        const double holeExponent = static_cast<double>(-(EF - band.Ev) / kT);
        const double electronExponent = static_cast<double>(-(band.Ec - EF) / kT);
        c.p = static_cast<double>(std::exp(holeExponent) * static_cast<Extended>(band.Nv));
        c.n = static_cast<double>(
            std::exp(electronExponent) * (static_cast<Extended>(band.Nc) * band.Mc));

        const double donors1 = IonisedDonors(band.Ed, EF, kT, N.donor1);
        const double acceptors1 = IonisedAcceptors(band.Ea, EF, kT, N.acceptor1);
        const double donors2 = IonisedDonors(band.Ed2, EF, kT, N.donor2);
        const double acceptors2 = IonisedAcceptors(band.Ea2, EF, kT, N.acceptor2);

        c.negative = static_cast<double>(
            (static_cast<Extended>(c.n) + acceptors1 + acceptors2) * kPerM3ToPerCm3);
        c.positive = static_cast<double>(
            (static_cast<Extended>(c.p) + donors1 + donors2) * kPerM3ToPerCm3);
        return c;
    }

} // namespace

TSweepPoint SolveNeutrality(const TBandState& band, double ND, double NA, double ND2, double NA2,
    TSolverReport* report)
{
    const ImpurityDensities densities { ND * kPerCm3ToPerM3, NA * kPerCm3ToPerM3,
        ND2 * kPerCm3ToPerM3, NA2 * kPerCm3ToPerM3 };
    const Extended kT = static_cast<Extended>(kBoltzmann) * band.T;

    Extended lo = 0;             // Ev
    Extended hi = band.EgUpper;  // Ec
    Extended EF = 0;
    Charges charges;
    double imbalance = 1e16;     // [cm^-3]; forces the first step
    int stepCount = 0;

    // No iteration cap: either the charges balance to 0.001 cm^-3 or the bracket
    // stops halving in extended precision (about 64 steps inside the gap, about
    // 16,400 when the neutral point lies at or below Ev and hi runs down to 0).
    while (imbalance > kNeutralityTolerance) {
        EF = (lo + hi) * 0.5L;
        charges = ChargesAt(band, densities, EF, kT);
        imbalance = static_cast<double>(
            std::fabs(static_cast<Extended>(charges.negative) - charges.positive));
        ++stepCount;

        if (charges.negative >= charges.positive)
            hi = EF; // level too high; a NaN takes the other branch
        else
            lo = EF;

        const Extended middle = (lo + hi) * 0.5L;
        if (middle == lo || middle == hi)
            break;
    }
    if (report) {
        report->steps = stepCount;
        report->balanced = imbalance <= kNeutralityTolerance; // false for a NaN imbalance
        // A bracket end that never moved means every step pushed EF the same way:
        // the neutral point lies at or beyond that band edge.
        report->pinnedAtEv = !report->balanced && lo == 0;
        report->pinnedAtEc = !report->balanced && hi == band.EgUpper;
        report->charge = std::max(charges.negative, charges.positive);
    }

    TSweepPoint point;
    point.T = band.T;
    point.n = charges.n;
    point.p = charges.p;
    point.EF = EF * kJoulesToElectronvolts;
    point.Eg = static_cast<double>(band.Eg * kJoulesToElectronvolts);
    return point;
}

} // namespace mireval
