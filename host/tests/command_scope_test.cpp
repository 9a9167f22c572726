/*
 * Tests the standard command table and the opener rule. resolve maps a caller's name to a program,
 * writes the table's text into fixed positions, drops arguments past the pattern, and refuses with
 * exact messages when a checked position is missing or fails its regex, or when the name does not
 * fit the localTool flag. The refusal helper returns the error text of a call expected to throw.
 */
#include "scopes/command_scope.h"

#include <gtest/gtest.h>

#include "tests/support/error_text.h"

using namespace vantelo::host::scopes;

namespace {

// The endpoint given here becomes the fixed URL argument of the curl entry.
const CommandScope kScope = CommandScope::standard("http://127.0.0.1:9/v1/audio/transcriptions");

std::string refusal(const std::string& name, const std::vector<std::string>& args, bool localTool)
{
    return vantelo::testing::errorTextOf([&] { kScope.resolve(name, args, localTool); });
}

// A cut: seek bounds, an input through the file protocol, stream copy, progress on stdout, and an
// output with .part. in its name at position 12.
const std::vector<std::string> kCut{"-ss", "5", "-to", "12.5", "-i", "file:/v/in.mp4", "-c:a", "copy", "-progress",
    "pipe:1", "-nostats", "-y", "file:/v/.vantelo-cut-a1/out.part.mp4"};
// Position 3 is the header argument; "@-" makes curl read headers from stdin, and a full header
// line may take its place.
const std::vector<std::string> kCurl{"-q", "http://127.0.0.1:9/v1/audio/transcriptions", "-H", "@-", "-H",
    "Content-Type: multipart/form-data", "-F", "file=@/c/key.mp3", "-F", "model=\"whisper-1\"", "-F",
    "response_format=\"srt\"", "-F", "language=\"en\"", "-F", "prompt=\"Ensure sentences have clear punctuation.\""};

} // namespace

TEST(CommandScope, MediaTool_ResolvesInTheExecutablesFolderWithItsPattern)
{
    // The path spelling, with or without .exe, resolves to the bare program name, and the
    // localTool flag and arguments come back as given.
    const ResolvedCommand cut = kScope.resolve("../bin/ffmpeg", kCut, true);
    EXPECT_EQ(cut.program, "ffmpeg");
    EXPECT_TRUE(cut.localTool);
    EXPECT_EQ(cut.arguments, kCut);
    EXPECT_EQ(kScope.resolve("../bin/ffmpeg.exe", kCut, true).arguments, kCut);

    // Fixed positions carry the table's text whatever the caller passed.
    std::vector<std::string> extraction{"-i", "file:/v/in.mp4", "-y", "-loglevel", "16", "-vn", "anything",
        "libmp3lame", "-b:a", "64k", "/c/k.part.mp3"};
    // Position 6 is fixed in the extraction pattern, so the caller's "anything" comes back as
    // -acodec.
    EXPECT_EQ(kScope.resolve("../bin//ffmpeg", extraction, true).arguments[6], "-acodec");

    // A fixed position may hold anything, even nothing; extra arguments are dropped.
    std::vector<std::string> loose = kCut;
    // Position 7 holds copy in the pattern, so an empty string there still yields the full kCut,
    // and the two extras are cut off.
    loose[7] = "";
    loose.push_back("-extra");
    loose.push_back("-more");
    EXPECT_EQ(kScope.resolve("../bin/ffmpeg", loose, true).arguments, kCut);
}

