#include "sweep/PointsAhead.h"

namespace mireval {

TPointsAhead::TPointsAhead(const TCarrierParams& params, const TSweepOptions& options)
    : m_params(params)
    , m_options(options)
    , m_pool(options.jobs)
{
}

TSweepSample TPointsAhead::Solve(double T, const THostParams& host)
{
    if (!(m_next < m_T.size() && m_T[m_next] == T && m_host == host))
        SolveBlock(T, host);
    return m_samples[m_next++];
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
    m_samples.resize(m_T.size());
    m_host = host;
    m_next = 0;

    // Contiguous parts, each warmed by its own previous points.
    const std::size_t parts = static_cast<std::size_t>(m_pool.Jobs());
    const std::size_t size = (m_T.size() + parts - 1) / parts;
    m_pool.Run([&](int part) {
        TSampleSolver solver(m_params, m_options);
        const std::size_t begin = static_cast<std::size_t>(part) * size;
        for (std::size_t i = begin; i < begin + size && i < m_T.size(); ++i)
            m_samples[i] = solver.Solve(m_T[i], host);
    });
}

} // namespace mireval
