/*
 * Checks media_tool against FakeHostServices, which records each run, file and folder, while onRun
 * lets a test choose what a run writes and returns. runTask drives each coroutine to completion
 * and rethrows its error. The tests cover cache keys, exact argument lists, partial-file cleanup
 * after a failure or a signal, refusal of non-file inputs and non-digit clip ids, cache hits,
 * progress parsing and thumbnail naming.
 */
#include "media/media_tool.h"

#include <gtest/gtest.h>

#include "services/errors.h"
#include "tests/support/fake_host_services.h"
#include "tests/support/run_task.h"

using namespace vantelo;
using vantelo::testing::FakeHostServices;
using vantelo::testing::runTask;

namespace {

// Empties the cache folder so that the returned path is the hex digest alone.
std::string keyOf(const std::string& path)
{
    FakeHostServices host;
    host.cache = "";
    return media::cacheFilePath(host, path);
}

} // namespace

TEST(CacheFilePath, VideoPath_GivesItsHashOnTheCacheFolder)
{
    FakeHostServices host;
    // keyOf uses its own host with an empty cache, while host keeps the fake's own cache folder
    // for the checks below.
    const std::string key = keyOf("/v/talk.mp4");
    // printf %s /v/talk.mp4 | sha256sum
    EXPECT_EQ(key, "a894dd01baa3dc6256a2d60da888d3e5d30f7e1d0c071f58efbce348d4ae02af");
    // Only lowercase hex digits, so the key can sit in a file name as it stands.
    EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(media::cacheFilePath(host, "/v/talk.mp4"), host.cache + key);
    EXPECT_EQ(media::cacheFilePath(host, "/v/talk.mp4", "mp3"), host.cache + key + ".mp3");
    // Two ways of writing one file's path are two keys.
    EXPECT_NE(keyOf("/v/Talk.mp4"), key);
    // The key hashes the path text as given, so separators and letter case change it with no
    // normalisation.
    EXPECT_NE(keyOf("C:\\v\\talk.mp4"), keyOf("C:/v/talk.mp4"));
    try {
        media::cacheFilePath(host, "");
        FAIL() << "an empty path was accepted";
    } catch (const services::AppError& error) {
        EXPECT_STREQ(error.what(), "Video path cannot be empty!");
    }
}

TEST(MediaTool, Invocations_PassTheirArgumentListsUnderTheirToolNames)
{
    FakeHostServices host;
    runTask(media::extractAudio(host, "/v/a.mp4", "/c/k.mp3"));
    // The third and fifth fields become the seek bounds "83.456" and "90" in the second run's
    // arguments.
    runTask(media::renderLineAudio(host, "/v/a.mp4", "/c/k_0.mp3", {"1", "", 83.456, "", 90, ""}));
    runTask(media::renderClipAudio(host, "/v/a.mp4", "/c/k_clip_1.mp3", "5", "12.5"));
    ASSERT_EQ(host.runs.size(), 3u);
    using Args = std::vector<std::string>;
    EXPECT_EQ(host.runs[0].name, "../bin//ffmpeg");
    // The output ends the list as the bare partial path, ".part" before the extension, without the
    // "file:" prefix the input gets.
    EXPECT_EQ(host.runs[0].args,
        (Args{"-i", "file:/v/a.mp4", "-y", "-loglevel", "16", "-vn", "-acodec", "libmp3lame", "-b:a", "64k",
            "/c/k.part.mp3"}));
    EXPECT_EQ(host.runs[1].name, ".././bin/ffmpeg");
    EXPECT_EQ(host.runs[1].args,
        (Args{"-ss", "83.456", "-to", "90", "-i", "file:/v/a.mp4", "-vn", "-acodec", "libmp3lame", "-q:a", "4", "-y",
            "/c/k_0.part.mp3"}));
    EXPECT_EQ(host.runs[2].args,
        (Args{"-ss", "5", "-to", "12.5", "-i", "file:/v/a.mp4", "-vn", "-acodec", "libmp3lame", "-q:a", "4", "-y",
            "/c/k_clip_1.part.mp3"}));
    // localTool records the true flag that runJob passes to runCommand.
    for (const auto& run : host.runs)
        EXPECT_TRUE(run.localTool);
    EXPECT_TRUE(host.folders.contains(host.cache)) << "the cache folder is made before the tool writes into it";
    EXPECT_TRUE(host.files.contains("/c/k_clip_1.mp3")) << "a finished file takes its own name";
    EXPECT_FALSE(host.files.contains("/c/k_clip_1.part.mp3"));
}

