#pragma once

#include "engine/CarrierTypes.h"

#include <array>
#include <optional>
#include <string_view>

namespace mireval {

// Rows of the host table, indexed like the sample selector ("Si", "Ge"); row 2
// (GaAs-like values) has no selector item and no dopant levels.
inline constexpr int kHostRowCount = 3;
extern const std::array<THostParams, kHostRowCount> HostTable;

// The sample selector's items, in item-index order.
inline constexpr std::array<std::string_view, 2> kSampleNames { "Si", "Ge" };
// The dopant selectors' items, in item-index order.
inline constexpr std::array<std::string_view, 5> kDonorNames { "Sb", "Li", "P", "As", "Bi" };
inline constexpr std::array<std::string_view, 5> kAcceptorNames { "B", "Al", "Ga", "In", "Tl" };

// Ionisation energy of a donor [meV] as the text written into a level box,
// or nothing when the sample (0 or 1) or donor (0..4) index is out of range.
std::optional<std::string_view> DonorLevelText(int sampleIndex, int donorIndex);
// The same for an acceptor (0..4).
std::optional<std::string_view> AcceptorLevelText(int sampleIndex, int acceptorIndex);

} // namespace mireval
