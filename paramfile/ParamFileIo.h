#pragma once

#include "paramfile/ParamFile.h"

#include <atomic>
#include <filesystem>
#include <optional>
#include <string_view>

namespace mireval {

// Writes `bytes` to a hidden file beside the target and renames it over the
// target only when every byte reached the disk, so a failed save never damages
// the file that was there. A symbolic link is followed, dangling or not, and
// stays a link; a directory, or a file that may not be written or is marked
// read-only, is refused; a device or pipe is written in place. No failure
// leaves the temporary file behind, and temporary files that an earlier,
// killed save left beside the target are removed. Returns false on any failure.
[[nodiscard]] bool SaveFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// The parameter file, saved as SaveFileAtomically saves.
[[nodiscard]] bool SaveParamFile(
    const std::filesystem::path& path, const TCarrierParams& params, const SelectorTexts& names);

// The hidden name a save of `fileName` writes to before the rename, without
// its six random characters: ".NAME." when that fits in `nameMax` bytes with
// them, otherwise a shortened NAME ending in a hash of the whole name.
std::string TemporaryNamePrefix(const std::string& fileName, std::size_t nameMax);

// Reads a parameter file into `params` (see ReadParamFile). Nothing when the
// path does not name a regular file that can be opened: a pipe, device or
// directory is refused without waiting for it. `cancel`, when given, is
// looked at between blocks of the file; once it is set the read stops and
// the result says `interrupted`.
std::optional<ParamFileReadResult> LoadParamFile(
    const std::filesystem::path& path, TCarrierParams& params, const std::atomic<bool>* cancel = nullptr);

} // namespace mireval
