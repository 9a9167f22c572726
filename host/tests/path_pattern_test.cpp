/*
 * Checks matchesPattern, the glob matcher behind PathScope, and then PathScope itself on a real
 * folder tree. A pattern must match the whole path: "*" stays within one component, "**" reaches
 * any depth below its folder, and a bracketed character stands only for itself. PathScope resolves
 * ".." and symbolic links before matching, and forbidden patterns win over allowed ones. Each
 * grant calls the onAllow listeners, but a forbid does not. The fixture allows Videos,
 * Videos/Vantelo and everything under Vantelo, and adds a link from inside Vantelo to a folder
 * outside.
 */
#include "scopes/path_pattern.h"
#include "scopes/path_scope.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

using namespace vantelo::host::scopes;
namespace fs = std::filesystem;

TEST(MatchesPattern, GlobRules_MatchWholePaths)
{
    struct Case {
        const char* pattern;
        const char* path;
        bool matches;
    };
    const std::vector<Case> cases{
        {"/home/u/Videos", "/home/u/Videos", true},
        {"/home/u/Videos", "/home/u/Videos/a.mp4", false},
        {"/home/u/Videos", "/home/u/Video", false},
        {"/v/Vantelo/*", "/v/Vantelo/clip.mp4", true},
        {"/v/Vantelo/*", "/v/Vantelo/sub/clip.mp4", false},
        {"/v/Vantelo/*", "/v/Vantelo", false},
        {"/v/Vantelo/**", "/v/Vantelo/sub/deeper/clip.mp4", true},
        {"/v/Vantelo/**", "/v/Vantelo", false},
        {"/v/Vantelo/*/**", "/v/Vantelo/sub/clip.mp4", true},
        {"/v/Vantelo/*/**", "/v/Vantelo/clip.mp4", false},
        {"/c/*.mp3", "/c/key_0.mp3", true},
        {"/c/*.mp3", "/c/key_0.mp4", false},
        {"/c/k?y", "/c/key", true},
        // Escaped glob characters match only themselves.
        {"/v/a[[]1[]].mp4", "/v/a[1].mp4", true},
        {"/v/a[[]1[]].mp4", "/v/a1.mp4", false},
        {"/v/what[?]", "/v/what?", true},
        {"/v/what[?]", "/v/whatx", false},
        {"/v/star[*]", "/v/star*", true},
        {"/v/star[*]", "/v/starry", false},
        // Case matters.
        {"/v/Vantelo/*", "/v/vantelo/clip.mp4", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(matchesPattern(c.pattern, c.path), c.matches) << c.pattern << " vs " << c.path;
}

TEST(MatchesPattern, SeparatorsAndCase_FollowTheSystemsSpelling)
{
    struct Case {
        const char* pattern;
        const char* path;
        PathFlavour flavour;
        bool matches;
    };
    // The flavour decides separators and case. Windows takes both slashes as separators and
    // ignores case, even inside a character class. Posix keeps a backslash as an ordinary
    // character and compares exactly.
    const std::vector<Case> cases{
        // On POSIX a backslash is part of the name: this is a file directly in Videos.
        {"/h/Videos/Vantelo/*", "/h/Videos/Vantelo\\x", PathFlavour::Posix, false},
        {"/h/Videos/*", "/h/Videos/Vantelo\\x", PathFlavour::Posix, true},
        {"C:\\Videos\\Vantelo\\*", "C:\\Videos\\Vantelo\\x", PathFlavour::Windows, true},
        {"C:/Videos/Vantelo/*", "C:\\Videos\\Vantelo\\x", PathFlavour::Windows, true},
        // Windows names ignore case, so a forbidden file stays forbidden in any spelling.
        {"C:/data/.persisted-scope", "C:/DATA/.PERSISTED-SCOPE", PathFlavour::Windows, true},
        {"C:/data/[a-c]x", "C:/data/Bx", PathFlavour::Windows, true},
        {"/data/.persisted-scope", "/data/.PERSISTED-SCOPE", PathFlavour::Posix, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(matchesPattern(c.pattern, c.path, c.flavour), c.matches) << c.pattern << " vs " << c.path;
}

TEST(MatchesPattern, ManyStars_AreMatchedWithoutExponentialBacktracking)
{
    // Found by fuzzing: each star retried every split, so these never finished.
    std::string stars = "/";
    std::string text = "/";
    std::string components;
    std::string deepPath;
    for (int i = 0; i < 40; ++i) {
        stars += "*a";
        text += "a";
        components += "/**/a";
        deepPath += "/a";
    }
    EXPECT_FALSE(matchesPattern(stars, text + "b"));
    EXPECT_TRUE(matchesPattern(stars, text));
    EXPECT_FALSE(matchesPattern(components, deepPath + "/b"));
    EXPECT_TRUE(matchesPattern(components, deepPath));
}

TEST(EscapeGlob, Literals_RoundTrip)
{
    // Each of [, ], ? and * becomes a one-character class, and unescapeGlob leaves a bare "**"
    // untouched.
    EXPECT_EQ(escapeGlob("/a[b]?c*"), "/a[[]b[]][?]c[*]");
    EXPECT_EQ(unescapeGlob(escapeGlob("/a[b]?c*/x")), "/a[b]?c*/x");
    EXPECT_EQ(unescapeGlob("/dir/**"), "/dir/**");
}

class PathScopeTest : public ::testing::Test {
protected:
    fs::path root = fs::temp_directory_path() / ("vantelo-scope-" + std::to_string(::getpid()));
    PathScope scope;

    PathScopeTest()
    {
        fs::create_directories(root / "Videos/Vantelo/sub");
        fs::create_directories(root / "outside");
        std::ofstream(root / "outside/secret.txt") << "secret";
        std::ofstream(root / "Videos/direct.mp4") << "x";
        std::ofstream(root / "Videos/Vantelo/clip.mp4") << "x";
        // Patterns are built from the canonical Videos path, because admits compares paths in
        // canonical form.
        const std::string videos = canonicalPath((root / "Videos").string());
        scope.allowPattern(videos);
        scope.allowPattern(videos + "/Vantelo");
        scope.allowPattern(videos + "/Vantelo/*");
        scope.allowPattern(videos + "/Vantelo/**");
        // The link points from inside Vantelo to the outside folder, so a path through it resolves
        // to somewhere no pattern allows.
        fs::create_directory_symlink(root / "outside", root / "Videos/Vantelo/link");
    }
    ~PathScopeTest() override { fs::remove_all(root); }

    std::string at(const std::string& relative) const { return (root / relative).string(); }
};

TEST_F(PathScopeTest, Paths_AreAdmittedInCanonicalForm)
{
    struct Case {
        std::string path;
        bool admitted;
    };
    // A trailing separator and "./" disappear when the path is resolved. A file that does not
    // exist yet is still admitted under Vantelo. A path that leaves through ".." or the link is
    // judged by where it ends up.
    const std::vector<Case> cases{
        {at("Videos"), true},
        {at("Videos/"), true},
        {at("Videos/direct.mp4"), false},
        {at("Videos/Vantelo/clip.mp4"), true},
        {at("Videos/Vantelo/new-file.mp4"), true},
        {at("Videos/Vantelo/sub/deep.mp4"), true},
        // ".." and symbolic links are resolved before matching.
        {at("Videos/Vantelo/../../outside/secret.txt"), false},
        {at("Videos/Vantelo/sub/../../direct.mp4"), false},
        {at("Videos/Vantelo/link/secret.txt"), false},
        {at("Videos/Vantelo/./clip.mp4"), true},
        {at("outside/secret.txt"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scope.admits(c.path), c.admitted) << c.path;
}

TEST_F(PathScopeTest, ForbiddenPatterns_WinAndGrantsWiden)
{
    int saves = 0;
    // Counts onAllow calls: allowFile and allowDirectory below each add one, forbidFile adds none,
    // which gives the expected 2.
    scope.onAllow([&] { ++saves; });
    scope.forbidFile(at("Videos/Vantelo/clip.mp4"));
    EXPECT_FALSE(scope.admits(at("Videos/Vantelo/clip.mp4")));
    EXPECT_EQ(saves, 0) << "forbidding does not save";

    scope.allowFile(at("outside/secret.txt"));
    EXPECT_TRUE(scope.admits(at("outside/secret.txt")));
    EXPECT_FALSE(scope.admits(at("outside/other.txt")));
    // Passing false grants only the folder's direct entries, so sub/other.txt stays refused.
    scope.allowDirectory(at("outside"), false);
    EXPECT_TRUE(scope.admits(at("outside/other.txt")));
    EXPECT_FALSE(scope.admits(at("outside/sub/other.txt")));
    EXPECT_EQ(saves, 2);
}