TEST(MediaTool, AnInterruptedRun_LeavesNoFileTheCacheWouldServe)
{
    FakeHostServices host;
    // A run killed part way: FFmpeg wrote some bytes, then ended by a signal.
    host.onRun = [&](const FakeHostServices::Run& run) {
        host.files[run.args.back()] = "half an mp3";
        // No exit code and signal 9: runJob sees code != 0, removes the partial and throws.
        return services::RunResult{std::nullopt, 9, {}, {}};
    };
    const formats::SubtitleLine line{"1", "", 1, "", 2.5, "hi"};
    EXPECT_THROW(runTask(media::lineAudio(host, "/v/a.mp4", 0, line)), services::AppError);
    // The partial was deleted and the rename never happened, so the cache stays empty.
    EXPECT_TRUE(host.files.empty()) << "nothing is left under the finished name nor the partial one";
    host.onRun = [](const FakeHostServices::Run&) { return services::RunResult{0, std::nullopt, {}, {}}; };
    // With nothing cached, lineAudio misses again and starts a second run.
    runTask(media::lineAudio(host, "/v/a.mp4", 0, line));
    EXPECT_EQ(host.runs.size(), 2u) << "the next preview makes the file again";
}

TEST(MediaTool, OnlyFilesReachTheToolAndOnlyIdsNameCacheFiles)
{
    FakeHostServices host;
    host.missingFiles.insert("/v/gone.mp4");
    // The id holds dots and slashes, so checkedClipId refuses it; "fine" is all digits.
    const formats::Clip crafted{"../../x", "", 0, 1, 1, 2.5, 1500, std::nullopt};
    const formats::Clip fine{"1700000000000", "", 0, 1, 1, 2.5, 1500, std::nullopt};
    struct Case {
        std::string video;
        formats::Clip clip;
        std::string error;
    };
    // The first three fail toolInputOf's absolute-path check, the fourth passes it but fails
    // isRegularFile through missingFiles, and the fifth fails at the clip id.
    const std::vector<Case> cases{
        {"http://evil.example/a.mp4", fine, "The video path is not an absolute file path: http://evil.example/a.mp4"},
        {"concat:/v/a.mp4|/etc/passwd", fine,
            "The video path is not an absolute file path: concat:/v/a.mp4|/etc/passwd"},
        {"-x", fine, "The video path is not an absolute file path: -x"},
        {"/v/gone.mp4", fine, "The video file cannot be found: /v/gone.mp4"},
        {"/v/a.mp4", crafted, "Invalid clip id: ../../x"},
    };
    for (const auto& c : cases) {
        try {
            runTask(media::clipAudio(host, c.video, c.clip));
            ADD_FAILURE() << c.video << " reached the tool";
        } catch (const services::AppError& error) {
            EXPECT_EQ(error.what(), c.error);
        }
    }
    // Every case threw before runCommand, so no run was recorded.
    EXPECT_TRUE(host.runs.empty());
}

TEST(MediaTool, CachedAudio_IsMadeOnceAndTheToolIsNotStartedForAHit)
{
    FakeHostServices host;
    // Writes under the last argument, the partial name, which runJob then renames to the cached
    // one.
    host.onRun = [&](const FakeHostServices::Run& run) {
        host.files[run.args.back()] = "mp3";
        return services::RunResult{0, std::nullopt, {}, {}};
    };
    const formats::SubtitleLine line{"1", "", 1, "", 2.5, "hi"};
    const std::string first = runTask(media::lineAudio(host, "/v/a.mp4", 0, line));
    // The second call finds the file through exists and returns its path without a run.
    const std::string again = runTask(media::lineAudio(host, "/v/a.mp4", 0, line));
    EXPECT_EQ(first, media::cacheFilePath(host, "/v/a.mp4") + "_0.mp3");
    EXPECT_EQ(again, first);
    const formats::Clip clip{"1700000000000", "", 0, 1, 1, 2.5, 1500, std::nullopt};
    EXPECT_EQ(runTask(media::clipAudio(host, "/v/a.mp4", clip)),
        media::cacheFilePath(host, "/v/a.mp4") + "_clip_1700000000000.mp3");
    // One run for the line and one for the clip; the repeated line was a hit.
    EXPECT_EQ(host.runs.size(), 2u);
}

