#include "paramfile/ParamFileIo.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sstream>
#include <streambuf>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mireval {

namespace {

// Closes a file descriptor when it goes out of scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    {
    }
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return m_fd; }
    // Closes now and says whether the close succeeded (a late write error shows here).
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

bool writeAll(int fd, std::string_view bytes)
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

bool writeInPlace(const std::filesystem::path& target, std::string_view bytes)
{
    // Non-blocking: a pipe nobody reads fails at once instead of hanging.
    FileDescriptor file(::open(target.c_str(), O_WRONLY | O_TRUNC | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0)
        return false;
    const bool written = writeAll(file.get(), bytes);
    return file.close() && written;
}

// Keeps an existing file's permission bits on the replacement.
mode_t modeFor(const std::filesystem::path& path)
{
    struct stat info { };
    if (::stat(path.c_str(), &info) == 0)
        return info.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The path a save writes to: symbolic links followed one by one, so that a
// link to a file not yet there creates that file. Nothing for a loop.
std::optional<std::filesystem::path> followLinks(std::filesystem::path path)
{
    constexpr int kMaxLinks = 40; // as the kernel allows
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        struct stat info { };
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        std::error_code error;
        const std::filesystem::path next = std::filesystem::read_symlink(path, error);
        if (error)
            return std::nullopt;
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return std::nullopt;
}

std::size_t longestNameIn(const std::filesystem::path& folder)
{
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX;
}

constexpr std::size_t kRandomPartLength = 6; // mkstemp's XXXXXX

// Removes temporary files of this target that a killed save left behind.
// A save holds a lock on its temporary file until it is renamed or
// removed, so a file whose lock can be taken has no living owner.
void removeAbandonedTemporaries(const std::filesystem::path& folder, const std::string& prefix)
{
    DIR* directory = ::opendir(folder.c_str());
    if (!directory)
        return;
    const int folderFd = ::dirfd(directory);
    while (const dirent* entry = ::readdir(directory)) {
        const std::string_view name = entry->d_name;
        if (name.size() != prefix.size() + kRandomPartLength || name.substr(0, prefix.size()) != prefix)
            continue;
        FileDescriptor file(::openat(folderFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat info { };
        if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        if (::flock(file.get(), LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(folderFd, entry->d_name, 0);
    }
    ::closedir(directory);
}

// Hands the file to the parser one block at a time, and stops when asked.
class CancellableFileBuffer : public std::streambuf {
public:
    CancellableFileBuffer(int fd, const std::atomic<bool>* cancel)
        : m_fd(fd)
        , m_cancel(cancel)
    {
    }

    bool cancelled() const { return m_cancelled; }

protected:
    int_type underflow() override
    {
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        if (m_cancel && m_cancel->load()) {
            m_cancelled = true;
            return traits_type::eof();
        }
        ssize_t count;
        do
            count = ::read(m_fd, m_block, sizeof m_block);
        while (count < 0 && errno == EINTR && !(m_cancel && m_cancel->load()));
        if (count <= 0) {
            m_cancelled = m_cancel && m_cancel->load();
            return traits_type::eof();
        }
        setg(m_block, m_block, m_block + count);
        return traits_type::to_int_type(*gptr());
    }

private:
    int m_fd;
    const std::atomic<bool>* m_cancel;
    bool m_cancelled = false;
    char m_block[64 * 1024];
};

} // namespace

std::string TemporaryNamePrefix(const std::string& fileName, std::size_t nameMax)
{
    std::string whole = "." + fileName + ".";
    if (whole.size() + kRandomPartLength <= nameMax)
        return whole;
    // FNV-1a: only needs to tell names with a common beginning apart.
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : fileName)
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    char hashText[20];
    std::snprintf(hashText, sizeof hashText, "~%016llx.", static_cast<unsigned long long>(hash));
    const std::size_t room = nameMax - kRandomPartLength - 1 - std::string_view(hashText).size();
    std::size_t keep = std::min(room, fileName.size());
    while (keep > 0 && (static_cast<unsigned char>(fileName[keep]) & 0xC0) == 0x80)
        --keep; // do not split a UTF-8 character
    return "." + fileName.substr(0, keep) + hashText;
}

bool SaveFileAtomically(const std::filesystem::path& path, std::string_view bytes)
{
    const std::optional<std::filesystem::path> followed = followLinks(path);
    if (!followed)
        return false;
    const std::filesystem::path& target = *followed;
    struct stat existing { };
    if (::stat(target.c_str(), &existing) == 0) {
        // A directory, or a file we may not write or that is marked read-only
        // (which binds root too), is refused: replacing it by rename would
        // bypass its protection.
        if (S_ISDIR(existing.st_mode) || ::access(target.c_str(), W_OK) != 0 || (existing.st_mode & 0222) == 0)
            return false;
        // A device or pipe is written in place: renaming over it would
        // replace the node itself.
        if (!S_ISREG(existing.st_mode))
            return writeInPlace(target, bytes);
    }

    const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    const std::string prefix = TemporaryNamePrefix(target.filename().string(), longestNameIn(folder));
    removeAbandonedTemporaries(folder, prefix);

    std::string temporary = (folder / (prefix + std::string(kRandomPartLength, 'X'))).string();
    FileDescriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (file.get() < 0)
        return false;
    // Held until the file is renamed or removed: see removeAbandonedTemporaries.
    bool written = ::flock(file.get(), LOCK_EX) == 0;
    written = written && writeAll(file.get(), bytes) && ::fchmod(file.get(), modeFor(target)) == 0
        && ::fsync(file.get()) == 0;
    if (!written || ::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true; // every byte reached the disk before the rename (fsync)
}

bool SaveParamFile(const std::filesystem::path& path, const TCarrierParams& params, const SelectorTexts& names)
{
    std::ostringstream text;
    if (!WriteParamFile(text, params, names))
        return false;
    return SaveFileAtomically(path, text.str());
}

std::optional<ParamFileReadResult> LoadParamFile(
    const std::filesystem::path& path, TCarrierParams& params, const std::atomic<bool>* cancel)
{
    if (path.empty())
        return std::nullopt;
    // Non-blocking, so that opening a pipe with no writer returns at once.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat info { };
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    CancellableFileBuffer buffer(file.get(), cancel);
    std::istream in(&buffer);
    ParamFileReadResult result = ReadParamFile(in, params);
    result.interrupted = buffer.cancelled();
    return result;
}

} // namespace mireval
