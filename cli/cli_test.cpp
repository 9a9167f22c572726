/*
 * Drives runCli end to end through string streams. run() feeds the input as standard input and
 * collects the status, out and err. The cases cover SRT and protected-project round trips, reports
 * from clip lists and project files, the status and message start for each kind of mistake, help,
 * version, and whether export reads the configuration.
 */
#include "cli/cli.h"
#include "services/app_identity.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "formats/protected_encoding.h"
#include "vantelo/build_settings.h"

using vantelo::cli::runCli;

namespace {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// outIsTerminal keeps its default of false, so no in-place progress text enters out.
Outcome run(const std::vector<std::string>& args, const std::string& input = "")
{
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = runCli(args, in, out, err);
    return {status, out.str(), err.str()};
}

// CR LF line ends, a short time form "0:00:03,5" and no blank line after the last entry. kLines
// below shows it normalized to 00:00:03,500 and 3.5 seconds.
const std::string kSrt
    = "1\r\n00:00:01,000 --> 00:00:02,500\r\nHello\r\n\r\n2\r\n0:00:03,5 --> 00:00:04,000\r\nÉté\r\n";
// The exact compact text expected: numbers such as 1 and 4 have no ".0", and no newline follows
// the array.
const std::string kLines
    = R"([{"id":"1","startTime":"00:00:01,000","startSeconds":1,"endTime":"00:00:02,500","endSeconds":2.5,"text":"Hello"},)"
      R"({"id":"2","startTime":"00:00:03,500","startSeconds":3.5,"endTime":"00:00:04,000","endSeconds":4,"text":"Été"}])";
const std::string kClips
    = R"([{"id":"1","text":"Hello, you","startIndex":0,"endIndex":1,"start":1,"end":4,"duration":3000,"title":null}])";

} // namespace

TEST(Cli, SrtParseAndWrite_UseStandardStreamsByteForByte)
{
    EXPECT_EQ(run({"srt", "parse", "-"}, kSrt).out, kLines);
    const Outcome written = run({"srt", "write", "-"}, kLines);
    EXPECT_EQ(written.status, 0);
    // The writer always ends each entry, the last included, with a blank line.
    EXPECT_EQ(written.out,
        "1\r\n00:00:01,000 --> 00:00:02,500\r\nHello\r\n\r\n"
        "2\r\n00:00:03,500 --> 00:00:04,000\r\nÉté\r\n\r\n");
}

TEST(Cli, ProjectEncodeThenDecode_GivesTheValueBack)
{
    // The decode output must equal this input byte for byte, so member order and the spelling of
    // 2145.0000000000014 survive the round trip.
    const std::string value = R"({"b":[1.5,2145.0000000000014,"x"],"a":null})";
    const Outcome encoded = run({"project", "encode", "-"}, value);
    ASSERT_EQ(encoded.status, 0);
    EXPECT_EQ(vantelo::formats::decodeProtected(encoded.out, vantelo::build::kProjectPassphrase).dump(),
        vantelo::formats::Json::parse(value).dump());
    EXPECT_EQ(run({"project", "decode", "-"}, encoded.out).out, value);
}

TEST(Cli, Reports_ComeFromClipListsAndProjectFiles)
{
    EXPECT_EQ(run({"report", "csv", "--video", "/v/Talk.MP4", "-"}, kClips).out,
        "TITLE,CONTENT,START,END,DURATION,RAW_START,RAW_END,RAW_DURATION\n"
        "talk_1_2.MP4,\"Hello, you\",00:00:01:000,00:00:04:000,3 sec,1,4,3000");
    // The project is made by the encode command itself. Its Windows path with a dotted base name
    // gives the title a_b_1_2.mp4 below.
    const std::string project
        = run({"project", "encode", "-"}, R"({"inputVideoPath":"C:\\v\\a.b.mp4","srtArray":[],"clips":)" + kClips + "}")
              .out;
    const Outcome json = run({"report", "json", "-"}, project);
    EXPECT_EQ(json.status, 0);
    EXPECT_NE(json.out.find("\"title\": \"a_b_1_2.mp4\""), std::string::npos);
    // --video overrides the video stored in the project.
    const Outcome text = run({"report", "text", "--video", "/x/other.mov", "-"}, project);
    EXPECT_NE(text.out.find("Video: /x/other.mov\n"), std::string::npos);
    EXPECT_EQ(text.out.substr(text.out.size() - 15), "Duration: 3 sec");
}

