/*
 * Drives the Export window's controller against a fake host and a recording channel. It calls the
 * controller's actions by name through dispatch, then reads the results back from the published
 * state and from the host's runs, files, folders, dialogs and message boxes. The fixture hands
 * over a video path, two subtitle lines and three clips through host storage. It then starts the
 * controller and points the output folder at a path that ends in a slash. Each test scripts the
 * fake's run handler or dialog answers before it acts, so the order of setup and calls matters.
 */
#include "core/export_window_controller.h"

#include <gtest/gtest.h>

#include "formats/srt_codec.h"
#include "tests/support/fake_host_services.h"
#include "tests/support/recorders.h"
#include "tests/support/run_task.h"

using namespace vantelo::core;
using vantelo::services::RunResult;
using vantelo::testing::FakeHostServices;
using vantelo::testing::runTask;

namespace {

using vantelo::testing::RecordingChannel;

/** A clip's JSON: lines first..last, the given duration in ms, an optional title. */
Json clipJson(const std::string& id, long long first, double duration, const char* title = nullptr)
{
    // The end is the start plus the duration in seconds, so clip a (first 1, 5000 ms) spans 1 s to
    // 6 s, b spans 4 s to 7 s and c spans 7 s to 10 s. The end index is always one past the start
    // index, and a missing title is written as JSON null.
    return Json{{"id", id}, {"text", "text " + id}, {"startIndex", first}, {"endIndex", first + 1},
        {"start", static_cast<double>(first)}, {"end", first + duration / 1000}, {"duration", duration},
        {"title", title ? Json(title) : Json()}};
}

// The controller gets a clock that always returns one fixed date text, so nothing it writes
// depends on the real time.
class ExportWindowControllerTest : public ::testing::Test {
protected:
    FakeHostServices host;
    RecordingChannel channel;
    ExportWindowController controller{host, [] { return std::string("12/15/2026 9:00:00 AM"); }};

    ExportWindowControllerTest()
    {
        host.storage["videoPath"] = "/v/talk.mp4";
        // Two lines, One from 1.0 s to 2.5 s and Two from 4.5 s to 6.0 s, stored in JSON form
        // after a round trip through the SRT codec.
        host.storage["srtArray"] = vantelo::formats::toJson(
            vantelo::formats::fromSrt(
                "1\n00:00:01,000 --> 00:00:02,500\nOne\n\n2\n00:00:04,500 --> 00:00:06,000\nTwo\n"))
                                       .dump();
        // The clips are stored out of start order (c, a, b), so the tests can see the controller
        // sort them.
        host.storage["clips"]
            = Json::array({clipJson("c", 7, 3000), clipJson("a", 1, 5000, "Intro"), clipJson("b", 4, 3000)}).dump();
        // The channel is attached before start, so the recording holds the patches published from
        // start on.
        controller.attach(&channel);
        controller.start();
        // The configured folder ends in a slash; the export tests check that paths built from it
        // get no second slash and that the folder made for it is named without one.
        call("applySettings", {{"changes", {{"outputDir", "/home/u/Videos/Vantelo/"}}}});
    }

    // Runs an action to completion through the controller's dispatch and returns its JSON result.
    Json call(const std::string& name, const Json& args = Json::object())
    {
        return runTask(controller.dispatch(name, args));
    }

    // Reads a list field of the published state as ids; entries may be clip objects (as in list)
    // or bare id strings (as in selectedIds and completedIds).
    std::vector<std::string> ids(const char* field) const
    {
        std::vector<std::string> out;
        const Json state = controller.state();
        for (const Json& entry : state[field])
            out.push_back(entry.is_object() ? entry["id"].get<std::string>() : entry.get<std::string>());
        return out;
    }

    // Unlike ids, this reads the clips the controller would export, not the published selection.
    std::vector<std::string> selected() const
    {
        std::vector<std::string> out;
        for (const ClipRef& clip : controller.selectedClips())
            out.push_back(clip->id);
        return out;
    }
};

using Ids = std::vector<std::string>;

} // namespace

TEST_F(ExportWindowControllerTest, Start_ListsTheHandedOverClipsInOrderWithTheirRowTexts)
{
    EXPECT_EQ(ids("list"), (Ids{"a", "b", "c"}));
    const Json rows = controller.state()["rows"];
    EXPECT_EQ(rows["a"]["title"], "Intro");
    // Clip b has no title, so its name is made from the video's name and its line indices 4 and 5,
    // each shown one higher.
    EXPECT_EQ(rows["b"]["title"], "talk_5_6.mp4") << "an untitled clip shows its file name";
    // A start of 4 s is written as hours, minutes, seconds and milliseconds; 3000 ms shows as
    // whole seconds.
    EXPECT_EQ(rows["b"]["start"], "00:00:04:000");
    EXPECT_EQ(rows["b"]["duration"], "3 sec");
}

