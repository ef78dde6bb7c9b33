#pragma once

#include <optional>
#include <string_view>

namespace mireval {

inline constexpr std::string_view kVerdictNType = "n形半導体";
inline constexpr std::string_view kVerdictPType = "p形半導体";
inline constexpr std::string_view kVerdictIntrinsic = "真性半導体";

// The conduction type of one point, later rules overriding earlier ones:
// 1. n-type when n > p, p-type when n < p;
// 2. intrinsic when n and p, both non-zero, read the same to the eight
//    significant digits of the result table (a difference of rounding noise);
// 3. mode 2: intrinsic when ND = NA;
// 4. mode 3: intrinsic when a donor density equals an acceptor density and
//    is not 0 (ND = NA, ND2 = NA, ND = NA2 or ND2 = NA2);
// 5. any mode: intrinsic when all four densities are 0. An undoped crystal
//    is intrinsic whatever n and p read: below about 180 K (Si) the search
//    ends at mid-gap on the tolerance, where n/p is Nc/Nv.
// No text when n = p = 0 and no override applies. n, p in m^-3, the densities
// as entered [cm^-3]; the density comparisons are exact.
std::optional<std::string_view> ConductionVerdict(
    double n, double p, int dopingMode, double ND, double NA, double ND2, double NA2);

} // namespace mireval
