#pragma once

#include "engine/CarrierTypes.h"

#include <string_view>

namespace mireval {

// Which band model a sweep takes for the hosts of the host table.
enum class HostModel {
    Standard, // the Varshni gap and constant masses of the host row, with the program's constants
    Measured, // measured gaps and densities of states, levels that fall with doping, current constants
};

// The band state of `host` at T [K] with the impurity levels and densities of
// `doping` (its own Host is not read). The measured model knows the hosts of
// the host table, told apart by their values; any other host values take the
// standard model under either choice. For many temperatures of one host,
// THostBand (HostBand.h) places what does not depend on T once.
TBandState EvaluateHostBand(HostModel model, double T, const THostParams& host, const TCarrierParams& doping);

// "standard" or "measured", as --host-model takes them.
std::string_view HostModelName(HostModel model);

} // namespace mireval
