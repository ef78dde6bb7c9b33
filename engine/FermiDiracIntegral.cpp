#include "engine/CarrierStatistics.h"

#include <cmath>
#include <gsl/gsl_errno.h>
#include <gsl/gsl_sf_fermi_dirac.h>
#include <limits>
#include <mutex>

namespace mireval {

namespace {

// GSL's default error handler aborts the process. Here every error has a
// plain meaning (underflow, overflow, a NaN argument), so the status is read
// instead. The handler is process-wide; turning it off once is enough.
void TurnOffGslAbort()
{
    static std::once_flag once;
    std::call_once(once, [] { gsl_set_error_handler_off(); });
}

// Below this the correction e^η/2^{3/2} (1.5e-18 at −40) is far under a double's last digit.
constexpr double kExponentialOnly = -40;

} // namespace

double FermiDiracHalf(double eta)
{
    if (std::isnan(eta))
        return eta;
    // Far below the edge F½ = e^η·(1 − e^η/2^{3/2} + …) is e^η to the last bit.
    // The library gives up there once e^η leaves the normal doubles (η < −708.4)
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
