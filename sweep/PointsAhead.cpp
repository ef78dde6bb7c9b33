#include "sweep/PointsAhead.h"

#include "engine/BandModel.h"

namespace mireval {

TPointsAhead::TPointsAhead(const TCarrierParams& params, BisectionPath path, CarrierStatistics statistics, int jobs)
    : m_params(params)
    , m_path(path)
    , m_statistics(statistics)
    , m_pool(jobs)
{
}

TSweepPoint TPointsAhead::Solve(double T, const THostParams& host, TSolverReport& report)
{
    if (!(m_next < m_T.size() && m_T[m_next] == T && m_host == host))
        SolveBlock(T, host);
    report = m_reports[m_next];
    return m_points[m_next++];
}

void TPointsAhead::SolveBlock(double firstT, const THostParams& host)
{
    const TCarrierParams& p = m_params;
    const std::size_t most = static_cast<std::size_t>(kPointsPerPart) * static_cast<std::size_t>(m_pool.Jobs());
    m_T.clear();
    // As the loop goes: while T <= TEnd, and never to 0 K, where it stops.
    for (double T = firstT; m_T.size() < most && T <= p.TEnd && T > 0; T = T + p.TStep)
        m_T.push_back(T);
    if (m_T.empty())
        m_T.push_back(firstT); // the loop asks for it all the same
    m_points.resize(m_T.size());
    m_reports.resize(m_T.size());
    m_host = host;
    m_next = 0;

    // Contiguous parts, each warmed by its own previous points.
    const std::size_t parts = static_cast<std::size_t>(m_pool.Jobs());
    const std::size_t size = (m_T.size() + parts - 1) / parts;
    m_pool.Run([&](int part) {
        TNeutralitySolver solver(m_path, m_statistics);
        const std::size_t begin = static_cast<std::size_t>(part) * size;
        for (std::size_t i = begin; i < begin + size && i < m_T.size(); ++i) {
            const TBandState band = EvaluateBandModel(m_T[i], host, p.dED, p.dEA, p.dED2, p.dEA2);
            m_points[i] = solver.Solve(band, p.ND, p.NA, p.ND2, p.NA2, &m_reports[i]);
        }
    });
}

} // namespace mireval
