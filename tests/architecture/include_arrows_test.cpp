/*
 * Checks the layering of the C++ sources. Every quoted include in a room's .cpp and .h files is
 * mapped, by the first folder of its path, to the room it reaches, and that room is compared with
 * the includer's row of allowed arrows. Test files may also reach tests. A second test checks the
 * table itself for pairs of rooms that allow each other.
 */
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// The rooms of the C++ code and what each may include; an arrow not listed here is a fault.
const std::map<std::string, std::set<std::string>> kAllowedArrows = {
    {"formats", {"formats"}},
    {"services", {"services", "formats"}},
    {"platform", {"platform", "services", "formats"}},
    {"media", {"media", "services", "formats"}},
    {"core", {"core", "media", "services", "formats", "build settings"}},
    {"host", {"host", "core", "media", "services", "formats", "platform"}},
    {"cli", {"cli", "media", "services", "formats", "platform", "build settings"}},
};

// The first folder of a quoted include names its room; the shell's own folders sit under host/src.
const std::map<std::string, std::string> kIncludeRoots = {
    {"formats", "formats"},
    {"services", "services"},
    {"platform", "platform"},
    {"media", "media"},
    {"core", "core"},
    {"cli", "cli"},
    {"content", "host"},
    {"scopes", "host"},
    {"shell", "host"},
    {"vantelo", "build settings"},
    {"tests", "tests"},
};

// One quoted include: the including file relative to the source root, its line number and the
// quoted path.
struct Include {
    std::string file;
    int line;
    std::string target;
};

// host_test_main.cpp counts as a test file although its name lacks the _test suffix.
bool isTestFile(const fs::path& file)
{
    const std::string name = file.filename().string();
    return name.ends_with("_test.cpp") || name == "host_test_main.cpp";
}

std::vector<Include> quotedIncludes(const fs::path& file, const fs::path& root)
{
    // Matches only the quoted form, with any spaces around # and include; angle-bracket includes
    // are not checked.
    static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<Include> includes;
    std::ifstream in(file);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        std::smatch match;
        if (std::regex_search(line, match, kInclude))
            includes.push_back({fs::relative(file, root).generic_string(), number, match[1]});
    }
    return includes;
}

/** Every arrow from `room`'s sources that its row of the table does not allow, as readable lines. */
std::vector<std::string> wrongArrows(const fs::path& root, const std::string& room)
{
    std::vector<std::string> faults;
    for (const auto& entry : fs::recursive_directory_iterator(root / room)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h"))
            continue;
        // Copied for each file, so adding tests for a test file does not leak into the next file.
        std::set<std::string> allowed = kAllowedArrows.at(room);
        if (isTestFile(entry.path()))
            allowed.insert("tests");
        for (const Include& include : quotedIncludes(entry.path(), root)) {
            // For core/editor_store.h this is core. For a name with no slash, find gives npos and
            // the whole name is kept, and the check below reports it as naming no room.
            const std::string first = include.target.substr(0, include.target.find('/'));
            const auto target = kIncludeRoots.find(first);
            const std::string where
                = include.file + ":" + std::to_string(include.line) + " includes \"" + include.target;
            if (include.target.find('/') == std::string::npos || target == kIncludeRoots.end())
                faults.push_back(where + "\", which names no room");
            else if (!allowed.contains(target->second))
                faults.push_back(where + "\": " + room + " may not reach " + target->second);
        }
    }
    return faults;
}

TEST(IncludeArrows, EveryRoomIncludesOnlyWhatItsRowAllows)
{
    const fs::path root = VANTELO_SOURCE_DIR;
    for (const auto& [room, allowed] : kAllowedArrows) {
        // Asserted first because the recursive iterator in wrongArrows throws when the folder is
        // missing.
        ASSERT_TRUE(fs::is_directory(root / room)) << room;
        for (const std::string& fault : wrongArrows(root, room)) {
            ADD_FAILURE() << fault;
        }
    }
}

TEST(IncludeArrows, TheTableItselfPointsOneWay)
{
    // No two rooms may reach each other: the arrows form layers, not a knot.
    for (const auto& [room, allowed] : kAllowedArrows) {
        for (const std::string& other : allowed) {
            // For example, services allows formats, but the formats row holds only formats, so no
            // arrow goes back. Targets without a row, such as build settings, cannot reach back.
            const bool reachesBack = kAllowedArrows.contains(other) && kAllowedArrows.at(other).contains(room);
            EXPECT_FALSE(other != room && reachesBack) << room << " and " << other;
        }
    }
}

} // namespace
