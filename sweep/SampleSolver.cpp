#include "sweep/SampleSolver.h"

#include "engine/HostTables.h"

namespace mireval {

TSampleSolver::TSampleSolver(const TCarrierParams& params, const TSweepOptions& options)
    : m_params(params)
    , m_statistics(options.statistics)
    , m_hostModel(options.hostModel)
    , m_deriveDetails(options.deriveDetails)
    , m_deriveTransport(options.deriveTransport)
    , m_mobility(options.mobility)
    , m_hallFactor(options.hallFactor)
    , m_solver(options.path, options.statistics)
{
}

const TTransportModel* TSampleSolver::transportFor(const THostParams& host)
{
    if (!m_deriveTransport)
        return nullptr;
    // The host may change during a run (the window's sample selector): the
    // impurity scattering follows the host a sample is solved with.
    if (m_transportHost != host) {
        const auto model = ResolveMobilityModel(HostRowOf(host), m_mobility);
        m_transport.reset();
        if (const auto* mobility = std::get_if<TMobilityModel>(&model))
            m_transport = TTransportModel { *mobility, m_hallFactor };
        m_transportHost = host;
    }
    return m_transport ? &*m_transport : nullptr;
}

TSweepSample TSampleSolver::Solve(double T, const THostParams& host)
{
    const TCarrierParams& p = m_params;
    TSweepSample sample;
    sample.host = host;
    if (!m_band || m_band->Host() != host) {
        m_band.emplace(m_hostModel, host, p);
        m_dopingFlags = DopingFlags(p, host, m_hostModel);
    }
    sample.band = m_band->At(T);
    TSolverReport report;
    sample.point = m_solver.Solve(sample.band, p.ND, p.NA, p.ND2, p.NA2, &report);
    sample.flags = JudgePoint(sample.point, report, m_statistics) | m_dopingFlags;
    if (sample.band.outsideMeasuredRange)
        sample.flags |= static_cast<PointFlags>(PointFlag::OutsideMeasuredRange);
    if (m_deriveDetails)
        sample.details =
            DerivePointDetails(sample.band, sample.point, p.ND, p.NA, p.ND2, p.NA2, m_statistics, transportFor(host));
    return sample;
}

} // namespace mireval
