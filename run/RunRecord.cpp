#include "run/RunRecord.h"

#include "engine/HostTables.h"
#include "engine/PhysicalConstants.h"
#include "engine/Transport.h"
#include "run/LargeBuffer.h"

#include <cstring>

namespace mireval {

static_assert(sizeof(Extended) >= 10);

void RunRecord::Begin(const TCarrierParams& params, CarrierStatistics statistics, HostModel hostModel,
    std::size_t expectedPoints, std::optional<TMobilityInputs> mobility)
{
    Clear();
    m_mobility = mobility;
    m_params = params;
    m_statistics = statistics;
    m_hostModel = hostModel;
    m_majority = MajoritySpecies(params);
    m_lastHost = params.Host;
    resolveMobility();
    // Room for every point from the start: growing by copies stalls the
    // window for tens of milliseconds on a fine sweep.
    m_rows.reserve(expectedPoints);
    m_regimes.reserve(expectedPoints);
    MapForWriting(m_rows.data(), m_rows.capacity() * sizeof(Row));
    MapForWriting(m_regimes.data(), m_regimes.capacity() * sizeof(TRegimeSample));
}

void RunRecord::Add(const TSweepSample& sample)
{
    if (sample.row < 1)
        return;
    const auto index = static_cast<std::size_t>(sample.row - 1);
    if (m_rows.size() <= index) {
        m_rows.resize(index + 1);
        m_regimes.resize(index + 1);
    }
    const TSweepPoint& point = sample.point;
    m_regimes[index] = RegimeSampleOf(point, sample.details, m_majority, sample.flags);
    Row row { point.n, point.p, point.Eg, 0, 0, true };
    const auto* bytes = reinterpret_cast<const unsigned char*>(&point.EF);
    std::memcpy(&row.efSignificand, bytes, sizeof row.efSignificand);
    std::memcpy(&row.efSignExponent, bytes + sizeof row.efSignificand, sizeof row.efSignExponent);
    m_rows[index] = row;
    if (!(sample.host == m_lastHost)) {
        m_lastHost = sample.host;
        resolveMobility();
    }
}

void RunRecord::resolveMobility()
{
    m_mobilityModel.reset();
    if (!m_mobility)
        return;
    const auto model = ResolveMobilityModel(HostRowOf(m_lastHost), *m_mobility);
    if (const auto* resolved = std::get_if<TMobilityModel>(&model))
        m_mobilityModel = *resolved;
}

std::optional<TTransport> RunRecord::Transport(int row) const
{
    if (!listedRow(row) || !m_mobilityModel)
        return std::nullopt;
    const TRegimeSample& listed = m_regimes[static_cast<std::size_t>(row - 1)];
    const TMobilities mobilities = EvaluateMobilities(*m_mobilityModel, listed.T, listed.ionisedImpurities);
    return TransportOf(mobilities, listed.n, listed.p);
}

void RunRecord::Clear()
{
    std::vector<Row>().swap(m_rows); // `= {}` keeps the capacity
    std::vector<TRegimeSample>().swap(m_regimes);
}

const RunRecord::Row* RunRecord::listedRow(int row) const
{
    const auto index = static_cast<std::size_t>(row - 1);
    if (row < 1 || index >= m_rows.size() || !m_rows[index].listed)
        return nullptr;
    return &m_rows[index];
}

bool RunRecord::Listed(int row) const
{
    return listedRow(row) != nullptr;
}

TSweepPoint RunRecord::Point(int row) const
{
    TSweepPoint point;
    const Row* kept = listedRow(row);
    if (!kept)
        return point;
    point.T = m_regimes[static_cast<std::size_t>(row - 1)].T;
    point.n = kept->n;
    point.p = kept->p;
    point.Eg = kept->Eg;
    auto* bytes = reinterpret_cast<unsigned char*>(&point.EF);
    std::memcpy(bytes, &kept->efSignificand, sizeof kept->efSignificand);
    std::memcpy(bytes + sizeof kept->efSignificand, &kept->efSignExponent, sizeof kept->efSignExponent);
    return point;
}

PointFlags RunRecord::Flags(int row) const
{
    return listedRow(row) ? m_regimes[static_cast<std::size_t>(row - 1)].flags : 0;
}

std::vector<TSweepPoint> RunRecord::Points() const
{
    std::vector<TSweepPoint> points;
    points.reserve(m_rows.size());
    for (int row = 1; row <= static_cast<int>(m_rows.size()); ++row) {
        if (Listed(row))
            points.push_back(Point(row));
    }
    return points;
}

std::vector<TRegimeSample> RunRecord::Samples() const
{
    std::vector<TRegimeSample> samples;
    samples.reserve(m_rows.size());
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].listed)
            samples.push_back(m_regimes[i]);
    }
    return samples;
}

TRegimeAnalysis RunRecord::Analyse() const
{
    TCarrierParams solvedWith = m_params;
    solvedWith.Host = m_lastHost;
    // Every row as it stands: one not listed has no temperature, and the
    // analysis passes over it.
    return AnalyseRegimes(
        m_regimes, solvedWith, m_statistics, m_hostModel, m_mobilityModel ? &*m_mobilityModel : nullptr);
}

} // namespace mireval
