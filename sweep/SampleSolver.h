#pragma once

#include "engine/CarrierStatistics.h"
#include "engine/HostBand.h"
#include "engine/HostModel.h"
#include "engine/Mobility.h"
#include "engine/NeutralitySolver.h"
#include "sweep/SweepSample.h"

#include <optional>

namespace mireval {

// How a sweep finds and completes its samples.
struct TSweepOptions {
    BisectionPath path = BisectionPath::Replay;
    int jobs = 1; // points solved ahead on this many threads; the same samples either way
    CarrierStatistics statistics = CarrierStatistics::Boltzmann;
    HostModel hostModel = HostModel::Standard;
    bool deriveDetails = true; // false: the samples' details stay empty (nobody shows them)
    // With the details, the transport quantities: the lattice terms given over
    // the host's own, for whichever host a sample is solved with.
    bool deriveTransport = false;
    TMobilityInputs mobility {};
    double hallFactor = 1;
};

// Solves the samples of one sweep, one temperature at a time: the band model
// at T with the given host values, the neutral Fermi level, its validity
// flags and (when asked for) its details. Warmed by its previous points on
// the replay path, so one solver serves one run of consecutive temperatures.
class TSampleSolver {
public:
    TSampleSolver(const TCarrierParams& params, const TSweepOptions& options);

    // Everything but the row.
    TSweepSample Solve(double T, const THostParams& host);

private:
    const TTransportModel* transportFor(const THostParams& host);

    const TCarrierParams& m_params;
    CarrierStatistics m_statistics;
    HostModel m_hostModel;
    bool m_deriveDetails;
    bool m_deriveTransport;
    TMobilityInputs m_mobility;
    double m_hallFactor;
    TNeutralitySolver m_solver;
    // The band model placed for the host values of the last sample (the
    // window's sample selector may change them during a run), and the
    // doping's own flags judged with them.
    std::optional<THostBand> m_band;
    PointFlags m_dopingFlags = 0;
    // The transport model of the host values it was resolved for; none when
    // they are given by hand without every lattice term.
    std::optional<TTransportModel> m_transport;
    std::optional<THostParams> m_transportHost;
};

} // namespace mireval
