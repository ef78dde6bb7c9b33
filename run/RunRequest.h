#pragma once

#include "engine/CarrierStatistics.h"
#include "engine/CarrierTypes.h"
#include "engine/HostModel.h"
#include "engine/Mobility.h"
#include "engine/NeutralitySolver.h"
#include "sweep/SweepRun.h"

#include <memory>
#include <optional>

namespace mireval {

// One run as every front end asks for it, typed: the window builds it from
// its boxes when 実行 is pressed, the terminal tool from its options and
// parameter file, the Python module from its keyword arguments.
struct RunRequest {
    // The seventeen values and the dopants. With a sample chosen the host
    // values are that sample's row.
    TCarrierParams params;
    std::optional<int> sampleIndex; // the host row chosen; none: the host values as given
    int dopingMode = 3;             // 0 donors, 1 acceptors, 2 one of each, 3 two of each: for the verdict
    CarrierStatistics statistics = CarrierStatistics::Boltzmann;
    HostModel hostModel = HostModel::Standard;
    BisectionPath path = BisectionPath::Replay;
    int jobs = 0; // samples solved ahead on this many threads (0: one per core); the same samples either way
    std::optional<int> maxPoints; // the sweep ends after this many points (a step of 0 or below needs it)
    // The sample and doping mode as they stand while the run goes on: the
    // window's selectors write them; without a window they stay as above.
    std::shared_ptr<TLiveChoices> live;
    // The transport model: the lattice mobility terms given over the host's
    // own, and the Hall factor r_H of R_H (and of n = r_H·n_Hall in a fit).
    TMobilityInputs mobility;
    double hallFactor = 1;
};

// The mobility model of the request's host: the chosen sample's, else the
// host row its values are exactly, else host values by hand (then every
// lattice term must be given). The error names the options missing.
std::variant<TMobilityModel, std::string> MobilityModelOf(const RunRequest& request);

// The choices a request's run follows: its live ones, or fixed ones made
// from the request.
std::shared_ptr<TLiveChoices> LiveChoicesOf(const RunRequest& request);

// The threads a run or fit computes on: `jobs`, or one per core.
int JobsOf(const RunRequest& request);

// What the worker takes: the inputs, how the samples are found (details only
// when `deriveDetails`, with the transport quantities when also
// `deriveTransport`), and the choices that may change under it.
TSweepRun SweepRunOf(const RunRequest& request, bool deriveDetails = true, bool deriveTransport = true);

} // namespace mireval