TEST_F(ExportWindowControllerTest, Sorts_AreStableInBothDirections)
{
    // Clip a (5000 ms) leads, and b and c tie at 3000 ms.
    call("setSortOrder", {{"order", "DURATION_DESC"}});
    EXPECT_EQ(ids("list"), (Ids{"a", "b", "c"})) << "b and c keep their order";
    // Ascending, the tie still keeps b before c, so this is not the descending order reversed.
    call("setSortOrder", {{"order", "DURATION_ASC"}});
    EXPECT_EQ(ids("list"), (Ids{"b", "c", "a"}));
    // Start times of 7, 4 and 1 s give c, b, a.
    call("setSortOrder", {{"order", "START_END_DESC"}});
    EXPECT_EQ(ids("list"), (Ids{"c", "b", "a"}));
}

TEST_F(ExportWindowControllerTest, Selection_FollowsTheBoxAndTheRows)
{
    // Unticking one row after select all drops b from the selection but leaves the box ticked.
    call("selectAll", {{"checked", true}});
    call("toggleClip", {{"clipId", "b"}});
    EXPECT_TRUE(controller.state()["selectAll"].get<bool>()) << "the box keeps its own state";
    EXPECT_EQ(ids("selectedIds"), (Ids{"a", "c"}));
    // Clearing the box empties the selection.
    call("selectAll", {{"checked", false}});
    EXPECT_TRUE(ids("selectedIds").empty());

    // The clips are ticked c before a, but selectedClips returns them in list order.
    call("toggleClip", {{"clipId", "c"}});
    call("toggleClip", {{"clipId", "a"}});
    EXPECT_EQ(selected(), (Ids{"a", "c"})) << "collected in ticking order, then sorted";
    // The main window's clip broadcast replaces the list, and a selected clip that it drops leaves
    // the selection too.
    controller.onBroadcast("update_clips", Json{{"clips", Json::array({clipJson("c", 7, 3000)})}});
    EXPECT_EQ(ids("list"), (Ids{"c"}));
    EXPECT_EQ(selected(), (Ids{"c"})) << "a clip that left the list is never exported";
}

TEST_F(ExportWindowControllerTest, Export_CutsEachSelectedClipAndMarksFailuresWithoutStopping)
{
    // The output folder exists. The handler fails only the cut whose output ends in
    // talk_5_6.part.mp4, with exit code 1 and one error line.
    host.folders.insert("/home/u/Videos/Vantelo/");
    host.onRun = [](const FakeHostServices::Run& run) {
        if (run.args.back().ends_with("talk_5_6.part.mp4"))
            return RunResult{1, std::nullopt, {}, {"Invalid data found"}};
        return RunResult{0, std::nullopt, {}, {}};
    };
    call("selectAll", {{"checked", true}});
    call("exportSelection");
    // All three selected clips are cut, even though b's cut fails in the middle of the batch.
    ASSERT_EQ(host.runs.size(), 3u);
    // Each cut first goes to a part file in a numbered hidden folder under the output folder,
    // passed with a file: prefix; clip a's title Intro becomes intro.
    EXPECT_EQ(host.runs[0].args.back(), "file:/home/u/Videos/Vantelo/.vantelo-cut-1/intro.part.mp4")
        << "no second slash";
    EXPECT_TRUE(host.files.contains("/home/u/Videos/Vantelo/intro.mp4"));
    EXPECT_FALSE(host.files.contains("/home/u/Videos/Vantelo/.vantelo-cut-3/talk_5_6.part.mp4"))
        << "a failed cut leaves nothing";
    EXPECT_EQ(ids("completedIds"), (Ids{"a", "c"}));
    // A failure is recorded under the clip's id, with the error line as its reason.
    EXPECT_EQ(controller.state()["failedIds"], (Json{{"b", "Invalid data found"}}));
    EXPECT_FALSE(controller.state()["exporting"].get<bool>());
    EXPECT_TRUE(controller.state()["processingId"].is_null());
    ASSERT_EQ(host.messages.size(), 1u);
    // After the batch, one message box lists the failed clips by file name.
    EXPECT_EQ(host.messages[0].text, "These clips could not be exported:\ntalk_5_6.mp4");

    // clearStatus resets both the completed list and the failure map.
    call("clearStatus");
    EXPECT_TRUE(ids("completedIds").empty());
    EXPECT_EQ(controller.state()["failedIds"], Json::object());
}

