/*
 * Builds a scratch folder holding subfolders of several modes, a plain file, a link to a private
 * folder and a missing name. It checks isPrivateFolder against each of them and expects only the
 * user's own 0700 folder to count.
 */
#include "platform/private_folder.h"

#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using vantelo::platform::isPrivateFolder;
namespace fs = std::filesystem;

TEST(IsPrivateFolder, OnlyTheUsersOwnClosedFolderCounts)
{
    const fs::path root = fs::temp_directory_path() / ("vantelo-private-" + std::to_string(::getpid()));
    fs::create_directories(root);
    const auto folder = [&](const char* name, mode_t mode) {
        const fs::path path = root / name;
        fs::create_directory(path);
        ::chmod(path.c_str(), mode);
        return path;
    };
    const fs::path own = folder("own", 0700);
    const fs::path foreign = folder("foreign", 0700);
    // Another user's folder: only a superuser can make one here; as any other user the case is skipped.
    const bool canGiveAway = ::chown(foreign.c_str(), 65534, 65534) == 0;
    std::ofstream(root / "file") << "x";
    // The link leads to the private folder, yet counts as not private because the check does not
    // follow links.
    fs::create_directory_symlink(own, root / "link");
    const struct {
        fs::path path;
        bool isPrivate;
    } cases[] = {
        {own, true},
        {folder("group-readable", 0750), false},
        {folder("shared", 0777), false},
        {folder("sticky", 01777), false},
        {folder("others-enter", 0701), false},
        {root / "link", false},
        {root / "file", false},
        {root / "missing", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isPrivateFolder(c.path.string()), c.isPrivate) << c.path;
    if (canGiveAway) {
        EXPECT_FALSE(isPrivateFolder(foreign.string())) << "another user's folder";
    }
    fs::remove_all(root);
}
