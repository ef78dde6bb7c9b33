#pragma once

#include "engine/CarrierTypes.h"
#include "engine/HostModel.h"
#include "engine/MeasuredHosts.h"

#include <optional>

namespace mireval {

// The band states of `host` with the impurity levels and densities of
// `doping` (its own Host is not read), as EvaluateHostBand gives them. What
// does not depend on temperature (the host's row, the measured model's
// levels and shares) is placed once, when it is made: one serves a run of
// temperatures with the same host.
class THostBand {
public:
    THostBand(HostModel model, const THostParams& host, const TCarrierParams& doping);

    TBandState At(double T) const; // T [K]
    const THostParams& Host() const { return m_host; }

private:
    THostParams m_host;
    double m_dED, m_dEA, m_dED2, m_dEA2; // the standard model's levels [meV]
    std::optional<TMeasuredBand> m_measured;
};

} // namespace mireval
