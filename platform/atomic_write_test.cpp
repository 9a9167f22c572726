/*
 * Checks writeFileAtomically on a real folder: a failed write keeps the old content, no temporary
 * is left behind, links and permissions are respected, and temporaries of killed writes are
 * cleared unless locked. Each process gets its own folder under the system's temporary folder,
 * named after the process id. The folder is removed with its contents after each test.
 * openRegularFileNoFollow and removeUnfinishedFiles are checked in the same folder.
 */
#include "platform/atomic_write.h"
#include "platform/open_regular.h"
#include "platform/unfinished_files.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using vantelo::platform::NewFileAccess;
using vantelo::platform::openRegularFileNoFollow;
using vantelo::platform::writeFileAtomically;
namespace fs = std::filesystem;

namespace {

std::string contentOf(const fs::path& path)
{
    std::ostringstream bytes;
    bytes << std::ifstream(path, std::ios::binary).rdbuf();
    return bytes.str();
}

fs::perms permissionsOf(const fs::path& path)
{
    return fs::status(path).permissions();
}

std::size_t entriesIn(const fs::path& folder)
{
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

class AtomicWriteTest : public ::testing::Test {
protected:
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
    // One entry means the temporary was renamed onto the target and not left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(AtomicWriteTest, FailedWrite_LeavesTheOldFileIntact)
{
    std::ofstream(target) << "old";
    // A file size limit makes the write fail part way, as a full disk would.
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    // With SIGXFSZ ignored, writing past the limit makes the write call fail instead of ending the
    // process.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    // The soft limit of 1024 bytes is below the 64 KiB written. The hard limit stays as it was, so
    // the old limit can be restored.
    rlimit limit{1024, previous.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
    EXPECT_THROW(writeFileAtomically(target.string(), std::string(64 * 1024, 'x')), std::runtime_error);
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(contentOf(target), "old");
    // The half-written temporary was removed as well.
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

TEST_F(AtomicWriteTest, SymbolicLink_ReplacesTheLinkedFileAndStaysALink)
{
    fs::create_directory(folder / "real");
    std::ofstream(folder / "real/project.vnl") << "old";
    // The link's relative target is resolved against the link's own folder, so the temporary is
    // made and renamed in real/; one entry there shows none is left.
    fs::create_symlink("real/project.vnl", target);
    writeFileAtomically(target.string(), "new");
    EXPECT_TRUE(fs::is_symlink(target));
    EXPECT_EQ(contentOf(folder / "real/project.vnl"), "new");
    EXPECT_EQ(entriesIn(folder / "real"), 1u);
}

TEST_F(AtomicWriteTest, Replacement_KeepsTheOldFilesPermissions)
{
    std::ofstream(target) << "old";
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    writeFileAtomically(target.string(), "new");
    // The replacement keeps 0640 from the old file instead of taking a new file's mode from the
    // umask.
    EXPECT_EQ(permissionsOf(target), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(AtomicWriteTest, NewFile_FollowsTheAccessAsked)
{
    // With umask 022, Shared's 0666 becomes 0644, while OwnerOnly's 0600 is unchanged.
    const mode_t previous = ::umask(022);
    writeFileAtomically((folder / "shared").string(), "x", NewFileAccess::Shared);
    writeFileAtomically((folder / "own").string(), "x", NewFileAccess::OwnerOnly);
    ::umask(previous);
    EXPECT_EQ(permissionsOf(folder / "shared"),
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(permissionsOf(folder / "own"), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(AtomicWriteTest, TemporariesOfAKilledWrite_AreRemovedByTheNextWrite)
{
    std::ofstream(target) << "old";
    for (const char* leftover : {".project.vnl.tmp-1", ".project.vnl.tmp-4242"})
        std::ofstream(folder / leftover) << "partial";
    // Files that only look alike are someone else's.
    for (const char* other : {".project.vnl.tmp-draft", ".other.vnl.tmp-1"})
        std::ofstream(folder / other) << "keep";
    // A temporary that another write holds locked is that write's, live.
    std::ofstream(folder / ".project.vnl.tmp-77") << "being written";
    // The lock is held on a separate descriptor, so the write's non-blocking lock attempt on this
    // temporary fails and the file stays until the descriptor closes.
    const int live = ::open((folder / ".project.vnl.tmp-77").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(live, LOCK_EX), 0);
    writeFileAtomically(target.string(), "new");
    EXPECT_TRUE(fs::exists(folder / ".project.vnl.tmp-77"));
    ::close(live);
    EXPECT_FALSE(fs::exists(folder / ".project.vnl.tmp-1"));
    EXPECT_FALSE(fs::exists(folder / ".project.vnl.tmp-4242"));
    EXPECT_TRUE(fs::exists(folder / ".project.vnl.tmp-draft"));
    EXPECT_TRUE(fs::exists(folder / ".other.vnl.tmp-1"));
}

TEST_F(AtomicWriteTest, OpenNoFollow_AdmitsOnlyARegularFileItself)
{
    std::ofstream(target) << "x";
    fs::create_symlink(target, folder / "link");
    fs::create_directory(folder / "sub");
    ::mkfifo((folder / "fifo").c_str(), 0600);
    const int file = openRegularFileNoFollow(target.string());
    EXPECT_GE(file, 0);
    ::close(file);
    // O_NOFOLLOW refuses the link, and the regular-file check refuses the folder and the fifo,
    // which O_NONBLOCK lets open without a writer; the missing name fails to open.
    for (const char* refused : {"link", "sub", "fifo", "missing"})
        EXPECT_EQ(openRegularFileNoFollow((folder / refused).string()), -1) << refused;
}

TEST_F(AtomicWriteTest, UnfinishedFiles_AreRemovedAndFinishedOnesKept)
{
    for (const char* name : {"abc_3.part.mp3", "abc_clip_x.part.mp4", "abc.mp3", "abc_3.mp3", "notes.partial.txt"})
        std::ofstream(folder / name) << "x";
    fs::create_directory(folder / "webview.part.d");
    // The test expects only the two files with ".part." before their extension to be counted and
    // removed; notes.partial.txt and the folder webview.part.d stay, leaving four entries.
    EXPECT_EQ(vantelo::platform::removeUnfinishedFiles(folder.string()), 2);
    EXPECT_EQ(entriesIn(folder), 4u);
    EXPECT_FALSE(fs::exists(folder / "abc_3.part.mp3"));
    EXPECT_TRUE(fs::exists(folder / "abc_3.mp3"));
}

TEST_F(AtomicWriteTest, ANameOfTheLongestLength_IsWrittenAndItsTemporariesCleared)
{
    // A name near the longest a name may be (255 bytes); the temporary's name must fit too.
    std::string name;
    // Each step adds two bytes, so the loop stops at 248 and the name reaches 253. The prefix
    // allows 255 - 1 - 5 - 10 = 239 name bytes. Byte 239 is the second byte of an é, so the cut
    // moves to 238, giving a 244-byte prefix with room for ten digits.
    while (name.size() < 247)
        name += "\xC3\xA9"; // é, so that the shortening has a character boundary to respect
    name += "x.vnl";
    ASSERT_EQ(name.size(), 253u);
    const fs::path longest = folder / name;
    std::ofstream(longest) << "old";
    writeFileAtomically(longest.string(), "new");
    EXPECT_EQ(contentOf(longest), "new");
    // One entry shows that the shortened temporary was created and renamed onto the long name.
    EXPECT_EQ(entriesIn(folder), 1u);
}