TEST_F(ExportWindowControllerTest, Export_AMissingFolderIsMadeAndAHostErrorStopsTheBatch)
{
    // Every run throws a host error, unlike the non-zero exit above, which only marks one clip.
    host.onRun = [](const FakeHostServices::Run&) -> RunResult {
        throw vantelo::services::HostError("program not allowed on the configured shell scope: ffmpeg");
    };
    // No folder was put in the fake, so the export has to make it.
    call("toggleClip", {{"clipId", "b"}});
    call("toggleClip", {{"clipId", "a"}});
    call("exportSelection");
    // The folder is made without the configured trailing slash.
    EXPECT_TRUE(host.folders.contains("/home/u/Videos/Vantelo"));
    // The host error ends the batch after the first of the two clips, and its text is shown
    // unchanged.
    EXPECT_EQ(host.runs.size(), 1u);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "program not allowed on the configured shell scope: ffmpeg");
    EXPECT_FALSE(controller.state()["exporting"].get<bool>());
}

TEST_F(ExportWindowControllerTest, Reports_AreWrittenWhereTheUserChose)
{
    // Reports cover the selection, which here is clip b alone.
    call("toggleClip", {{"clipId", "b"}});
    // Each queued answer serves the next save dialog.
    host.dialogAnswers.push_back("/r/clips.csv");
    EXPECT_EQ(call("saveReport", {{"kind", "CSV"}}), "/r/clips.csv");
    // The dialog title and its single filter follow the report kind.
    EXPECT_EQ(host.saveDialogs.back().first, "Save as CSV");
    EXPECT_EQ(host.saveDialogs.back().second[0].extensions, std::vector<std::string>{"csv"});
    EXPECT_NE(host.files.at("/r/clips.csv").find("talk_5_6.mp4"), std::string::npos);

    host.dialogAnswers.push_back(std::nullopt);
    EXPECT_EQ(call("saveReport", {{"kind", "TEXT"}}), Json()) << "a cancelled dialog writes nothing";
    // Writes to this path fail in the fake; saveReport returns null and shows the only message box
    // in this test.
    host.failingWrites.insert("/r/clips.json");
    host.dialogAnswers.push_back("/r/clips.json");
    EXPECT_EQ(call("saveReport", {{"kind", "JSON"}}), Json());
    EXPECT_EQ(host.messages.size(), 1u) << "a failed write shows the error box";
}

