#include "engine/CarrierStatistics.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <gsl/gsl_errno.h>
#include <gsl/gsl_sf_fermi_dirac.h>
#include <limits>
#include <mutex>

namespace mireval {

namespace {

// F½ below is T. Fukushima's piecewise minimax rational approximation,
// "Precise and fast computation of Fermi–Dirac integral of integer and half
// integer order by piecewise minimax rational approximation", Appl. Math.
// Comput. 259, 708–729 (2015), relative error about 1e-15 over every η. Its
// coefficients give the bare integral ∫₀^∞ √t/(e^{t−η} + 1) dt; the result is
// divided by Γ(3/2) = √π/2 for the normalisation F½ → e^η.
//
// Each piece is evaluated in extended precision and rounded to double once, so
// that the rounding noise (about 1e-19) stays far below the step of F½ between
// neighbouring arguments: the result then never falls as η rises, which the
// solver's replay path relies on (tested over dense tables and at every joint).

// 2/√π = 1/Γ(3/2).
constexpr long double kInverseGammaThreeHalves = 1.128379167095512573896158903121545172L;
constexpr long double kESquared = 7.389056098930650227230427460575008L;

// Below this the correction e^η/2^{3/2} (1.5e-18 at −40) is far under a double's last digit.
constexpr double kExponentialOnly = -40;

// Σ c[i]·x^i.
template <std::size_t N> long double Polynomial(const std::array<long double, N>& c, long double x)
{
    long double sum = c[N - 1];
    for (std::size_t i = N - 1; i-- > 0;)
        sum = sum * x + c[i];
    return sum;
}

// One piece: numerator and denominator in its reduced variable.
template <std::size_t P, std::size_t Q> struct Rational {
    std::array<long double, P> numerator;
    std::array<long double, Q> denominator;
    long double operator()(long double t) const { return Polynomial(numerator, t) / Polynomial(denominator, t); }
};

// −2 ≤ η < 0: numerator in t = 1 − s, denominator in s = −η/2.
constexpr std::array<long double, 9> kBelowZeroNumerator { 149.462587768865243L, 22.8125889885050154L,
    -0.629256395534285422L, 9.08120441515995244L, 3.35357478401835299L, -0.473677696915555805L, -0.467190913556185953L,
    -0.0880610317272330793L, -0.00262208080491572673L };
constexpr std::array<long double, 8> kBelowZeroDenominator { 269.94660938022644L, 343.6419926336247L,
    323.9049470901941L, 218.89170769294024L, 102.31331350098315L, 36.319337289702664L, 8.3317401231389461L, 1 };

// 0 ≤ η < 2, t = η/2.
constexpr Rational<9, 9> kUpToTwo {
    { 71652.717119215557L, 134954.734070223743L, 153693.833350315645L, 123247.280745703400L, 72886.293647930726L,
        32081.2499422362952L, 10210.9967337762918L, 2152.71110381320778L, 232.906588165205042L },
    { 105667.839854298798L, 31946.0752989314444L, 71158.788776422211L, 15650.8990138187414L, 13521.8033657783433L,
        1646.98258283527892L, 618.90691969249409L, -3.36319591755394735L, 1 },
};
// 2 ≤ η < 5, t = (η − 2)/3.
constexpr Rational<8, 8> kUpToFive {
    { 23744.8706993314289L, 68257.8589855623002L, 89327.4467683334597L, 62766.3415600442563L, 20093.6622609901994L,
        -2213.89084119777949L, -3901.66057267577389L, -948.642895944858861L },
    { 9488.61972919565851L, 12514.8125526953073L, 9903.44088207450946L, 2138.15420910334305L, -528.394863730838233L,
        -661.033633995449691L, -51.4481470250962337L, 1 },
};
// 5 ≤ η < 10, t = η/5 − 1; the published fit also carries a factor against its bias.
constexpr Rational<8, 8> kUpToTen {
    { 311337.452661582536L, 1.11267074416648198e6L, 1.75638628895671735e6L, 1.59630855803772449e6L,
        910818.935456183774L, 326492.733550701245L, 65507.2624972852908L, 4809.45649527286889L },
    { 39721.6641625089685L, 86424.7529107662431L, 88163.7255252151780L, 50615.7363511157353L, 17334.9774805008209L,
        2712.13170809042550L, 82.2205828354629102L, -1 },
};
constexpr long double kUpToTenBias = 0.999999999999999877L;
// 10 ≤ η < 20, t = η/10 − 1.
constexpr Rational<7, 8> kUpToTwenty {
    { 7.26870063003059784e6L, 2.79049734854776025e7L, 4.42791767759742390e7L, 3.63735017512363365e7L,
        1.55766342463679795e7L, 2.97469357085299505e6L, 154516.447031598403L },
    { 340542.544360209743L, 805021.468647620047L, 759088.235455002605L, 304686.671371640343L, 39289.4061400542309L,
        582.426138126398363L, 11.2728194581586028L, -1 },
};
// 20 ≤ η < 40, t = η/20 − 1.
constexpr Rational<7, 7> kUpToForty {
    { 4.81449797541963104e6L, 1.85162850713127602e7L, 2.77630967522574435e7L, 2.03275937688070624e7L,
        7.41578871589369361e6L, 1.21193113596189034e6L, 63211.9545144644852L },
    { 80492.7765975237449L, 189328.678152654840L, 151155.890651482570L, 48146.3242253837259L, 5407.08878394180588L,
        112.195044410775577L, -1 },
};
// η ≥ 40: (2/3)·η^{3/2}·(1 + w·R(s)), w = 1/η², s = 1 − 1600·w.
constexpr Rational<3, 3> kAsymptotic {
    { 8109.79390744477921L, 342.069867454704106L, 1.07141702293504595L },
    { 6569.98472532829094L, 280.706465851683809L, 1 },
};
// η < −2: e^η·(Γ(3/2) − e^η·R(t)), t = e^{η+2}.
constexpr Rational<5, 5> kBelowMinusTwo {
    { 19894.4553386951666L, 4509.64329955948557L, 303.461789035142376L, 5.7574879114754736L, 0.00275088986849762610L },
    { 63493.915041308052L, 19070.1178243603945L, 1962.19362141235102L, 79.250704958640158L, 1 },
};

// Below the band edge. e^η is taken in double, which rounds monotonically;
// the factor after it falls far more slowly than e^η rises.
double NondegenerateHalf(double eta)
{
    const long double ex = std::exp(eta);
    return static_cast<double>(ex * (1 - ex * kInverseGammaThreeHalves * kBelowMinusTwo(ex * kESquared)));
}

// The bare integral ∫₀^∞ √t/(e^{t−η} + 1) dt for −2 ≤ η < 40.
long double BareIntegralNearTheEdge(long double eta)
{
    if (eta < 0) {
        const long double s = -0.5L * eta;
        return Polynomial(kBelowZeroNumerator, 1 - s) / Polynomial(kBelowZeroDenominator, s);
    }
    if (eta < 2)
        return kUpToTwo(0.5L * eta);
    if (eta < 5)
        return kUpToFive((eta - 2) / 3);
    if (eta < 10)
        return kUpToTen(eta / 5 - 1) * kUpToTenBias;
    if (eta < 20)
        return kUpToTwenty(eta / 10 - 1);
    return kUpToForty(eta / 20 - 1);
}

// Deep in the band. η^{3/2} overflows the double range (η > 3e205) only on
// the final rounding, which gives +inf.
double DegenerateHalf(double eta)
{
    const long double x = eta;
    const long double w = 1 / (x * x);
    const long double bare = x * std::sqrt(x) * (2.0L / 3) * (1 + w * kAsymptotic(1 - 1600 * w));
    return static_cast<double>(bare * kInverseGammaThreeHalves);
}

// GSL's default error handler aborts the process. Here every error has a
// plain meaning (underflow, overflow, a NaN argument), so the status is read
// instead. The handler is process-wide; turning it off once is enough.
void TurnOffGslAbort()
{
    static std::once_flag once;
    std::call_once(once, [] { gsl_set_error_handler_off(); });
}

} // namespace

double FermiDiracHalf(double eta)
{
    if (std::isnan(eta))
        return eta;
    // Far below the edge F½ = e^η·(1 − e^η/2^{3/2} + …) is e^η to the last bit,
    // subnormal down to −745.
    if (eta < kExponentialOnly)
        return std::exp(eta);
    if (eta < -2)
        return NondegenerateHalf(eta);
    if (eta < 40)
        return static_cast<double>(BareIntegralNearTheEdge(eta) * kInverseGammaThreeHalves);
    return DegenerateHalf(eta);
}

double FermiDiracHalfReference(double eta)
{
    if (std::isnan(eta))
        return eta;
    // The library gives up once e^η leaves the normal doubles (η < −708.4)
    // and returns 0, while e^η keeps its value in the subnormals down to −745.
    if (eta < kExponentialOnly)
        return std::exp(eta);
    TurnOffGslAbort();
    gsl_sf_result result;
    switch (gsl_sf_fermi_dirac_half_e(eta, &result)) {
    case GSL_SUCCESS:
        return result.val;
    case GSL_EUNDRFLW:
        return 0;
    case GSL_EOVRFLW:
        return std::numeric_limits<double>::infinity();
    default:
        return std::numeric_limits<double>::quiet_NaN();
    }
}

} // namespace mireval
