#pragma once

#include "engine/CarrierTypes.h"

#include <optional>

namespace mireval {

// Replaces all six host values with row 0, 1 or 2 of HostTable; any other
// index (-1: no sample chosen) leaves them as they are.
void ApplyHostRow(int sampleIndex, THostParams& host);

// Band gap (Varshni), effective densities of states and impurity levels of the
// host at temperature T [K]; levels in meV. Pure; defined for T > 0.
TBandState EvaluateBandModel(double T, const THostParams& host, double dED, double dEA, double dED2, double dEA2);

// The lowest temperature in [from, to] at which the band model gives no gap
// (Eg(T) <= 0, or no number), to within a millionth of a kelvin; none when
// the gap stays open over the whole range. 0 < from <= to.
std::optional<double> FirstGaplessTemperature(const THostParams& host, double from, double to);

} // namespace mireval
