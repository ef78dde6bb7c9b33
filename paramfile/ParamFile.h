#pragma once

#include "engine/CarrierTypes.h"

#include <array>
#include <istream>
#include <optional>
#include <ostream>
#include <string>

namespace mireval {

// The .n_p parameter file: 20 lines ending CR LF — 17 numbers (ND dED NA dEA
// ND2 dED2 NA2 dEA2 TStart TEnd TStep, each followed by a blank; then Eg0 Alpha
// Beta Mc MeRatio MhRatio) and the texts of the sample, donor and acceptor
// selectors in code page 932.

inline constexpr int kParamFileNumberCount = 17;
inline constexpr int kParamFileNameCount = 3;
// A name token longer than this is not a selector text; reading it fails.
inline constexpr std::size_t kMaxTokenLength = 4096;

using SelectorTexts = std::array<std::string, kParamFileNameCount>; // UTF-8

// A number as the file writes it: printf's %g with precision 6, always '.'.
std::string FileNumberText(double value);

// Writes the 20 lines. Returns whether the stream took every byte.
[[nodiscard]] bool WriteParamFile(std::ostream& out, const TCarrierParams& params, const SelectorTexts& names);

struct ParamFileReadResult {
    int numbersRead = 0; // fields loaded, in file order; the rest kept their values
    std::array<std::optional<std::string>, kParamFileNameCount> names; // UTF-8; missing when unread
    bool interrupted = false; // the read was cancelled before the file ended (LoadParamFile)
};

// Reads as the program always has: tokens separated by any run of blanks,
// tabs, CR, LF, VT or FF, line structure ignored. 17 numbers go straight into
// `params` in file order, then three name tokens. The first read that fails
// (no number where one is due, end of file, an over-long token) stops every
// further read. Never throws; memory stays bounded on any input.
ParamFileReadResult ReadParamFile(std::istream& in, TCarrierParams& params);

} // namespace mireval