TEST_F(ExportWindowControllerTest, Export_PublishesThePercentAndCancelRemovesThePartialClip)
{
    host.folders.insert("/home/u/Videos/Vantelo/");
    std::vector<int> percents;
    // Patches from the fixture's setup are dropped, so only the export's percents are read.
    channel.patches.clear();
    // Each run writes a partial output, and during the second run the handler cancels the export,
    // as the user would while it runs.
    host.onRun = [&](const FakeHostServices::Run& run) {
        host.files[run.args.back()] = "partial";
        // The user cancels while the second cut runs.
        if (host.runs.size() == 2)
            call("cancelExport");
        // The progress lines report 1.5 s and then 2.999 s of output time.
        return RunResult{0, std::nullopt, {"out_time_us=1500000", "progress=continue", "out_time_us=2999000"}, {}};
    };
    call("selectAll", {{"checked", true}});
    call("exportSelection");
    for (const Json& patch : channel.patches)
        if (patch.contains("processingPercent"))
            percents.push_back(patch["processingPercent"].get<int>());
    // Each cut's first percent goes out; the next, a moment later, waits for the quarter second.
    EXPECT_EQ(percents, (std::vector<int>{0, 30, 0, 50})) << "a cut of 5 s, then one of 3 s";
    // The third clip, c, is never started.
    EXPECT_EQ(host.runs.size(), 2u) << "nothing runs after the cancel";
    EXPECT_EQ(ids("completedIds"), Ids{"a"});
    EXPECT_TRUE(host.files.contains("/home/u/Videos/Vantelo/intro.mp4"));
    // The partial file of the cancelled clip b is removed, while a's completed file stays.
    EXPECT_FALSE(host.files.contains("/home/u/Videos/Vantelo/talk_5_6.mp4")) << "the cancelled clip's file is gone";
    EXPECT_FALSE(controller.state()["exporting"].get<bool>());
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(ExportWindowControllerTest, Export_WritesSubtitlesBesideClipsWhenAsked)
{
    host.folders.insert("/home/u/Videos/Vantelo/");
    // The setting is kept in appConfig, which the state publishes.
    call("setWriteSubtitles", {{"on", true}});
    EXPECT_EQ(controller.state()["appConfig"]["writeSubtitles"], true);
    call("toggleClip", {{"clipId", "b"}});
    call("exportSelection");
    // Clip b runs from 4 s to 7 s: line 2 starts 0.5 s into it and is cut at its end.
    EXPECT_EQ(
        host.files.at("/home/u/Videos/Vantelo/talk_5_6.srt"), "1\r\n00:00:00,500 --> 00:00:02,000\r\nTwo\r\n\r\n");

    // An update_lines broadcast with no lines replaces the lines, so the second export writes an
    // empty subtitle file.
    controller.onBroadcast("update_lines", Json{{"srtArray", Json::array()}});
    call("exportSelection");
    EXPECT_EQ(host.files.at("/home/u/Videos/Vantelo/talk_5_6.srt"), "") << "the lines follow the main window";
}

TEST_F(ExportWindowControllerTest, Export_AMissingConfiguredFolderIsTheOneMade)
{
    // The configured folder is changed to one that does not exist in the fake.
    call("applySettings", {{"changes", {{"outputDir", "/media/usb/clips/"}}}});
    call("toggleClip", {{"clipId", "a"}});
    call("exportSelection");
    // The folder made is the configured one, without its trailing slash.
    EXPECT_TRUE(host.folders.contains("/media/usb/clips"));
    EXPECT_FALSE(host.folders.contains("/home/u/Videos/Vantelo"))
        << "the default folder is not the one the clips go to";
    EXPECT_TRUE(host.files.contains("/media/usb/clips/intro.mp4"));
    EXPECT_EQ(ids("completedIds"), (Ids{"a"}));
}

TEST_F(ExportWindowControllerTest, Join_CutsTheSelectionInItsSortOrderIntoTheChosenFile)
{
    // The output folder exists, subtitles are on and the longest clip sorts first.
    host.folders.insert("/r/");
    call("setWriteSubtitles", {{"on", true}});
    call("setSortOrder", {{"order", "DURATION_DESC"}});
    // The clips are ticked c before a, but the join follows the sort order.
    call("toggleClip", {{"clipId", "c"}});
    call("toggleClip", {{"clipId", "a"}});
    std::vector<bool> joining;
    // The handler records whether the state shows a join in progress and writes the joined file at
    // the path after the file: prefix. Its progress lines put the second clip's start at 5 s,
    // which is the length of clip a.
    host.onRun = [&](const FakeHostServices::Run& run) {
        joining.push_back(controller.state()["joining"].get<bool>());
        host.files[run.args.back().substr(std::string("file:").size())] = "joined";
        return RunResult{0, std::nullopt, {"clip_start_us=0", "clip_start_us=5000000", "progress=end"}, {}};
    };
    // The first save dialog is cancelled.
    host.dialogAnswers.push_back(std::nullopt);
    EXPECT_EQ(call("joinSelection"), Json()) << "a cancelled dialog joins nothing";
    EXPECT_TRUE(host.runs.empty());

    host.dialogAnswers.push_back("/r/reel.mp4");
    EXPECT_EQ(call("joinSelection"), "/r/reel.mp4");
    EXPECT_EQ(host.saveDialogs.back().first, "Join into one video");
    EXPECT_EQ(host.saveDialogs.back().second[0].extensions, std::vector<std::string>{"mp4"});
    ASSERT_EQ(host.runs.size(), 1u);
    // The second argument lists the clip ranges in seconds: a from 1 to 6, then c from 7 to 10.
    EXPECT_EQ(host.runs[0].args[1], "1.000-6.000,7.000-10.000") << "the longer clip first";
    EXPECT_EQ(joining, std::vector<bool>{true});
    EXPECT_EQ(host.files.at("/r/reel.mp4"), "joined");
    // Line 1 lies in clip a, at 0 s of the joined video; line 2 (4.5 s to 6 s) too.
    EXPECT_EQ(host.files.at("/r/reel.srt"),
        "1\r\n00:00:00,000 --> 00:00:01,500\r\nOne\r\n\r\n2\r\n00:00:03,500 --> 00:00:05,000\r\nTwo\r\n\r\n");
    EXPECT_FALSE(controller.state()["exporting"].get<bool>());
    EXPECT_FALSE(controller.state()["joining"].get<bool>());

    // Exit code 3 with a fallback= line fails the join: no file appears, and the text after
    // fallback= ends the error message.
    host.onRun = [](const FakeHostServices::Run&) {
        return RunResult{3, std::nullopt, {"fallback=the video codec is prores"}, {}};
    };
    host.dialogAnswers.push_back("/r/other.mp4");
    EXPECT_EQ(call("joinSelection"), Json());
    EXPECT_FALSE(host.files.contains("/r/other.mp4"));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Error: These clips cannot be joined into one video: the video codec is prores.");
}
