#pragma once

#include "engine/CarrierTypes.h"
#include "engine/PointDetails.h"

#include <optional>

namespace mireval {

// The density above which a dopant's levels overlap into a band and the
// crystal conducts at 0 K (the Mott transition) [cm^-3]. There the model's
// isolated levels no longer hold: it still freezes such a dopant out, where
// the real crystal stays metallic.
//
// Known for the hosts of the host table (told
// apart by their values) and levels above 0; nothing otherwise. A dopant whose
// transition was measured takes the measured density; any other takes the
// Mott criterion for its level. `dopant` names it (CarrierTypes.h: an item of
// the host's list, kOwnLevel, or kDopantByLevel to name it by its level).
std::optional<double> MottDensity(const THostParams& host, ImpuritySpecies species, int dopant, double levelMeV);
// The same for host row `hostRow` (0 … kHostRowCount − 1).
std::optional<double> MottDensityInRow(int hostRow, ImpuritySpecies species, int dopant, double levelMeV);

// The same criterion for any host: n_c^(1/3)·a_H = 0.26, where a_H is the
// Bohr radius of a hydrogen-like centre bound by `levelMeV` in a crystal of
// relative permittivity `permittivity` [cm^-3].
double MottCriterionDensity(double permittivity, double levelMeV);

} // namespace mireval
