#include "engine/HostModel.h"

#include "engine/HostBand.h"

namespace mireval {

TBandState EvaluateHostBand(HostModel model, double T, const THostParams& host, const TCarrierParams& doping)
{
    return THostBand(model, host, doping).At(T);
}

std::string_view HostModelName(HostModel model)
{
    return model == HostModel::Measured ? "measured" : "standard";
}

} // namespace mireval
