#pragma once

#include "paramfile/ParamFile.h"

#include <filesystem>
#include <optional>

namespace mireval {

// Writes the file beside its final name and renames it over the target only
// when every byte reached the disk, so a failed save never damages the file
// that was there. Returns false on any failure.
[[nodiscard]] bool SaveParamFile(const std::filesystem::path& path, const TCarrierParams& params,
    const SelectorTexts& names);

// Reads a parameter file into `params` (see ReadParamFile); nothing when the
// file cannot be opened.
std::optional<ParamFileReadResult> LoadParamFile(const std::filesystem::path& path,
    TCarrierParams& params);

} // namespace mireval
