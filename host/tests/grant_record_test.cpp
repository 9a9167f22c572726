/*
 * Checks the grant record that carries a PathScope's allowed and forbidden patterns from one run
 * to the next. encodeGrantRecord writes the record as a JSON object, and decodeGrantRecord reads
 * it back, turning unreadable input into an empty record. restoreGrants then applies a record to a
 * fresh PathScope. The tests go through encode, decode and restore in that order, as a restart
 * does, and then check what the restored scope admits. Patterns keep their glob escapes, so a
 * literal bracket, star or question mark in a name is stored as a bracketed one-character class.
 */
#include "scopes/grant_record.h"

#include <filesystem>

#include <gtest/gtest.h>

using namespace vantelo::host::scopes;
namespace fs = std::filesystem;

TEST(GrantRecord, Record_RoundTripsAndBadBytesCountAsEmpty)
{
    // Brackets in the first path are already escaped: "[[]" and "[]]" stand for a literal "[" and
    // "]", so the encoded text must keep them exactly as given.
    const GrantRecord record{{"/home/u/a[[]1[]].mp4", "/home/u/dir/*"}, {"/cfg/.persisted-scope"}};
    EXPECT_EQ(encodeGrantRecord(record),
        R"({"allowed_paths":["/home/u/a[[]1[]].mp4","/home/u/dir/*"],"forbidden_patterns":["/cfg/.persisted-scope"]})");
    EXPECT_EQ(decodeGrantRecord(encodeGrantRecord(record)), record);
    // Empty input, text that is not JSON, a JSON array and a field of the wrong type all decode to
    // the default record instead of throwing.
    for (const std::string bytes : {"", "not json", "[1,2]", "{\"allowed_paths\":5}"})
        EXPECT_EQ(decodeGrantRecord(bytes), GrantRecord{}) << bytes;
}

TEST(GrantRecord, Restore_GrantsFilesFoldersAndTreesAgain)
{
    const fs::path root = fs::temp_directory_path() / ("vantelo-grants-" + std::to_string(::getpid()));
    fs::create_directories(root / "tree/deep");
    fs::create_directories(root / "entries/sub");
    // Patterns are built from the canonical root, because the restored scope compares paths in
    // canonical form.
    const std::string base = canonicalPath(root.string());
    PathScope scope;
    restoreGrants(
        scope, {{base + "/odd[[]name[]].mp4", base + "/entries/*", base + "/tree/**"}, {base + "/tree/deep/no.txt"}});
    EXPECT_TRUE(scope.admits(base + "/odd[name].mp4"));
    EXPECT_FALSE(scope.admits(base + "/oddname.mp4"));
    EXPECT_TRUE(scope.admits(base + "/entries/a.mp4"));
    EXPECT_FALSE(scope.admits(base + "/entries/sub/a.mp4"));
    EXPECT_TRUE(scope.admits(base + "/tree/deep/a.mp4"));
    EXPECT_FALSE(scope.admits(base + "/tree/deep/no.txt"));
    fs::remove_all(root);
}

TEST(GrantRecord, AFileNamedWithATrailingStar_StaysOneFileAfterARestart)
{
    // Found by fuzzing: "clip*" was restored as the folder "clip" with all its entries.
    PathScope scope;
    scope.allowFile("/home/u/Videos/clip*");
    PathScope restarted;
    restoreGrants(restarted, decodeGrantRecord(encodeGrantRecord(recordOf(scope))));
    EXPECT_EQ(recordOf(restarted), recordOf(scope));
    EXPECT_TRUE(restarted.admits("/home/u/Videos/clip*"));
    EXPECT_FALSE(restarted.admits("/home/u/Videos/clip/secret.txt"));
}

TEST(GrantRecord, EntriesThatAreNoAbsolutePath_GrantNothing)
{
    // Found by fuzzing: a bare "*" was restored as every entry of the root folder.
    PathScope scope;
    restoreGrants(scope, {{"*", "relative/clip.mp4", "**", ""}, {}});
    EXPECT_TRUE(scope.allowedPatterns().empty());
    EXPECT_FALSE(scope.admits("/etc/passwd"));
    // The root itself, granted on purpose, means its entries.
    restoreGrants(scope, {{"/*"}, {}});
    EXPECT_TRUE(scope.admits("/etc"));
}

TEST(GrantRecord, RepeatedExtendedLengthPrefix_BecomesOne)
{
    EXPECT_EQ(singleExtendedPrefix("\\\\?\\\\\\?\\C:\\Videos\\a.mp4"), "\\\\?\\C:\\Videos\\a.mp4");
    EXPECT_EQ(singleExtendedPrefix("\\\\?\\C:\\a"), "\\\\?\\C:\\a");
    EXPECT_EQ(singleExtendedPrefix("/plain"), "/plain");
}
