#pragma once

#include "engine/CarrierTypes.h"
#include "engine/PointDetails.h"

#include <optional>
#include <string_view>

namespace mireval {

// Whether a species is a donor (ND, ND2) rather than an acceptor.
constexpr bool IsDonor(ImpuritySpecies species)
{
    return species == kDonor1 || species == kDonor2;
}

// The item of host row `hostRow`'s donor or acceptor list whose table level
// equals `levelMeV`, the first if several do; kOwnLevel when none does or the
// row is not one of the table's.
int DopantByLevel(int hostRow, ImpuritySpecies species, double levelMeV);

// `dopant` as stated, or, for kDopantByLevel, named by its level.
int StatedDopant(int hostRow, ImpuritySpecies species, int dopant, double levelMeV);

// The dopant's name in the host row's list ("P"), or empty for kOwnLevel and
// anything the list does not hold.
std::string_view DopantName(int hostRow, ImpuritySpecies species, int dopant);

// The item named `name` in the donor (or acceptor) list of a sample
// (DonorNames, AcceptorNames; -1: the Si/Ge lists), compared without case.
std::optional<int> DopantNamed(int sampleIndex, bool donor, std::string_view name);

// Every dopant not stated named by the level it has now, for the host values
// of `params`: a fit then keeps each dopant's law while it moves the level.
void NameDopantsByLevel(TCarrierParams& params);

} // namespace mireval
