#include "paramfile/ParamFileIo.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <sstream>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace mireval {
namespace {

namespace fs = std::filesystem;

// Limits the size of files this process writes, as a nearly full disk does.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN); // the write fails with EFBIG instead
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_saved {};
    void (*m_savedHandler)(int) = SIG_DFL;
};

// Runs `work` in a child process and gives its exit status, or -1 when it
// did not end within the time: a call that blocks for ever fails the test
// instead of hanging it.
int ExitStatusWithin(std::chrono::seconds limit, const std::function<int()>& work)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(work());
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class ParamFileIoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/mireval-paramfile-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_folder = pattern;
    }
    void TearDown() override
    {
        std::error_code error;
        fs::permissions(m_folder, fs::perms::owner_all, fs::perm_options::add, error);
        fs::remove_all(m_folder, error);
    }

    static std::string Contents(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return { std::istreambuf_iterator<char>(in), {} };
    }

    fs::path m_folder;
    const SelectorTexts m_names { "Si", "P", "B" };
};

TEST_F(ParamFileIoTest, SavesAndLoadsBack)
{
    TCarrierParams params;
    params.ND = 1e16;
    params.Host.Eg0 = 1.17;
    const fs::path file = m_folder / "a.n_p";
    ASSERT_TRUE(SaveParamFile(file, params, m_names));

    TCarrierParams loaded;
    const auto result = LoadParamFile(file, loaded);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->numbersRead, 17);
    EXPECT_EQ(loaded, params);
    EXPECT_EQ(result->names[2], "B");
    EXPECT_EQ(fs::directory_iterator(m_folder)->path(), file) << "no temporary file left behind";
}

TEST_F(ParamFileIoTest, ReplacesAnExistingFileWholly)
{
    const fs::path file = m_folder / "a.n_p";
    std::ofstream(file) << std::string(5000, 'x');
    ASSERT_TRUE(SaveParamFile(file, TCarrierParams {}, m_names));
    EXPECT_EQ(Contents(file).size(), 11 * 4 + 6 * 3 + 4 + 3 + 3);
}

TEST_F(ParamFileIoTest, FailureLeavesTheOldFileIntact)
{
    const fs::path inMissingFolder = m_folder / "missing" / "a.n_p";
    EXPECT_FALSE(SaveParamFile(inMissingFolder, TCarrierParams {}, m_names));
    EXPECT_FALSE(fs::exists(inMissingFolder));

    EXPECT_FALSE(SaveParamFile(m_folder, TCarrierParams {}, m_names)) << "a folder is not a file";

    // Marked read-only: kept, even when the program runs as root.
    const fs::path file = m_folder / "kept.n_p";
    std::ofstream(file) << "old";
    fs::permissions(file, fs::perms::owner_read);
    EXPECT_FALSE(SaveParamFile(file, TCarrierParams {}, m_names));
    EXPECT_EQ(Contents(file), "old");
}

TEST_F(ParamFileIoTest, ADiskThatFillsUpLeavesTheOldFileIntact)
{
    const fs::path file = m_folder / "kept.n_p";
    const std::string old(200, 'o');
    std::ofstream(file) << old;
    {
        // Writes past 16 bytes fail as on a full disk.
        FileSizeLimit limit(16);
        EXPECT_FALSE(SaveParamFile(file, TCarrierParams {}, m_names));
    }
    EXPECT_EQ(Contents(file), old);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator {}), 1)
        << "the unfinished temporary file was removed";
}