namespace {

// An object of `count` members with the distinct keys "0", "1" and so on, each holding 0.
std::string manyMembers(int count)
{
    std::string text = "{";
    for (int i = 0; i < count; ++i)
        text += (i ? ",\"" : "\"") + std::to_string(i) + "\":0";
    return text + "}";
}

} // namespace

TEST(Cli, Mistakes_GiveUsageOrErrorStatus)
{
    struct Case {
        std::vector<std::string> args;
        std::string input;
        int status;
        std::string errStart;
    };
    const std::vector<Case> cases{
        {{}, "", 2, "usage: vantelo-cli"},
        {{"frobnicate", "-"}, "", 2, "vantelo-cli: unknown command frobnicate -"},
        {{"srt", "parse"}, "", 2, "vantelo-cli: srt parse needs exactly one FILE"},
        {{"report", "csv", "-"}, kClips, 2, "vantelo-cli: a clip list needs --video PATH"},
        {{"srt", "parse", "/no/such/file.srt"}, "", 1, "vantelo-cli: cannot read /no/such/file.srt: "},
        {{"srt", "parse", "/tmp"}, "", 1, "vantelo-cli: cannot read /tmp: it is a folder"},
        {{"srt", "write", "-"}, "[{\"id\":1}]", 1, "vantelo-cli: lines[0].id is not a text"},
        {{"project", "decode", "-"}, "", 1, "vantelo-cli: The project file is empty"},
        {{"project", "encode", "-"}, "{oops", 1, "vantelo-cli: - does not hold JSON"},
        // Nesting that would overflow a recursive writer, and an object that would take quadratic time.
        {{"project", "encode", "-"}, std::string(50000, '[') + std::string(50000, ']'), 1,
            "vantelo-cli: The JSON nests deeper than 512 levels"},
        {{"project", "encode", "-"}, manyMembers(160000), 1,
            "vantelo-cli: A JSON object holds more than 10000 members"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = run(c.args, c.input);
        EXPECT_EQ(outcome.status, c.status) << c.errStart;
        EXPECT_EQ(outcome.err.substr(0, c.errStart.size()), c.errStart);
        // No mistake may leave partial output on out.
        EXPECT_EQ(outcome.out, "");
    }
}

TEST(Cli, Help_IsOfferedForTheToolAndEachCommand)
{
    EXPECT_EQ(run({"--help"}).status, 0);
    EXPECT_EQ(run({"--help"}).out.substr(0, 18), "usage: vantelo-cli");
    EXPECT_EQ(run({"report", "--help"}).out.substr(0, 25), "usage: vantelo-cli report");
}

TEST(Cli, Version_IsTheProgramsOwn)
{
    const Outcome version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "vantelo-cli " + std::string(vantelo::services::kAppIdentity.version) + "\n");
}

TEST(Cli, Export_WithItsOwnFolder_DoesNotReadTheConfiguration)
{
    // Points XDG_CONFIG_HOME at a folder whose app.conf is damaged. An export given --out must
    // succeed without reading it, while one without --out must fail naming app.conf.
    const std::filesystem::path config = std::filesystem::temp_directory_path() / "vantelo-cli-test-config";
    std::filesystem::create_directories(config / "com.dervalon.vantelo");
    std::ofstream(config / "com.dervalon.vantelo" / "app.conf") << "{damaged";
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    const std::string project = vantelo::formats::encodeProtected(
        vantelo::formats::Json::parse(
            R"({"inputVideoPath":"/v/talk.mp4","srtArray":[],"clips":[)"
            R"({"id":"1","text":"a","startIndex":0,"endIndex":0,"start":1,"end":2,"duration":1000,"title":null}]})"),
        vantelo::build::kProjectPassphrase);

    const Outcome named = run({"export", "--dry-run", "--out", "/out", "-"}, project);
    EXPECT_EQ(named.status, 0) << named.err;
    EXPECT_NE(named.out.find(" -y file:/out/.vantelo-cut-XXXXXX/talk_1_1.part.mp4\n"), std::string::npos) << named.out;
    const Outcome configured = run({"export", "--dry-run", "-"}, project);
    EXPECT_EQ(configured.status, 1);
    EXPECT_NE(configured.err.find("app.conf does not hold a JSON object"), std::string::npos) << configured.err;
    std::filesystem::remove_all(config);
}
