#include "paramfile/ParamFileIo.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace mireval {

namespace {

    bool writeAll(int fd, const std::string& bytes)
    {
        const char* data = bytes.data();
        std::size_t left = bytes.size();
        while (left > 0) {
            const ssize_t written = ::write(fd, data, left);
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            data += written;
            left -= static_cast<std::size_t>(written);
        }
        return true;
    }

    bool writeInPlace(const std::filesystem::path& target, const std::string& bytes)
    {
        // Non-blocking: a pipe nobody reads fails at once instead of hanging.
        const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool written = writeAll(fd, bytes);
        return (::close(fd) == 0) && written;
    }

    // Keeps an existing file's permission bits on the replacement.
    mode_t modeFor(const std::filesystem::path& path)
    {
        struct stat info {};
        if (::stat(path.c_str(), &info) == 0)
            return info.st_mode & 07777;
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return 0666 & ~mask;
    }

} // namespace

bool SaveParamFile(const std::filesystem::path& path, const TCarrierParams& params,
    const SelectorTexts& names)
{
    std::ostringstream text;
    if (!WriteParamFile(text, params, names))
        return false;

    // Write through a symbolic link to the file it names.
    std::error_code error;
    std::filesystem::path target = path;
    if (std::filesystem::is_symlink(path, error)) {
        target = std::filesystem::weakly_canonical(path, error);
        if (error)
            return false;
    }
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0) {
        // A directory, or a file we may not write or that is marked read-only
        // (which binds root too), is refused: replacing it by rename would
        // bypass its protection.
        if (S_ISDIR(existing.st_mode) || ::access(target.c_str(), W_OK) != 0 || (existing.st_mode & 0222) == 0)
            return false;
        // A device or pipe is written in place: renaming over it would
        // replace the node itself.
        if (!S_ISREG(existing.st_mode))
            return writeInPlace(target, text.str());
    }

    const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    std::string hiddenName = ".";
    hiddenName += target.filename().string();
    hiddenName += ".XXXXXX";
    std::string temporary = (folder / hiddenName).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return false;

    bool written = writeAll(fd, text.str()) && ::fchmod(fd, modeFor(target)) == 0 && ::fsync(fd) == 0;
    written = (::close(fd) == 0) && written;
    if (!written || ::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

std::optional<ParamFileReadResult> LoadParamFile(const std::filesystem::path& path,
    TCarrierParams& params)
{
    std::error_code error;
    if (path.empty() || std::filesystem::is_directory(path, error))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return ReadParamFile(in, params);
}

} // namespace mireval
