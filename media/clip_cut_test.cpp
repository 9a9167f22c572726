/*
 * Tests the clip-cutting functions against FakeHostServices, a scripted host whose onRun decides
 * each tool run's result and which records the runs, files and folders. The cases check the exact
 * tool and arguments each mode builds, and that a cut or join ends with the finished output or
 * nothing, never the partial file or private folder. They also check the error texts the user
 * sees, the progress and re-timed subtitles, and how a batch reports failures, start order, stops
 * and host failures.
 */
#include "media/clip_cut.h"

#include <gtest/gtest.h>

#include "services/errors.h"
#include "tests/support/fake_host_services.h"
#include "tests/support/run_task.h"

using namespace vantelo;
using services::RunResult;
using vantelo::testing::FakeHostServices;
using vantelo::testing::runTask;
using Args = std::vector<std::string>;

namespace {

const std::string kOutput = "/out/intro.mp4";
// The scripted host names the cut's private folders in turn.
const std::string kPartial = "/out/.vantelo-cut-1/intro.part.mp4";

media::ClipCut cutOf(media::CutMode mode = media::CutMode::SMART)
{
    // Cuts 5 to 12.5 seconds, a 7.5 second clip, so a progress time of 3.75 s is 50 percent.
    return {"/v/talk.mp4", 5, 12.5, kOutput, mode, std::nullopt};
}

// Builds a run that ended with this exit status and no signal, giving its output lines and then
// its error lines.
RunResult exited(int code, std::vector<std::string> out = {}, std::vector<std::string> err = {})
{
    return {code, std::nullopt, std::move(out), std::move(err)};
}

} // namespace

TEST(CutCalls, EachModeBuildsItsToolAndArguments)
{
    const struct {
        media::CutMode mode;
        media::ToolCall call;
    } cases[] = {
        {media::CutMode::SMART,
            {"../bin/vantelo-cut",
                {"-ss", "5", "-to", "12.5", "-i", "file:/v/talk.mp4", "-progress", "pipe:1", "-y",
                    "file:" + kPartial}}},
        {media::CutMode::REENCODE,
            {"../bin/ffmpeg",
                {"-ss", "5", "-to", "12.5", "-i", "file:/v/talk.mp4", "-c:a", "copy", "-progress", "pipe:1", "-nostats",
                    "-y", "file:" + kPartial}}},
    };
    // The folder is passed with its trailing separator, as the host names private folders.
    EXPECT_EQ(media::partialIn("/out/.vantelo-cut-1/", kOutput), kPartial);
    for (const auto& c : cases)
        EXPECT_EQ(media::firstCallOf(cutOf(c.mode), kPartial), c.call) << media::toText(c.mode);
    // Neither the video nor the output may be read as a protocol or an option.
    EXPECT_THROW(
        media::firstCallOf({"talk.mp4", 0, 1, kOutput, media::CutMode::SMART, {}}, kPartial), services::AppError);
    EXPECT_THROW(media::firstCallOf(cutOf(), "-f.part.mp4"), services::AppError);
    // Matching is case-sensitive: only the upper-case names map to modes.
    EXPECT_EQ(media::cutModeFromText("REENCODE"), media::CutMode::REENCODE);
    EXPECT_EQ(media::cutModeFromText("smart"), std::nullopt);
}

