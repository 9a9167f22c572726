/*
 * Checks the naming helpers against tables of inputs and expected outputs: path splitting, the
 * partial-file mark, clip output names and their duplicate numbering, clock text and duration
 * text. After each expectation the row's input is streamed, so a failure names its row. The
 * clip-name rows split their video path with splitPath first, so those rows also depend on its
 * results.
 */
#include "formats/naming.h"

#include <gtest/gtest.h>

using namespace vantelo::formats;

namespace {

// Only the line range and the title vary between rows; the id is fixed, so it never tells two
// clips apart here.
Clip clipOf(long long first, long long last, std::optional<std::string> title = std::nullopt)
{
    Clip clip;
    clip.id = "1700000000000";
    clip.startIndex = first;
    clip.endIndex = last;
    clip.title = std::move(title);
    return clip;
}

} // namespace

// The last dot splits base from extension, so "talk.final.mp4" keeps "talk.final" as its base. A
// name with no dot, or whose only dot leads it as in ".hidden", lands wholly in the extension. A
// path ending in a separator has an empty base and extension.
TEST(SplitPath, Paths_SplitIntoFolderBaseAndExtension)
{
    const std::vector<std::pair<std::string, PathParts>> cases{
        {"C:\\Videos\\talk.final.mp4", {"talk.final", "mp4", "C:\\Videos\\"}},
        {"/home/u/a.b.mp4", {"a.b", "mp4", "/home/u/"}},
        {"clip", {"", "clip", ""}},
        {"dir/clip", {"", "clip", "dir/"}},
        {"mixed/sep\\name.MOV", {"name", "MOV", "mixed/sep\\"}},
        {".hidden", {"", "hidden", ""}},
        {"folder/", {"", "", "folder/"}},
        {"", {"", "", ""}},
    };
    for (const auto& [path, parts] : cases)
        EXPECT_EQ(splitPath(path), parts) << path;
}

