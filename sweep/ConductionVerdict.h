#pragma once

#include <optional>
#include <string_view>

namespace mireval {

inline constexpr std::string_view kVerdictNType = "n形半導体";
inline constexpr std::string_view kVerdictPType = "p形半導体";
inline constexpr std::string_view kVerdictIntrinsic = "真性半導体";

// The conduction type of one point: n-type when n > p, p-type when n < p,
// overridden by "intrinsic" when the doping mode pairs equal donor and acceptor
// densities (mode 2: ND = NA; mode 3: any donor density equal to any acceptor
// density). No text when n = p and no override applies. n, p in m^-3, the
// densities as entered [cm^-3]; all comparisons exact.
std::optional<std::string_view> ConductionVerdict(
    double n, double p, int dopingMode, double ND, double NA, double ND2, double NA2);

} // namespace mireval
