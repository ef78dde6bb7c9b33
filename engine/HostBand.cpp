#include "engine/HostBand.h"

#include "engine/BandModel.h"
#include "engine/HostTables.h"

namespace mireval {

THostBand::THostBand(HostModel model, const THostParams& host, const TCarrierParams& doping)
    : m_host(host)
    , m_dED(doping.dED)
    , m_dEA(doping.dEA)
    , m_dED2(doping.dED2)
    , m_dEA2(doping.dEA2)
{
    if (model == HostModel::Measured) {
        if (const std::optional<int> row = HostRowOf(host))
            m_measured.emplace(*row, doping);
    }
}

TBandState THostBand::At(double T) const
{
    return m_measured ? m_measured->At(T) : EvaluateBandModel(T, m_host, m_dED, m_dEA, m_dED2, m_dEA2);
}

} // namespace mireval
