/*
 * Builds a scratch folder holding a video, another file, a symbolic link, a hard link and a folder
 * link from out/up back to the root. It then checks namesSameFile against each spelling of the
 * video and three near misses.
 */
#include "platform/same_file.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <gtest/gtest.h>

using vantelo::platform::namesSameFile;
namespace fs = std::filesystem;

TEST(NamesSameFile, EverySpellingOfTheVideo_IsTheVideo)
{
    // The process id keeps concurrent runs from sharing one folder.
    const fs::path root = fs::temp_directory_path() / ("vantelo-same-" + std::to_string(::getpid()));
    fs::create_directories(root / "out");
    const fs::path video = root / "talk.mp4";
    std::ofstream(video) << "video";
    std::ofstream(root / "other.mp4") << "other";
    fs::create_symlink(video, root / "link.mp4");
    fs::create_hard_link(video, root / "hard.mp4");
    // out/up leads back to the root, so out/up/talk.mp4 reaches the video, while out/talk.mp4
    // names nothing.
    fs::create_directory_symlink(root, root / "out" / "up");
    const struct {
        fs::path output;
        bool same;
    } cases[] = {
        {video, true},
        {root / "out" / ".." / "talk.mp4", true},
        {root / "." / "talk.mp4", true},
        {root / "link.mp4", true},
        {root / "hard.mp4", true},
        // A clip not written yet, in a folder reached through a link to the video's folder.
        {root / "out" / "up" / "talk.mp4", true},
        {root / "other.mp4", false},
        {root / "out" / "talk.mp4", false},
        {root / "talk.mp4.part", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(namesSameFile(video.string(), c.output.string()), c.same) << c.output;
    fs::remove_all(root);
}
