#include "sweep/SampleSolver.h"

#include "engine/HostModel.h"

namespace mireval {

TSampleSolver::TSampleSolver(const TCarrierParams& params, const TSweepOptions& options)
    : m_params(params)
    , m_statistics(options.statistics)
    , m_hostModel(options.hostModel)
    , m_deriveDetails(options.deriveDetails)
    , m_solver(options.path, options.statistics)
{
}

TSweepSample TSampleSolver::Solve(double T, const THostParams& host)
{
    const TCarrierParams& p = m_params;
    TSweepSample sample;
    sample.host = host;
    sample.band = EvaluateHostBand(m_hostModel, T, host, p);
    TSolverReport report;
    sample.point = m_solver.Solve(sample.band, p.ND, p.NA, p.ND2, p.NA2, &report);
    if (!m_dopingFlags || m_dopingFlagsHost != host) {
        m_dopingFlags = DopingFlags(p, host, m_hostModel);
        m_dopingFlagsHost = host;
    }
    sample.flags = JudgePoint(sample.point, report, m_statistics) | *m_dopingFlags;
    if (sample.band.outsideMeasuredRange)
        sample.flags |= static_cast<PointFlags>(PointFlag::OutsideMeasuredRange);
    if (m_deriveDetails)
        sample.details = DerivePointDetails(sample.band, sample.point, p.ND, p.NA, p.ND2, p.NA2, m_statistics);
    return sample;
}

} // namespace mireval
