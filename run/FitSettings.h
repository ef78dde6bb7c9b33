#pragma once

#include "measured/CarrierFit.h"
#include "run/RunRequest.h"

#include <optional>
#include <string>
#include <vector>

namespace mireval {

// A fit to measured data instead of a sweep: the terminal tool's --fit,
// --free, --fit-carrier, --hall-factor, and the Python module's fit().
struct FitOptions {
    std::string dataPath;           // the measured data
    std::vector<FitParameter> free; // the inputs the fit may change, each once
    std::optional<bool> holes;      // the data are p(T); none: the majority carrier of the start values
    double hallFactor = 1;          // n = r_H · n_Hall
};

// "ND,dED,…" into fit.free. Returns what is wrong, or "".
std::string ApplyFreeKeys(const std::string& list, FitOptions& fit);
// "n" or "p". Returns what is wrong, or "".
std::string ApplyFitCarrier(const std::string& carrier, FitOptions& fit);
// Above 0 and finite; `text` as the user wrote it, for the message. Returns what is wrong, or "".
std::string ApplyHallFactor(double factor, const std::string& text, FitOptions& fit);

// What a fit needs before anything is read: its data and something to fit.
std::string MissingFitChoice(const FitOptions& fit);

// The fit of `points` from the request's values.
TFitRequest FitRequestFor(const RunRequest& request, const FitOptions& fit, std::vector<TMeasuredPoint> points);

} // namespace mireval
