/*
 * Tests writeFileAtomically in a temporary folder that the fixture creates and removes: a good
 * write replaces the target, a write cut short by a file size limit throws and keeps the old
 * content, and a missing parent folder throws with the system's error text.
 */
#include "files/atomic_write.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>

#include <gtest/gtest.h>

using vantelo::host::files::writeFileAtomically;
namespace fs = std::filesystem;

namespace {

std::string contentOf(const fs::path& path)
{
    std::ostringstream bytes;
    bytes << std::ifstream(path, std::ios::binary).rdbuf();
    return bytes.str();
}

class AtomicWriteTest : public ::testing::Test {
protected:
    // The process id in the folder name keeps test runs that happen at the same time apart.
    fs::path folder = fs::temp_directory_path() / ("vantelo-atomic-" + std::to_string(::getpid()));
    fs::path target = folder / "project.vnl";

    AtomicWriteTest() { fs::create_directories(folder); }
    ~AtomicWriteTest() override { fs::remove_all(folder); }
};

} // namespace

TEST_F(AtomicWriteTest, Write_ReplacesTheFileAndLeavesNoTemporary)
{
    std::ofstream(target) << "old content that is longer";
    writeFileAtomically(target.string(), "new");
    EXPECT_EQ(contentOf(target), "new");
    // A count of one shows that no temporary file was left beside the target.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(AtomicWriteTest, FailedWrite_LeavesTheOldFileIntact)
{
    std::ofstream(target) << "old";
    // A file size limit makes the write fail part way, as a full disk would.
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    // SIGXFSZ is ignored so that going past the limit fails the write instead of ending the test
    // process; both are restored before the checks.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{1024, previous.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
    EXPECT_THROW(writeFileAtomically(target.string(), std::string(64 * 1024, 'x')), std::runtime_error);
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(contentOf(target), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(AtomicWriteTest, MissingFolder_IsAnError)
{
    try {
        writeFileAtomically((folder / "no/such/dir/file").string(), "x");
        FAIL() << "expected a failure";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("No such file or directory"), std::string::npos);
    }
}