// Each row checks three calls on one path: the stem withoutExtension leaves, the name
// partialPathOf makes, and that isPartialName knows that name again. A leading dot (".hidden") or
// a dot in a folder ("/a.b/clip") is no extension, so the mark is appended at the end.
TEST(PartialPath, MarkGoesBeforeTheExtensionAndIsRecognisedAgain)
{
    const struct {
        std::string_view path;
        std::string_view stem;
        std::string partial;
    } cases[] = {
        {"/cache/abc.mp3", "/cache/abc", "/cache/abc.part.mp3"},
        {"C:\\out\\talk.final.mov", "C:\\out\\talk.final", "C:\\out\\talk.final.part.mov"},
        {"/out/clip", "/out/clip", "/out/clip.part"},
        {"/out/.hidden", "/out/.hidden", "/out/.hidden.part"},
        {"/a.b/clip", "/a.b/clip", "/a.b/clip.part"},
        {"../bin//ffmpeg.exe", "../bin//ffmpeg", "../bin//ffmpeg.part.exe"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(withoutExtension(c.path), c.stem) << c.path;
        EXPECT_EQ(partialPathOf(c.path), c.partial) << c.path;
        // find_last_of gives npos when there is no separator, and npos + 1 wraps to 0, so the
        // whole string would then be the name.
        const std::string partialName = c.partial.substr(c.partial.find_last_of("/\\") + 1);
        EXPECT_TRUE(isPartialName(partialName)) << partialName;
    }
    for (std::string_view finished : {"abc.mp3", "part.mp3", ".part", "abc.part.x.mp3", "abc.parted.mp3"})
        EXPECT_FALSE(isPartialName(finished)) << finished;
}

// Titled clips take the lower-cased title with every character other than ASCII letters and digits
// turned into "_", plus the video's extension as written. Untitled clips take the sanitised base
// name and the one-based first and last line, so indices 2 and 6 give "_3_7".
TEST(ClipFileName, TitlesAndUntitledClips_GiveTheirNames)
{
    struct Case {
        std::optional<std::string> title;
        std::string video;
        long long first, last;
        std::string name;
    };
    const std::vector<Case> cases{
        {"My Clip!", "talk.mp4", 0, 1, "my_clip_.mp4"},
        {std::nullopt, "Interview 2024.MOV", 2, 6, "interview_2024_3_7.MOV"},
        {"Été", "x.mp4", 0, 1, "_t_.mp4"},
        {std::nullopt, "a.b.mp4", 0, 1, "a_b_1_2.mp4"},
        {"!?#", "v.mp4", 0, 1, "___.mp4"},
        // An empty title counts as none.
        {"", "v.mp4", 4, 9, "v_5_10.mp4"},
        // A character outside the Basic Multilingual Plane is two UTF-16 code units.
        {"a😀b", "v.mp4", 0, 1, "a__b.mp4"},
        {"  spaced  ", "v.mp4", 0, 1, "__spaced__.mp4"},
    };
    for (const auto& c : cases) {
        const auto parts = splitPath(c.video);
        EXPECT_EQ(clipFileName(parts.file, parts.extension, clipOf(c.first, c.last, c.title)), c.name) << c.name;
    }
}

TEST(ClipFileNames, NamesMetAgain_AreNumberedBeforeTheExtension)
{
    struct Case {
        const char* why;
        std::vector<Clip> clips;
        std::vector<std::string> names;
    };
    // Names are compared without letter case: "Intro!", "intro?" and "INTRO." all sanitise to
    // "intro_", so the second and third clips get "_2" and "_3" before ".mp4".
    const std::vector<Case> cases{
        {"distinct names stay", {clipOf(0, 1, "a"), clipOf(2, 3, "b")}, {"a.mp4", "b.mp4"}},
        {"titles that sanitise alike", {clipOf(0, 1, "Intro!"), clipOf(2, 3, "intro?"), clipOf(4, 5, "INTRO.")},
            {"intro_.mp4", "intro__2.mp4", "intro__3.mp4"}},
        {"untitled clips over the same lines", {clipOf(0, 1), clipOf(0, 1)}, {"talk_1_2.mp4", "talk_1_2_2.mp4"}},
        // A numbered name that another clip already carries is skipped.
        {"a number already taken", {clipOf(0, 1, "x"), clipOf(2, 3, "x 2"), clipOf(4, 5, "x")},
            {"x.mp4", "x_2.mp4", "x_3.mp4"}},
        {"none", {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clipFileNames("talk", "mp4", c.clips), c.names) << c.why;
}

// Milliseconds are truncated, not rounded: 1.9996 stays at 999. A double holds 1.005 and 10.2 as
// slightly less, so they come out one millisecond short. Hours take as many digits as they need.
TEST(FormatClock, Seconds_AreTruncatedToMilliseconds)
{
    const std::vector<std::pair<double, std::string>> cases{
        {0, "00:00:00:000"},
        {1.9996, "00:00:01:999"},
        {75.5, "00:01:15:500"},
        {1.005, "00:00:01:004"},
        {3723.25, "01:02:03:250"},
        {360000, "100:00:00:000"},
        {10.2, "00:00:10:199"},
        {59.999, "00:00:59:999"},
        {3599.5, "00:59:59:500"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(formatClock(seconds), text) << seconds;
}

// Rounding happens at the smallest unit before the split, so 59,500 ms becomes 60 s and carries
// into "1 min". Zero units are left out ("1 hr 1 sec") and the sign is dropped. 31,557,600,000 ms
// is 365.25 days and 2,629,800,000 a twelfth of it.
TEST(DurationText, Milliseconds_AreWrittenInShortUnits)
{
    const std::vector<std::pair<double, std::string>> cases{
        {0, "0 sec"},
        {400, "0 sec"},
        {499, "0 sec"},
        {500, "1 sec"},
        {1500, "2 sec"},
        {5300, "5 sec"},
        {3199.9999999999995, "3 sec"},
        {2145.0000000000014, "2 sec"},
        {59500, "1 min"},
        {59600, "1 min"},
        {65000, "1 min 5 sec"},
        {3600000, "1 hr"},
        {3725000, "1 hr 2 min 5 sec"},
        {3659600, "1 hr 1 min"},
        {3600500, "1 hr 1 sec"},
        {3599600, "1 hr"},
        {-65000, "1 min 5 sec"},
        {86400000.0 * 8, "1 w 1 d"},
        {31557600000.0 + 2629800000.0, "1 y 1 mo"},
    };
    for (const auto& [milliseconds, text] : cases)
        EXPECT_EQ(durationText(milliseconds), text) << milliseconds;
}
