#include "paramfile/ParamFileIo.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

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

TEST_F(ParamFileIoTest, WritesThroughASymbolicLink)
{
    const fs::path real = m_folder / "real.n_p";
    const fs::path link = m_folder / "link.n_p";
    std::ofstream(real) << "old";
    fs::create_symlink(real, link);
    ASSERT_TRUE(SaveParamFile(link, TCarrierParams {}, m_names));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_NE(Contents(real), "old");
}

TEST_F(ParamFileIoTest, LoadRefusesWhatIsNotAReadableFile)
{
    TCarrierParams params;
    EXPECT_FALSE(LoadParamFile(m_folder / "missing.n_p", params));
    EXPECT_FALSE(LoadParamFile("", params));
    EXPECT_FALSE(LoadParamFile(m_folder, params));
}

} // namespace
} // namespace mireval