TEST_F(ParamFileIoTest, ADeviceIsWrittenInPlaceNeverReplaced)
{
    if (!fs::is_character_file("/dev/full") || !fs::is_character_file("/dev/null"))
        GTEST_SKIP() << "no /dev/full here";
    EXPECT_FALSE(SaveParamFile("/dev/full", TCarrierParams {}, m_names)) << "a full device reports the failure";
    EXPECT_TRUE(SaveParamFile("/dev/null", TCarrierParams {}, m_names));
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// A link stays a link and the file it names gets the bytes, whether that
// file exists yet or not; a loop of links is refused.
TEST_F(ParamFileIoTest, WritesThroughSymbolicLinks)
{
    fs::create_directory(m_folder / "sub");
    struct Case {
        const char* name;
        std::vector<std::pair<fs::path, fs::path>> links; // link, what it names
        fs::path saved;
        fs::path written; // nothing: the save is refused
    };
    const std::vector<Case> cases {
        { "to an existing file", { { "link.n_p", "real.n_p" } }, "link.n_p", "real.n_p" },
        { "dangling", { { "d.n_p", "absent.n_p" } }, "d.n_p", "absent.n_p" },
        { "dangling, absolute", { { "abs.n_p", m_folder / "sub" / "new.n_p" } }, "abs.n_p", "sub/new.n_p" },
        { "relative to the link's folder", { { "sub/rel.n_p", "../beside.n_p" } }, "sub/rel.n_p", "beside.n_p" },
        { "a chain", { { "a.n_p", "b.n_p" }, { "b.n_p", "sub/c.n_p" } }, "a.n_p", "sub/c.n_p" },
        { "a loop", { { "x.n_p", "y.n_p" }, { "y.n_p", "x.n_p" } }, "x.n_p", {} },
    };
    std::ofstream(m_folder / "real.n_p") << "old";
    const std::string expected = [&] {
        std::ostringstream text;
        EXPECT_TRUE(WriteParamFile(text, TCarrierParams {}, m_names));
        return text.str();
    }();
    for (const Case& c : cases) {
        for (const auto& [link, named] : c.links)
            fs::create_symlink(named, m_folder / link);
        const bool saved = SaveParamFile(m_folder / c.saved, TCarrierParams {}, m_names);
        EXPECT_EQ(saved, !c.written.empty()) << c.name;
        for (const auto& [link, named] : c.links)
            EXPECT_TRUE(fs::is_symlink(m_folder / link)) << c.name << ": " << link;
        if (!c.written.empty()) {
            EXPECT_EQ(Contents(m_folder / c.written), expected) << c.name;
        }
    }
}

// Names up to the longest a folder takes, in ASCII and in three-byte UTF-8;
// the temporary file beside them must fit too.
TEST_F(ParamFileIoTest, SavesUnderTheLongestNames)
{
    const std::size_t longest = static_cast<std::size_t>(::pathconf(m_folder.c_str(), _PC_NAME_MAX));
    std::string japanese;
    while (japanese.size() + 3 + 4 <= longest)
        japanese += "試";
    for (const std::string& name :
        { std::string(longest - 4, 'a') + ".n_p", std::string(longest - 12, 'b') + ".n_p", japanese + ".n_p" }) {
        ASSERT_LE(name.size(), longest);
        EXPECT_TRUE(SaveParamFile(m_folder / name, TCarrierParams {}, m_names)) << name.size() << " bytes";
        EXPECT_TRUE(fs::is_regular_file(m_folder / name));
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator {}), 3) << "no temporary left";
}

// Any bytes at all, of any length, reach the file unchanged; a file that was
// there keeps its permission bits.
TEST_F(ParamFileIoTest, SavesAnyBytesAsGiven)
{
    std::string large(std::size_t(3) << 20, '\0'); // more than one write may take
    for (std::size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>(i * 7 % 251);
    const std::string cases[] = {
        {},
        std::string("T_K,n_cm3\n10,1e+16\r\n\0\xff\xfe", 24),
        "温度Ｔ[K]\t禁制帯幅Eg[eV]\n",
        large,
    };
    const fs::path file = m_folder / "data.csv";
    for (const std::string& bytes : cases) {
        ASSERT_TRUE(SaveFileAtomically(file, bytes)) << bytes.size() << " bytes";
        EXPECT_TRUE(Contents(file) == bytes) << bytes.size() << " bytes";
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator {}), 1) << "no temporary left";

    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(SaveFileAtomically(file, "new"));
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(Contents(file), "new");
}

// Every refusal leaves what was there as it was and no temporary file behind.
TEST_F(ParamFileIoTest, ARefusedSaveOfBytesChangesNothing)
{
    const std::string old = "old,contents\n";
    std::ofstream(m_folder / "readonly.csv") << old;
    fs::permissions(m_folder / "readonly.csv", fs::perms::owner_read);
    fs::create_directory(m_folder / "folder.csv");
    fs::create_symlink("loop.csv", m_folder / "loop.csv");
    std::ofstream(m_folder / "full.csv") << old;

    struct Case {
        const char* name;
        fs::path path;
        rlim_t sizeLimit; // 0: none
    };
    const Case cases[] = {
        { "in a missing folder", m_folder / "missing" / "a.csv", 0 },
        { "a folder as the target", m_folder / "folder.csv", 0 },
        { "marked read-only", m_folder / "readonly.csv", 0 },
        { "a loop of links", m_folder / "loop.csv", 0 },
        { "a disk that fills up", m_folder / "full.csv", 4096 },
    };
    const std::string bytes(100000, 'n');
    for (const Case& c : cases) {
        std::optional<FileSizeLimit> limit;
        if (c.sizeLimit != 0)
            limit.emplace(c.sizeLimit);
        EXPECT_FALSE(SaveFileAtomically(c.path, bytes)) << c.name;
    }
    EXPECT_EQ(Contents(m_folder / "readonly.csv"), old);
    EXPECT_EQ(Contents(m_folder / "full.csv"), old);
    EXPECT_TRUE(fs::is_directory(m_folder / "folder.csv"));
    EXPECT_TRUE(fs::is_empty(m_folder / "folder.csv"));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string> { "folder.csv", "full.csv", "loop.csv", "readonly.csv" }));
}