TEST(CutClipTo, Runs_EndWithTheClipOrNothing)
{
    struct Case {
        const char* what;
        std::vector<RunResult> runs;
        // The stop is set inside the first run's script, so the cut sees it as soon as that run
        // returns.
        bool stopDuringFirstRun;
        std::vector<std::string> tools;
        bool written;
        std::string failure;
        std::optional<std::string> reencodedBecause;
    };
    const std::vector<Case> cases{
        {"a smart cut", {exited(0)}, false, {"../bin/vantelo-cut"}, true, "", std::nullopt},
        {"a source the smart cut declines",
            {exited(3, {"progress=continue", "fallback=variable frame rate"}), exited(0)}, false,
            {"../bin/vantelo-cut", "../bin/ffmpeg"}, true, "", "variable frame rate"},
        {"a tool that fails", {exited(1, {}, {"ffmpeg version 5.1", "talk.mp4: Invalid data found"})}, false,
            {"../bin/vantelo-cut"}, false, "ffmpeg version 5.1\ntalk.mp4: Invalid data found", std::nullopt},
        {"a tool killed mid-cut", {RunResult{std::nullopt, 9, {}, {}}}, false, {"../bin/vantelo-cut"}, false,
            "The cut was ended by signal 9 before it finished.", std::nullopt},
        {"a cut stopped by the user", {RunResult{std::nullopt, 9, {}, {}}}, true, {"../bin/vantelo-cut"}, false, "",
            std::nullopt},
        // The stop also keeps the full re-encode from starting after a declined smart cut.
        {"a stop before the fallback", {exited(3, {"fallback=vfr"})}, true, {"../bin/vantelo-cut"}, false, "",
            std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeHostServices host;
        auto stopper = std::make_shared<services::RunStopper>();
        // Each run writes the partial file, so every case proves it gets renamed or removed.
        // Results are indexed by how many runs are recorded, the current one included.
        host.onRun = [&](const FakeHostServices::Run&) {
            host.files[kPartial] = "partly written";
            if (c.stopDuringFirstRun)
                stopper->stop();
            return c.runs.at(host.runs.size() - 1);
        };
        std::string failure;
        std::optional<media::CutOutcome> outcome;
        try {
            outcome = runTask(media::cutClipTo(host, cutOf(), {}, stopper));
        } catch (const services::AppError& error) {
            failure = error.what();
        }
        std::vector<std::string> tools;
        for (const auto& run : host.runs)
            tools.push_back(run.name);
        EXPECT_EQ(tools, c.tools);
        // The output exists only where a run ended cleanly and was not stopped.
        EXPECT_EQ(host.files.contains(kOutput), c.written);
        EXPECT_FALSE(host.files.contains(kPartial)) << "no partial file is ever left";
        EXPECT_FALSE(host.folders.contains("/out/.vantelo-cut-1/")) << "nor the private folder";
        EXPECT_EQ(failure, c.failure);
        if (outcome) {
            // A stopped cut is cancelled, and only the declined case carries a re-encode reason.
            EXPECT_EQ(outcome->cancelled, c.stopDuringFirstRun);
            EXPECT_EQ(outcome->reencodedBecause, c.reencodedBecause);
        }
    }
}

TEST(CutClipTo, AnOutputNamingTheSourceVideo_IsRefusedBeforeAnythingRuns)
{
    FakeHostServices host;
    media::ClipCut cut = cutOf();
    // The output is the video itself, under another spelling the host knows to be the same file.
    host.sameFiles.insert({"/v/talk.mp4", "/V/Talk.mp4"});
    cut.output = "/V/Talk.mp4";
    host.files[cut.output] = "the source";
    try {
        runTask(media::cutClipTo(host, cut, {}, nullptr));
        FAIL() << "the source was cut over itself";
    } catch (const services::AppError& error) {
        EXPECT_STREQ(
            error.what(), "The clip would replace its own video: /V/Talk.mp4 is the source video /v/talk.mp4.");
    }
    // Nothing ran and the source kept its contents, because the refusal comes before any folder or
    // run.
    EXPECT_TRUE(host.runs.empty());
    EXPECT_EQ(host.files.at("/V/Talk.mp4"), "the source");
}

TEST(CutClipTo, ProgressAndSubtitles_ReachTheCaller)
{
    FakeHostServices host;
    host.onRun = [](const FakeHostServices::Run&) {
        // N/A yields no percent, 3750000 µs of the 7.5 second clip yields 50, continue yields
        // nothing, and end yields 100.
        return exited(0, {"out_time_us=N/A", "out_time_us=3750000", "progress=continue", "progress=end"});
    };
    media::ClipCut cut = cutOf();
    // The line at 6..7 s falls inside 5..12.5 and shifts by the start to 1..2 s; the line at 20 s
    // lies outside and is dropped.
    cut.subtitles = {{"1", "00:00:06,000", 6, "00:00:07,000", 7, "Hello"}, {"2", "00:00:20,000", 20, "", 21, "Later"}};
    std::vector<double> percents;
    runTask(media::cutClipTo(
        host, cut, [&](double percent) { percents.push_back(percent); }, nullptr));
    EXPECT_EQ(percents, (std::vector<double>{50, 100}));
    EXPECT_EQ(host.files.at("/out/intro.srt"), "1\r\n00:00:01,000 --> 00:00:02,000\r\nHello\r\n\r\n");
}

TEST(JoinClipsTo, Runs_EndWithTheJoinedFileOrNothing)
{
    const std::string output = "/out/reel.mp4";
    const std::string partial = "/out/.vantelo-cut-1/reel.part.mp4";
    // The ranges keep the clips' given order, even though the second clip comes earlier in the
    // video.
    const media::ToolCall expectedCall{"../bin//vantelo-cut",
        {"-join", "20.000-22.500,5.040-6.000", "-mode", "smart", "-i", "file:/v/talk.mp4", "-progress", "pipe:1", "-y",
            "file:" + partial}};
    struct Case {
        const char* what;
        RunResult run;
        bool stop;
        bool written;
        std::string failure;
    };
    const std::vector<Case> cases{
        {"a join", exited(0, {"clip_start_us=0", "clip_start_us=2500000", "progress=end"}), false, true, ""},
        {"a video it declines", exited(3, {"fallback=the video codec is prores"}), false, false,
            "These clips cannot be joined into one video: the video codec is prores."},
        {"a tool that fails", exited(1, {}, {"cannot write file:reel.part.mp4: No space left on device"}), false, false,
            "cannot write file:reel.part.mp4: No space left on device"},
        {"a join stopped by the user", RunResult{std::nullopt, 15, {}, {}}, true, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeHostServices host;
        auto stopper = std::make_shared<services::RunStopper>();
        host.onRun = [&](const FakeHostServices::Run&) {
            host.files[partial] = "partly written";
            if (c.stop)
                stopper->stop();
            return c.run;
        };
        // Each subtitle falls within one clip: Later at 21..23 in the first clip, Earlier at
        // 5.5..7 in the second.
        media::ClipJoin join{"/v/talk.mp4", {{20, 22.5}, {5.04, 6}}, output, media::CutMode::SMART,
            std::vector<formats::SubtitleLine>{{"1", "", 5.5, "", 7, "Earlier"}, {"2", "", 21, "", 23, "Later"}}};
        std::string failure;
        std::optional<media::CutOutcome> outcome;
        try {
            outcome = runTask(media::joinClipsTo(host, join, {}, stopper));
        } catch (const services::AppError& error) {
            failure = error.what();
        }
        ASSERT_EQ(host.runs.size(), 1u);
        EXPECT_EQ((media::ToolCall{host.runs[0].name, host.runs[0].args}), expectedCall);
        EXPECT_EQ(failure, c.failure);
        EXPECT_EQ(host.files.contains(output), c.written);
        EXPECT_EQ(host.files.contains("/out/reel.srt"), c.written);
        EXPECT_FALSE(host.folders.contains("/out/.vantelo-cut-1/")) << "no partial file or folder is left";
        if (outcome) {
            EXPECT_EQ(outcome->cancelled, c.stop);
        }
        if (c.written) {
            // Later maps to 21-20+0 = 1 through 2.5, clipped at the clip's end; Earlier maps to
            // 5.5-5.04+2.5 = 2.96 through 6-5.04+2.5 = 3.46, and the lines are renumbered in
            // joined order.
            EXPECT_EQ(host.files.at("/out/reel.srt"),
                "1\r\n00:00:01,000 --> 00:00:02,500\r\nLater\r\n\r\n"
                "2\r\n00:00:02,960 --> 00:00:03,460\r\nEarlier\r\n\r\n");
        }
    }
}

TEST(JoinClipsTo, AnOutputWithoutAnExtensionOrNoClips_AreRefusedBeforeAnythingRuns)
{
    FakeHostServices host;
    const struct {
        media::ClipJoin join;
        const char* refusal;
    } cases[] = {
        {{"/v/talk.mp4", {{0, 1}}, "/out/reel", media::CutMode::SMART, std::nullopt},
            "The joined video's name needs an extension, such as .mp4: /out/reel"},
        {{"/v/talk.mp4", {}, "/out/reel.mp4", media::CutMode::SMART, std::nullopt}, "There are no clips to join."},
    };
    for (const auto& c : cases) {
        try {
            runTask(media::joinClipsTo(host, c.join, {}, nullptr));
            ADD_FAILURE() << "joined " << c.join.output;
        } catch (const services::AppError& error) {
            EXPECT_STREQ(error.what(), c.refusal);
        }
    }
    // One host is shared by both cases, so an empty run list shows neither refusal ran anything.
    EXPECT_TRUE(host.runs.empty());
}

namespace {

// Records each call as text in order; onStart lets a test act at the moment a given clip starts.
class RecordingListener : public media::CutBatchListener {
public:
    std::vector<std::string> events;
    std::function<void(const media::BatchClip&)> onStart;

    void started(const media::BatchClip& clip) override
    {
        events.push_back("start " + clip.id);
        if (onStart)
            onStart(clip);
    }
    void progressed(const media::BatchClip&, double) override { }
    void finished(const media::BatchClip& clip, const media::CutOutcome& outcome) override
    {
        events.push_back("done " + clip.id + (outcome.reencodedBecause ? " re-encoded" : ""));
    }
    void failed(const media::BatchClip& clip, const std::string& message) override
    {
        events.push_back("failed " + clip.id + ": " + message);
    }
};

// Each clip gets its own output, so their partial paths differ and a script can tell them apart.
std::vector<media::BatchClip> threeClips()
{
    std::vector<media::BatchClip> clips;
    for (const char* id : {"a", "b", "c"}) {
        media::ClipCut cut = cutOf();
        cut.output = std::string("/out/") + id + ".mp4";
        clips.push_back({id, std::string(id) + ".mp4", cut});
    }
    return clips;
}

} // namespace

TEST(CutBatch, FailedClipsAreReportedAndTheOthersGoOn)
{
    FakeHostServices host;
    host.onRun = [](const FakeHostServices::Run& run) {
        // Clip b is recognised by its partial path, which is the run's last argument.
        return run.args.back().ends_with("/b.part.mp4") ? exited(1, {}, {"broken"}) : exited(0);
    };
    RecordingListener listener;
    // With one worker the events interleave strictly: b's failure is reported, c is still cut, and
    // the batch returns true.
    EXPECT_TRUE(runTask(media::cutBatch(host, threeClips(), 1, listener, nullptr)));
    EXPECT_EQ(listener.events,
        (std::vector<std::string>{"start a", "done a", "start b", "failed b: broken", "start c", "done c"}));
}

TEST(CutBatch, SeveralAtOnce_StartInTheirOrder)
{
    FakeHostServices host;
    RecordingListener listener;
    // With two at once, finishing order may vary, so only the event count, one done b and the
    // start order are checked.
    EXPECT_TRUE(runTask(media::cutBatch(host, threeClips(), 2, listener, nullptr)));
    ASSERT_EQ(listener.events.size(), 6u);
    EXPECT_EQ(std::count(listener.events.begin(), listener.events.end(), "done b"), 1);
    std::vector<std::string> starts;
    for (const std::string& event : listener.events)
        if (event.starts_with("start"))
            starts.push_back(event);
    EXPECT_EQ(starts, (std::vector<std::string>{"start a", "start b", "start c"}));
}

TEST(CutBatch, AStopOrAHostFailure_EndsTheBatch)
{
    FakeHostServices host;
    auto stopper = std::make_shared<services::RunStopper>();
    RecordingListener listener;
    // Stopping as b starts leaves b cancelled, with neither done nor failed, and c is never
    // started, so the batch returns false.
    listener.onStart = [&](const media::BatchClip& clip) {
        if (clip.id == "b")
            stopper->stop();
    };
    EXPECT_FALSE(runTask(media::cutBatch(host, threeClips(), 1, listener, stopper)));
    EXPECT_EQ(listener.events, (std::vector<std::string>{"start a", "done a", "start b"}));

    host.onRun = [](const FakeHostServices::Run&) -> RunResult {
        // A HostError from the run counts as a host failure: the batch stops after a's start,
        // reports nothing more for a, and rethrows the error.
        throw services::HostError("program not allowed on the configured shell scope: ../bin/vantelo-cut");
    };
    RecordingListener refused;
    EXPECT_THROW(runTask(media::cutBatch(host, threeClips(), 1, refused, nullptr)), services::HostError);
    EXPECT_EQ(refused.events, std::vector<std::string>{"start a"});
}