TEST(CommandScope, NamedEntries_AnswerToTheirOlderKeysAlike)
{
    const std::vector<std::string> kSmartCut{"-ss", "5", "-to", "12.5", "-i", "file:/v/in.mp4", "-progress", "pipe:1",
        "-y", "file:/v/.vantelo-cut-a1/out.part.mp4"};
    const struct {
        const char* name;
        const char* alias;
        const char* program;
        const std::vector<std::string>& args;
    } entries[] = {
        {"ffmpeg_cut", "../bin/ffmpeg", "ffmpeg", kCut},
        {"vantelo_cut", "../bin/vantelo-cut", "vantelo-cut", kSmartCut},
    };
    // Each named entry and its path alias must give the same program and the same arguments.
    for (const auto& entry : entries) {
        const ResolvedCommand named = kScope.resolve(entry.name, entry.args, true);
        const ResolvedCommand aliased = kScope.resolve(entry.alias, entry.args, true);
        EXPECT_EQ(named.program, entry.program) << entry.name;
        EXPECT_EQ(aliased.program, entry.program) << entry.alias;
        EXPECT_EQ(named.arguments, aliased.arguments) << entry.name;
    }
    // An alias is no way around another entry's pattern.
    EXPECT_NE(refusal("../bin/vantelo-cut", kCut, true), "");
}

TEST(CommandScope, Refusals_CarryTheExactTexts)
{
    // Nine arguments stop before position 12, so the refusal says the output was not found rather
    // than that it failed its regex.
    std::vector<std::string> nine(kCut.begin(), kCut.begin() + 9);
    std::vector<std::string> emptyInput = kCut;
    emptyInput[1] = "";
    std::vector<std::string> protocolInput = kCut;
    // A protocol other than file: at the input position is refused, and so is a value starting
    // with a dash.
    protocolInput[5] = "concat:/v/a.mp4|/etc/passwd";
    std::vector<std::string> optionInput = kCut;
    optionInput[5] = "-x";
    // An extraction output without .part. before mp3 fails the pattern at position 10.
    const std::vector<std::string> finishedCacheName{
        "-i", "file:/v/in.mp4", "-y", "-loglevel", "16", "-vn", "-acodec", "libmp3lame", "-b:a", "64k", "/c/k.mp3"};
    std::vector<std::string> finishedClipName = kCut;
    finishedClipName[12] = "file:/v/out.mp4";
    std::vector<std::string> plainOutput = kCut;
    plainOutput[12] = "/v/out.part.mp4";
    // For curl, an empty header or a lone stray argument gets the same not-allowed text as an
    // unknown program, not a message about a position.
    std::vector<std::string> curlEmptyKey = kCurl;
    curlEmptyKey[3] = "";
    struct Case {
        std::string name;
        std::vector<std::string> args;
        bool localTool;
        std::string refusal;
    };
    const std::vector<Case> cases{
        {"../bin/ffmpeg", nine, true,
            "Scoped command argument at position 12 must match regex validation ^file:.*\\.part\\.[^./\\\\]+$ but it "
            "was not found"},
        // A clip is written under its partial name first, never straight over a finished file, and
        // through the file protocol, so that no name reads as an option.
        {"../bin/ffmpeg", plainOutput, true,
            "Scoped command argument at position 12 was found, but failed regex validation "
            "^file:.*\\.part\\.[^./\\\\]+$"},
        {"../bin/ffmpeg", finishedClipName, true,
            "Scoped command argument at position 12 was found, but failed regex validation "
            "^file:.*\\.part\\.[^./\\\\]+$"},
        {"../bin/ffmpeg", emptyInput, true,
            "Scoped command argument at position 1 was found, but failed regex validation .+"},
        {"../bin/ffmpeg", protocolInput, true,
            "Scoped command argument at position 5 was found, but failed regex validation ^file:."},
        {"../bin/ffmpeg", optionInput, true,
            "Scoped command argument at position 5 was found, but failed regex validation ^file:."},
        {"../bin//ffmpeg", finishedCacheName, true,
            "Scoped command argument at position 10 was found, but failed regex validation \\.part\\.mp3$"},
        {"ffmpeg", kCut, true, "local tool not configured: ffmpeg"},
        {"curl_transcription", kCurl, true, "local tool not configured: curl_transcription"},
        {"curl_transcription", curlEmptyKey, false,
            "program not allowed on the configured shell scope: curl_transcription"},
        {"curl_transcription", {"x"}, false, "program not allowed on the configured shell scope: curl_transcription"},
        {"sh", {"-c", "id"}, false, "program not allowed on the configured shell scope: sh"},
        {"../bin/ffmpeg", kCut, false, "program not allowed on the configured shell scope: ../bin/ffmpeg"},
    };
    // Message order follows the table: a missing position reads "was not found", a value that is
    // present but fails reads "was found, but failed". A bare "ffmpeg" is no local tool key, and a
    // local path asked for without the flag is not allowed.
    for (const auto& c : cases)
        EXPECT_EQ(refusal(c.name, c.args, c.localTool), c.refusal) << c.name;
}