TEST(TemporaryNamePrefix, FitsAndKeepsNamesApart)
{
    EXPECT_EQ(TemporaryNamePrefix("si.n_p", 255), ".si.n_p.");
    const std::string a = std::string(250, 'a') + "1.n_p";
    const std::string b = std::string(250, 'a') + "2.n_p";
    for (const std::string& name : { a, b })
        EXPECT_LE(TemporaryNamePrefix(name, 255).size() + 6, 255u);
    EXPECT_NE(TemporaryNamePrefix(a, 255), TemporaryNamePrefix(b, 255));
    std::string japanese;
    for (int i = 0; i < 90; ++i)
        japanese += "試"; // 270 bytes
    const std::string prefix = TemporaryNamePrefix(japanese, 255);
    EXPECT_LE(prefix.size() + 6, 255u);
    const std::size_t kept = prefix.find('~') - 1;
    EXPECT_EQ(kept % 3, 0u) << "a character was cut in two";
}

// A save killed half way (here by a file size limit) leaves its temporary
// file; the next save of the same file removes it, but not the temporary
// file of a save still under way.
TEST_F(ParamFileIoTest, TheNextSaveRemovesWhatAKilledSaveLeft)
{
    const fs::path file = m_folder / "kept.n_p";
    std::ofstream(file) << "old";
    const int status = ExitStatusWithin(std::chrono::seconds(10), [&] {
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limit {};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        return SaveParamFile(file, TCarrierParams {}, m_names) ? 0 : 1;
    });
    ASSERT_EQ(status, 128 + SIGXFSZ) << "the save was not killed";
    ASSERT_EQ(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator {}), 2) << "litter expected";
    EXPECT_EQ(Contents(file), "old");

    // Another save of the file, still running: its lock is held.
    const fs::path busy = m_folder / ".kept.n_p.Busy00";
    std::ofstream(busy) << "";
    const int busyFd = ::open(busy.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(busyFd, LOCK_EX), 0);
    const fs::path otherFile = m_folder / ".other.n_p.Left00";
    std::ofstream(otherFile) << "";

    ASSERT_TRUE(SaveParamFile(file, TCarrierParams {}, m_names));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string> { ".kept.n_p.Busy00", ".other.n_p.Left00", "kept.n_p" }));
    ::close(busyFd);
}

TEST_F(ParamFileIoTest, LoadReadsOnlyRegularFiles)
{
    const fs::path regular = m_folder / "regular.n_p";
    ASSERT_TRUE(SaveParamFile(regular, TCarrierParams {}, m_names));
    const fs::path link = m_folder / "link.n_p";
    fs::create_symlink(regular, link);
    const fs::path fifo = m_folder / "fifo.n_p";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    struct Case {
        const char* name;
        fs::path path;
        bool opens;
    };
    const Case cases[] = {
        { "a regular file", regular, true },
        { "a link to one", link, true },
        { "a missing file", m_folder / "missing.n_p", false },
        { "no name", "", false },
        { "a folder", m_folder, false },
        { "a pipe with no writer, at once", fifo, false },
        { "a device", "/dev/zero", false },
    };
    for (const Case& c : cases) {
        const int status = ExitStatusWithin(std::chrono::seconds(10), [&] {
            TCarrierParams params;
            return LoadParamFile(c.path, params) ? 1 : 0;
        });
        EXPECT_EQ(status, c.opens ? 1 : 0) << c.name << (status == -1 ? ": still blocked after 10 s" : "");
    }
}

TEST_F(ParamFileIoTest, ACancelledLoadStopsAndSaysSo)
{
    const fs::path blanks = m_folder / "blanks.n_p";
    std::ofstream(blanks) << std::string(std::size_t(4) << 20, ' ') << "1e16";

    TCarrierParams params;
    std::atomic<bool> cancel { false };
    auto whole = LoadParamFile(blanks, params, &cancel);
    ASSERT_TRUE(whole);
    EXPECT_FALSE(whole->interrupted);
    EXPECT_EQ(whole->numbersRead, 1);

    cancel = true;
    TCarrierParams untouched;
    const auto stopped = LoadParamFile(blanks, untouched, &cancel);
    ASSERT_TRUE(stopped);
    EXPECT_TRUE(stopped->interrupted);
    EXPECT_EQ(stopped->numbersRead, 0);
    EXPECT_EQ(untouched, TCarrierParams {});
}

} // namespace
} // namespace mireval
