// Every program the media code starts passes the host's command table with its arguments unchanged:
// the table admits exactly what the builders build.
#include <gtest/gtest.h>

#include "media/clip_cut.h"
#include "media/media_tool.h"
#include "media/transcription.h"
#include "scopes/command_scope.h"
#include "tests/support/fake_host_services.h"
#include "tests/support/run_task.h"

using namespace vantelo;
using vantelo::testing::FakeHostServices;
using vantelo::testing::runTask;

namespace {

// The same endpoint goes to the transcription request and to the table, so the fixed URL position
// matches.
constexpr const char* kEndpoint = "https://api.openai.com/v1/audio/transcriptions";

} // namespace

TEST(CommandTable, EveryRunTheMediaCodeStarts_PassesUnchanged)
{
    FakeHostServices host;
    // The fake host records every run in host.runs; this handler only shapes what each run
    // returns.
    host.onRun = [](const FakeHostServices::Run& run) {
        // The transcription service answers with one subtitle, so that the request completes.
        if (run.name == "curl_transcription")
            return services::RunResult{0, std::nullopt, {"1", "00:00:00,000 --> 00:00:01,000", "Hi"}, {}};
        // Only this spelling of the cutter path gets clip_start_us lines; every other run gets the
        // empty default.
        if (run.name == "../bin//vantelo-cut")
            return services::RunResult{0, std::nullopt, {"clip_start_us=0", "clip_start_us=7500000"}, {}};
        return services::RunResult{0, std::nullopt, {}, {}};
    };
    const formats::Clip clip{"17", "", 0, 1, 83.456, 90, 6544, std::nullopt};
    const formats::SubtitleLine line{"1", "", 2.5, "", 4, "x"};
    runTask(media::lineAudio(host, "/v/talk.mp4", 3, line));
    runTask(media::clipAudio(host, "/v/talk.mp4", clip));
    runTask(media::clipVideo(host, "/v/talk.mp4", clip));
    runTask(media::videoProxy(host, "/v/talk.mp4", 3600, {}));
    runTask(media::clipThumbnail(host, "/v/talk.mp4", clip));
    const std::string audio = runTask(media::prepareTranscriptionAudio(host, "/v/talk.mp4"));
    runTask(media::requestTranscription(host, audio, "/v/talk.mp4", "sk-test", "en", kEndpoint));
    // Both cut modes run, for a single clip and for a join, so the commands that each mode builds
    // all reach the table.
    for (const media::CutMode mode : {media::CutMode::SMART, media::CutMode::REENCODE})
        runTask(media::cutClipTo(host, {"/v/my talk.mov", 5, 12.5, "/out/clip.mov", mode, std::nullopt}, {}, nullptr));
    for (const media::CutMode mode : {media::CutMode::SMART, media::CutMode::REENCODE})
        runTask(media::joinClipsTo(
            host, {"/v/talk.mp4", {{5, 12.5}, {0.04, 1.2}}, "/out/reel.mp4", mode, std::nullopt}, {}, nullptr));
    // A smart cut the source does not allow goes on with the full re-encode.
    host.onRun = [](const FakeHostServices::Run& run) {
        // Exit code 3 with a fallback line from the cutter makes the smart cut go on with the
        // re-encode, adding those runs as well.
        return run.name == "../bin/vantelo-cut" ? services::RunResult{3, std::nullopt, {"fallback=vfr"}, {}}
                                                : services::RunResult{0, std::nullopt, {}, {}};
    };
    runTask(
        media::cutClipTo(host, {"/v/talk.mp4", 0, 1, "/out/x.mp4", media::CutMode::SMART, std::nullopt}, {}, nullptr));

    std::set<std::string> tools;
    // The table is built with the endpoint the request used, as the host does.
    const auto table = host::scopes::CommandScope::standard(kEndpoint);
    for (const FakeHostServices::Run& run : host.runs) {
        SCOPED_TRACE(run.name);
        // Getting back the very arguments given shows that no fixed position was rewritten and
        // nothing was dropped; a refusal throws and fails the test.
        EXPECT_EQ(table.resolve(run.name, run.args, run.localTool).arguments, run.args);
        tools.insert(run.name);
    }
    // Each path spelling is its own table key with its own pattern, so the set checks that every
    // key was used at least once.
    EXPECT_EQ(tools,
        (std::set<std::string>{"../bin/ffmpeg", "../bin//ffmpeg", ".././bin/ffmpeg", "../bin/./ffmpeg",
            "../bin/vantelo-cut", "../bin//vantelo-cut", "ffmpeg_video_proxy", "ffmpeg_thumbnail",
            "curl_transcription"}))
        << "every tool of the table is started somewhere above";
}