TEST(CommandScope, Curl_PassesArgumentsWithSpacesWhereOneNonSpaceCharacterMatches)
{
    std::vector<std::string> args = kCurl;
    // A whole header line with spaces is kept as given at position 3.
    args[3] = "Authorization: Bearer sk-test";
    const ResolvedCommand curl = kScope.resolve("curl_transcription", args, false);
    EXPECT_EQ(curl.program, "curl");
    EXPECT_FALSE(curl.localTool);
    EXPECT_EQ(curl.arguments, args);
    // The endpoint is fixed: a caller cannot send the file elsewhere.
    args[1] = "https://elsewhere.example/steal";
    EXPECT_EQ(kScope.resolve("curl_transcription", args, false).arguments[1], kCurl[1]);
    // And curl never reads the user's configuration, whatever comes first.
    args[0] = "--config=/tmp/evil";
    EXPECT_EQ(kScope.resolve("curl_transcription", args, false).arguments[0], "-q");
}

TEST(OpenerRule, OnlyMailTelephoneAndWebAddressesOpen)
{
    for (const std::string address :
        {"https://example.com/guides", "http://x.org", "mailto:me@example.com", "tel:123456"})
        EXPECT_NO_THROW(checkOpenerAddress(address)) << address;
    for (const std::string address :
        {"/etc/passwd", "file:///etc/passwd", "ftp://x.org", "javascript:alert(1)", "https://", ""}) {
        try {
            checkOpenerAddress(address);
            ADD_FAILURE() << "opened " << address;
        } catch (const std::invalid_argument& error) {
            // Every refused address gets the same message at position 0, since the address is
            // checked as a single argument.
            EXPECT_STREQ(error.what(),
                "Scoped command argument at position 0 was found, but failed regex validation "
                "^((mailto:\\w+)|(tel:\\w+)|(https?://\\w+)).+");
        }
    }
}

TEST(CommandScope, NamedMediaCommands_StartFfmpegAndHoldTheirOutputsAndPositions)
{
    const std::vector<std::string> thumbnail{"-ss", "83.456", "-i", "file:/v/in.mp4", "-frames:v", "1", "-vf",
        "scale=-2:96", "-q:v", "5", "-loglevel", "16", "-y", "/c/k_thumb_17_83456.part.jpg"};
    // The thumbnail entry starts ffmpeg as a local tool and keeps all fourteen arguments
    // unchanged.
    const ResolvedCommand resolved = kScope.resolve("ffmpeg_thumbnail", thumbnail, true);
    EXPECT_EQ(resolved.program, "ffmpeg");
    EXPECT_TRUE(resolved.localTool);
    EXPECT_EQ(resolved.arguments, thumbnail);

    // A seek that is not a plain number of seconds, or a finished name, is refused.
    for (const auto& [position, value] : std::vector<std::pair<std::size_t, std::string>>{
             {1, "-83"}, {1, "1e3"}, {1, "00:01:00"}, {3, "/v/in.mp4"}, {13, "/c/k_thumb_17_0.jpg"}}) {
        std::vector<std::string> changed = thumbnail;
        changed[position] = value;
        EXPECT_NE(refusal("ffmpeg_thumbnail", changed, true), "") << value;
    }
    // Asked for without the localTool flag, even a named media entry is refused as not allowed on
    // the shell scope.
    EXPECT_EQ(refusal("ffmpeg_video_proxy", {"-i", "file:/v/in.mp4"}, false),
        "program not allowed on the configured shell scope: ffmpeg_video_proxy");
}