TEST(MediaTool, FailedPreview_RemovesItsPartialFileAndReportsTheToolsErrors)
{
    FakeHostServices host;
    host.onRun = [&](const FakeHostServices::Run& run) {
        host.files[run.args.back()] = "half an mp3";
        // Exit code 1 with two stderr lines, which become the error text joined by a newline.
        return services::RunResult{1, std::nullopt, {}, {"first error", "second error"}};
    };
    try {
        runTask(media::renderClipAudio(host, "/v/a.mp4", "/c/k_clip_1.mp3", "0", "1"));
        FAIL() << "a failed run succeeded";
    } catch (const services::AppError& error) {
        EXPECT_STREQ(error.what(), "first error\nsecond error");
    }
    // The partial was removed and no rename took place, so the final name is absent.
    EXPECT_FALSE(host.files.contains("/c/k_clip_1.mp3"));
    // A run ended by a signal has no exit code and fails too.
    host.onRun = [](const FakeHostServices::Run&) { return services::RunResult{std::nullopt, 9, {}, {}}; };
    EXPECT_THROW(runTask(media::extractAudio(host, "/v/a.mp4", "/c/k.mp3")), services::AppError);
}

TEST(MediaTool, ProgressLines_GiveThePercentOfTheCut)
{
    // All with seconds = 10: 2500000 µs is 2.5 s, giving 25; 12000000 µs is 12 s, clamped to 100;
    // "N/A" fails to parse, giving nothing.
    const std::vector<std::pair<std::string, std::optional<double>>> cases{
        {"out_time_us=2500000", 25.0},
        {"out_time_us=0", 0.0},
        {"out_time_us=12000000", 100.0},
        {"out_time_us=N/A", std::nullopt},
        {"progress=continue", std::nullopt},
        {"progress=end", 100.0},
        {"frame=12", std::nullopt},
    };
    for (const auto& [line, percent] : cases)
        EXPECT_EQ(media::progressPercent(line, 10), percent) << line;
    // A duration of 0 makes every time line give nothing.
    EXPECT_EQ(media::progressPercent("out_time_us=100", 0), std::nullopt) << "no duration, no percent";
}

TEST(MediaTool, VideoProxy_ReportsItsPercentAndIsMadeOnce)
{
    FakeHostServices host;
    host.onRun = [&](const FakeHostServices::Run& run) {
        host.files[run.args.back()] = "mp4";
        // With 3600 s, the N/A line is dropped, 900000000 µs is 900 s, giving 25, and
        // "progress=end" gives 100.
        return services::RunResult{0, std::nullopt, {"out_time_us=N/A", "out_time_us=900000000", "progress=end"}, {}};
    };
    std::vector<double> percents;
    const auto hear = [&percents](double percent) { percents.push_back(percent); };
    const std::string path = runTask(media::videoProxy(host, "/v/a.mp4", 3600, hear));
    EXPECT_EQ(path, media::videoProxyPath(host, "/v/a.mp4"));
    EXPECT_EQ(path, media::cacheFilePath(host, "/v/a.mp4") + "_proxy.mp4");
    EXPECT_EQ(percents, (std::vector<double>{25, 100}));
    ASSERT_EQ(host.runs.size(), 1u);
    // The tool wrote the partial proxy name; the finished file took the name without ".part".
    EXPECT_EQ(host.runs[0].args.back(), media::cacheFilePath(host, "/v/a.mp4") + "_proxy.part.mp4");
    EXPECT_TRUE(host.files.contains(path));
    runTask(media::videoProxy(host, "/v/a.mp4", 3600, hear));
    EXPECT_EQ(host.runs.size(), 1u) << "a finished proxy is served from the cache";
}

TEST(MediaTool, ClipThumbnail_IsNamedByClipAndStartSoNewTimesGiveANewPicture)
{
    FakeHostServices host;
    host.onRun = [&](const FakeHostServices::Run& run) {
        host.files[run.args.back()] = "jpg";
        return services::RunResult{0, std::nullopt, {}, {}};
    };
    // A start of 83.4567 is rounded two ways: the name uses llround of the millis, the seek uses
    // "%.3f".
    formats::Clip clip{"1700000000000", "", 0, 1, 83.4567, 90, 6544, std::nullopt};
    const std::string key = media::cacheFilePath(host, "/v/a.mp4");
    EXPECT_EQ(runTask(media::clipThumbnail(host, "/v/a.mp4", clip)), key + "_thumb_1700000000000_83457.jpg");
    // args[1] follows "-ss" and args[3] follows "-i", confirming the seek precedes the input.
    EXPECT_EQ(host.runs.back().args[1], "83.457") << "the seek comes before the input, in plain seconds";
    EXPECT_EQ(host.runs.back().args[3], "file:/v/a.mp4");
    runTask(media::clipThumbnail(host, "/v/a.mp4", clip));
    // Same id and start give the same name, so the second call is a hit.
    EXPECT_EQ(host.runs.size(), 1u);
    clip.start = 84;
    // A start of 84 gives millis 84000, a new name, and so a second run.
    EXPECT_EQ(runTask(media::clipThumbnail(host, "/v/a.mp4", clip)), key + "_thumb_1700000000000_84000.jpg");
    EXPECT_EQ(host.runs.size(), 2u);
}
