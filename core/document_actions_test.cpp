/*
 * Tests the store's document actions against a fake host: new video, opening and saving projects,
 * saving as SRT, opening files, loading subtitles, exporting clips, auxiliary windows and menu
 * ids. Each test first queues the host's answers (dialogAnswers, askAnswers, files) and then runs
 * an action to its end with runTask. It then checks what the fake recorded (dialogs, questions,
 * messages, files, runs, windows) and the store's state. The fixture gives the store a fixed clock
 * and a wait hook that only records, so saved metadata and delays can be compared exactly.
 */
#include "core/editor_store.h"

#include <gtest/gtest.h>

#include "formats/project_file.h"
#include "formats/protected_encoding.h"
#include "tests/support/fake_host_services.h"
#include "tests/support/recorders.h"
#include "tests/support/run_task.h"

using namespace vantelo::core;
using vantelo::formats::Clip;
using vantelo::services::MessageKind;
using vantelo::services::RunResult;
using vantelo::testing::FakeHostServices;
using vantelo::testing::runTask;

namespace {

// The same passphrase encodes the fixture's project files and decodes the saved ones, so a file
// written by the store can be read back here.
constexpr const char* kPassphrase = "test passphrase";
// Two cues, at 1.0 to 2.0 s and at 2.0 to 4.5 s, with LF endings; the expected outputs below use
// CRLF, so they test the writer's line endings.
const std::string kSrt = "1\n00:00:01,000 --> 00:00:02,000\nOne\n\n2\n00:00:02,000 --> 00:00:04,500\nTwo\n";

using vantelo::testing::RecordingEffects;

class DocumentActionsTest : public ::testing::Test {
protected:
    FakeHostServices host;
    RecordingEffects effects;
    // Every duration the store asks to wait for; the hook records it and returns at once, so no
    // test sleeps.
    std::vector<std::chrono::milliseconds> waits;
    // The options hold the passphrase, a clock that always returns the same milliseconds (later
    // seen as the saved dateTime) and the wait hook; the store is declared after host, effects and
    // waits, so those exist when it is built.
    EditorStore store{host, effects,
        {kPassphrase, [] { return std::int64_t{1765771597123}; },
            [this](std::chrono::milliseconds duration) -> QCoro::Task<> {
                waits.push_back(duration);
                co_return;
            }}};

    std::string lastTitle() const { return host.titles.empty() ? "<none>" : host.titles.back().second; }

    void withVideoAndLines()
    {
        // Answers are queued before the action because runTask runs it to its end, and the next
        // file dialog takes the first queued answer.
        host.dialogAnswers.push_back("/v/talk.mp4");
        runTask(store.newVideo());
        store.applyAutoTranscribe(kSrt);
    }

    ClipRef withClip()
    {
        withVideoAndLines();
        // Row 0, then row 1 with the flag set, selects both lines, so the clip spans 1 s to 4.5 s;
        // the export tests derive talk_1_2 and "-ss 1 -to 4.5" from this.
        store.onClickRowOutline(0, false);
        store.onClickRowOutline(1, true);
        runTask(store.createClip());
        return store.state().clips.back();
    }

    std::string projectFile(const std::string& json) const
    {
        // Wraps JSON text in the protected format, so openProject decodes it as it would a saved
        // file.
        return vantelo::formats::encodeProtected(Json::parse(json), kPassphrase);
    }
};

} // namespace

TEST_F(DocumentActionsTest, NewVideo_InEmpty_AsksNothingAndLoadsTheVideo)
{
    host.dialogAnswers.push_back("/v/talk.mp4");
    runTask(store.newVideo());
    // In EMPTY mode there is nothing unsaved to lose, so no question is asked.
    EXPECT_TRUE(host.questions.empty());
    ASSERT_EQ(host.openDialogs.size(), 1u);
    EXPECT_EQ(host.openDialogs[0].title, "Select a video");
    EXPECT_EQ(host.openDialogs[0].filters[0].name, "video");
    EXPECT_EQ(host.openDialogs[0].filters[0].extensions, (std::vector<std::string>{"mp4", "mov"}));
    EXPECT_EQ(store.state().mode, EditorMode::EMPTY_VIDEO_LOADED);
    EXPECT_EQ(store.state().inputVideoPath, "/v/talk.mp4");
    EXPECT_EQ(lastTitle(), "Vantelo");
}

TEST_F(DocumentActionsTest, NewVideo_AnsweredNo_KeepsTheProjectButResetsTheTitle)
{
    withClip();
    // Clearing the titles leaves only the title set by the refused newVideo.
    host.titles.clear();
    host.askAnswers.push_back(false);
    runTask(store.newVideo());
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.questions[0].title, "New Project");
    EXPECT_EQ(host.questions[0].kind, MessageKind::Warning);
    EXPECT_EQ(host.questions[0].text,
        "If you create a new project, any unsaved changes to the current project will be "
        "lost.\n\nAre you sure you want to proceed?");
    // The one dialog came from withClip choosing the video; answering No stops before a second
    // one.
    EXPECT_EQ(host.openDialogs.size(), 1u) << "no dialog after No";
    EXPECT_EQ(store.state().clips.size(), 1u);
    EXPECT_EQ(lastTitle(), "Vantelo");
}

TEST_F(DocumentActionsTest, OpenProject_YesThenCancel_LeavesAnEmptyEditor)
{
    withClip();
    // Yes with no queued dialog answer acts as a cancelled dialog; the editor was already emptied
    // after the Yes, so nothing is restored.
    host.askAnswers.push_back(true);
    runTask(store.openProject());
    EXPECT_EQ(host.questions.back().text,
        "You are about to open existing project, any unsaved changes to the current "
        "project will be lost.\n\nAre you sure you want to proceed?");
    EXPECT_EQ(host.questions.back().title, "Open Project");
    EXPECT_EQ(store.state().mode, EditorMode::EMPTY);
    EXPECT_TRUE(store.state().clips.empty());
}

TEST_F(DocumentActionsTest, OpenProject_LoadsTheStoredOrderAndScrollsToTheTop)
{
    // The clip with id 2 is stored before the one with id 1, and a null title is accepted.
    host.files["/p/talk.final.vnl"] = projectFile(
        R"({"metadata":{},"inputVideoPath":"/v/x.mp4","srtArray":[],"clips":[)"
        R"({"id":"2","text":"b","startIndex":5,"endIndex":6,"start":1,"end":2,"duration":1000,"title":"T"},)"
        R"({"id":"1","text":"a","startIndex":0,"endIndex":1,"start":0,"end":1,"duration":1000,"title":null}]})");
    host.dialogAnswers.push_back("/p/talk.final.vnl");
    runTask(store.openProject());
    const auto& state = store.state();
    EXPECT_EQ(state.mode, EditorMode::READY);
    EXPECT_EQ(state.projectFilePath, "/p/talk.final.vnl");
    ASSERT_EQ(state.clips.size(), 2u);
    EXPECT_EQ(state.clips[0]->id, "2") << "the stored order is kept";
    EXPECT_EQ(state.inputVideoPath, "/v/x.mp4");
    EXPECT_EQ(lastTitle(), "Vantelo - talk.final.vnl");
    EXPECT_EQ(effects.scrolls, std::vector<long long>{0});
    EXPECT_EQ(host.openDialogs[0].filters[0].name, "openproject");
}

TEST_F(DocumentActionsTest, OpenProject_DamagedFile_ShowsTheErrorAndKeepsTheStateOfTheQuestion)
{
    withClip();
    host.titles.clear();
    // The first file lacks the encoded header; the second decodes but has no srtArray, so the two
    // fail at different stages with different texts.
    host.files["/p/bad.vnl"] = "not a project";
    host.files["/p/other.vnl"] = vantelo::formats::encodeProtected(Json::parse(R"({"clips":[]})"), kPassphrase);
    for (const char* file : {"/p/bad.vnl", "/p/other.vnl"}) {
        host.askAnswers.push_back(true);
        host.dialogAnswers.push_back(file);
        runTask(store.openProject());
    }
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[0].title, "Error");
    EXPECT_EQ(host.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(host.messages[0].text, "Error: The file is not a project file: it has no \"Salted__\" header");
    EXPECT_EQ(host.messages[1].text, "Error: The project file has no srtArray list");
    // Each Yes emptied the editor before the failed load, and a failure leaves it EMPTY instead of
    // bringing the clip back.
    EXPECT_EQ(store.state().mode, EditorMode::EMPTY);
    EXPECT_TRUE(host.titles.empty()) << "the title is unchanged";
}

TEST_F(DocumentActionsTest, OpenProject_AVideoThatIsNoFilePath_IsRefusedWithItsName)
{
    for (const char* video : {"http://evil.example/a.mp4", "concat:/v/a.mp4|/v/b.mp4", "-x", "talk.mp4"}) {
        // The first character of each value gives each case its own file name.
        const std::string file = std::string("/p/crafted-") + video[0] + ".vnl";
        host.files[file]
            = projectFile(std::string(R"({"inputVideoPath":)") + Json(video).dump() + R"(,"srtArray":[],"clips":[]})");
        host.dialogAnswers.push_back(file);
        runTask(store.openProject());
        ASSERT_FALSE(host.messages.empty());
        EXPECT_EQ(host.messages.back().text, std::string("Error: The project's video is not a file path: ") + video);
        EXPECT_EQ(store.state().mode, EditorMode::EMPTY);
    }
    // runs lists the external processes started; a refused video path starts none.
    EXPECT_TRUE(host.runs.empty());
}

TEST_F(DocumentActionsTest, SaveProject_AsksForAPathOnceThenWritesThere)
{
    withClip();
    host.dialogAnswers.push_back("/p/work.vnl");
    runTask(store.saveProject());
    ASSERT_EQ(host.saveDialogs.size(), 1u);
    EXPECT_EQ(host.saveDialogs[0].first, "Save Project");
    EXPECT_EQ(host.saveDialogs[0].second[0].name, "savefile");
    const Json saved = vantelo::formats::decodeProtected(host.files.at("/p/work.vnl"), kPassphrase);
    // dateTime equals the fixture's clock value, and the os object is whatever the fake host
    // reports.
    EXPECT_EQ(saved["metadata"],
        (Json{{"appVersion", "1.0.0"}, {"dateTime", 1765771597123},
            {"os", {{"type", "Linux"}, {"arch", "x86_64"}, {"version", "12"}, {"platform", "linux"}}}}));
    EXPECT_EQ(saved["clips"].size(), 1u);
    EXPECT_EQ(saved["srtArray"].size(), 2u);
    EXPECT_EQ(effects.notices, std::vector<std::string>{"Project saved"});
    // One wait of 200 ms during this first save.
    EXPECT_EQ(waits, std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(200)});
    EXPECT_EQ(store.state().projectFilePath, "/p/work.vnl");
    EXPECT_FALSE(store.state().savingProject);
    EXPECT_EQ(lastTitle(), "Vantelo - work.vnl");

    // projectFilePath is set now, so this save writes without a dialog; writes counts both saves.
    runTask(store.saveProject());
    EXPECT_EQ(host.saveDialogs.size(), 1u) << "an opened or saved project is written without a dialog";
    EXPECT_EQ(host.writes.size(), 2u);

    host.dialogAnswers.push_back("/v/next.mp4");
    host.askAnswers.push_back(true);
    // After Yes, newVideo drops the project path, so the next save asks for one again.
    runTask(store.newVideo());
    runTask(store.saveProject());
    EXPECT_EQ(host.saveDialogs.size(), 2u) << "after New the next save asks again";
}

TEST_F(DocumentActionsTest, SaveProject_InEmptyVideoLoaded_StoresEmptyLists)
{
    host.dialogAnswers.push_back("/v/talk.mp4");
    runTask(store.newVideo());
    host.dialogAnswers.push_back("/p/early.vnl");
    runTask(store.saveProject());
    const Json saved = vantelo::formats::decodeProtected(host.files.at("/p/early.vnl"), kPassphrase);
    EXPECT_EQ(saved["srtArray"], Json::array());
    EXPECT_EQ(saved["clips"], Json::array());
    EXPECT_EQ(saved["inputVideoPath"], "/v/talk.mp4");
}

TEST_F(DocumentActionsTest, SaveProject_FailedWrite_ShowsTheHostMessageAndKeepsThePath)
{
    withClip();
    // failingWrites makes the fake's write fail with the host message checked below.
    host.failingWrites.insert("/p/full.vnl");
    host.dialogAnswers.push_back("/p/full.vnl");
    runTask(store.saveProject());
    EXPECT_FALSE(store.state().savingProject);
    // The chosen path is stored only after a successful write.
    EXPECT_EQ(store.state().projectFilePath, std::nullopt);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "failed to write /p/full.vnl: No space left on device");
    EXPECT_TRUE(effects.notices.empty());
}

TEST_F(DocumentActionsTest, SaveProject_AfterAFailedSaveToTheKnownPath_WritesThereAgain)
{
    withClip();
    host.dialogAnswers.push_back("/p/work.vnl");
    runTask(store.saveProject());
    host.failingWrites.insert("/p/work.vnl");
    runTask(store.saveProject());
    // A failed write to the known path keeps that path, and no dialog is shown.
    EXPECT_EQ(store.state().projectFilePath, "/p/work.vnl") << "a failed save keeps the earlier path";

    host.failingWrites.clear();
    // Erasing the file proves that the next save writes it again.
    host.files.erase("/p/work.vnl");
    runTask(store.saveProject());
    EXPECT_EQ(host.saveDialogs.size(), 1u);
    EXPECT_TRUE(host.files.contains("/p/work.vnl")) << "the save after a failure writes the file";
    EXPECT_EQ(store.state().projectFilePath, "/p/work.vnl");
}

TEST_F(DocumentActionsTest, SaveAsSrt_WritesTheLinesOrDoesNothingWithoutThem)
{
    // With no video, and then with a video but no lines, saveAsSRT ends before any dialog.
    runTask(store.saveAsSRT());
    host.dialogAnswers.push_back("/v/talk.mp4");
    runTask(store.newVideo());
    runTask(store.saveAsSRT());
    EXPECT_TRUE(host.saveDialogs.empty());
    store.applyAutoTranscribe(kSrt);
    host.dialogAnswers.push_back("/v/out.srt");
    runTask(store.saveAsSRT());
    EXPECT_EQ(host.saveDialogs[0].first, "Save As SRT");
    EXPECT_EQ(host.files.at("/v/out.srt"),
        "1\r\n00:00:01,000 --> 00:00:02,000\r\nOne\r\n\r\n2\r\n00:00:02,000 --> 00:00:04,500\r\nTwo\r\n\r\n");
    EXPECT_EQ(effects.notices, std::vector<std::string>{"SRT file created"});
    // Saving as SRT does not set the project path, so a later project save still asks for one.
    EXPECT_EQ(store.state().projectFilePath, std::nullopt);
}

TEST_F(DocumentActionsTest, OpenFile_ByKind_AndNoticesForWhatItCannotOpen)
{
    host.files["/v/talk.mp4"] = "video";
    host.files["/v/notes.txt"] = "text";
    // A missing path and a folder get the same "no such file" text; the .txt file gets a separate
    // message titled "Open File".
    host.missingFiles.insert("/v/gone.mp4");
    host.folders.insert("/v/folder.mov");
    for (const char* path : {"/v/gone.mp4", "/v/folder.mov", "/v/notes.txt"})
        runTask(store.openFile(path));
    ASSERT_EQ(host.messages.size(), 3u);
    EXPECT_EQ(host.messages[0].text, "Vantelo cannot open /v/gone.mp4: there is no such file.");
    EXPECT_EQ(host.messages[1].text, "Vantelo cannot open /v/folder.mov: there is no such file.");
    EXPECT_EQ(host.messages[2].title, "Open File");
    // None of the three opens changes the mode.
    EXPECT_EQ(store.state().mode, EditorMode::EMPTY);

    runTask(store.openFile("/v/talk.mp4"));
    EXPECT_EQ(store.state().mode, EditorMode::EMPTY_VIDEO_LOADED);
    EXPECT_EQ(store.state().inputVideoPath, "/v/talk.mp4");
}

TEST_F(DocumentActionsTest, LoadSrt_EmptyUnreadableOrUnrecognisedFiles)
{
    host.dialogAnswers.push_back("/v/talk.mp4");
    runTask(store.newVideo());
    // Empty or missing files leave the mode unchanged without a message; non-empty text with no
    // cues still switches to READY, with no lines.
    host.files["/s/empty.srt"] = "";
    host.files["/s/noise.srt"] = "no subtitles here";
    host.dialogAnswers.push_back("/s/empty.srt");
    runTask(store.loadSrtFromComputer());
    EXPECT_EQ(store.state().mode, EditorMode::EMPTY_VIDEO_LOADED);
    host.dialogAnswers.push_back("/s/missing.srt");
    runTask(store.loadSrtFromComputer());
    EXPECT_EQ(store.state().mode, EditorMode::EMPTY_VIDEO_LOADED);
    EXPECT_TRUE(host.messages.empty()) << "loading subtitles reports nothing";
    host.dialogAnswers.push_back("/s/noise.srt");
    runTask(store.loadSrtFromComputer());
    EXPECT_EQ(store.state().mode, EditorMode::READY);
    EXPECT_TRUE(store.state().srtArray.empty());
    EXPECT_EQ(host.openDialogs.back().title, "Select srt file");
}

TEST_F(DocumentActionsTest, SubtitleFiles_LoadByTheirExtensionFromADropOrTheDialog)
{
    // The upper-case extension is still recognised, and the voice tag and the entity are removed
    // from the text.
    host.files["/s/talk.VTT"] = "WEBVTT\n\n00:01.000 --> 00:02.500\n<v Ana>Hello</v> &amp; welcome\n";
    host.files["/s/talk.ass"]
        = "[Events]\nFormat: Layer, Start, End, Text\nDialogue: 0,0:00:03.00,0:00:04.00,{\\b1}Bye\n";
    const struct {
        bool dropped;
        const char* path;
        const char* text;
    } cases[] = {{true, "/s/talk.VTT", "Hello & welcome"}, {false, "/s/talk.ass", "Bye"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // A new project over the last one asks first.
        host.askAnswers.push_back(true);
        host.dialogAnswers.push_back("/v/talk.mp4");
        runTask(store.newVideo());
        if (c.dropped) {
            runTask(store.openFile(c.path));
        } else {
            host.dialogAnswers.push_back(c.path);
            runTask(store.loadSrtFromComputer());
        }
        ASSERT_EQ(store.state().srtArray.size(), 1u);
        EXPECT_EQ(store.state().srtArray[0].text, c.text);
        EXPECT_EQ(store.state().mode, EditorMode::READY);
    }
    // The last dialog is the subtitle chooser from the second case, whose filter lists every
    // accepted extension.
    EXPECT_EQ(host.openDialogs.back().filters[0].extensions, (std::vector<std::string>{"srt", "vtt", "ass", "ssa"}));
}

TEST_F(DocumentActionsTest, ExportClip_CutsIntoTheVantoloFolder)
{
    const ClipRef clip = withClip();
    std::vector<std::optional<std::string>> exportingDuringCut;
    // onRun stands for the external process; recording exportingClipId from inside it shows the id
    // is set during the cut.
    host.onRun = [&](const FakeHostServices::Run&) {
        exportingDuringCut.push_back(store.state().exportingClipId);
        // Exit code 0 and no signal, so the cut counts as a success.
        return RunResult{0, std::nullopt, {}, {}};
    };
    const auto written = runTask(store.exportClip(clip));
    // The name is built from the video's stem talk and the clip over rows 0 and 1; the folder is
    // created when absent.
    EXPECT_EQ(written, "/home/u/Videos/Vantelo/talk_1_2.mp4");
    EXPECT_TRUE(host.folders.contains("/home/u/Videos/Vantelo"));
    EXPECT_EQ(exportingDuringCut, std::vector<std::optional<std::string>>{clip->id});
    EXPECT_EQ(store.state().exportingClipId, std::nullopt);
    // The smart cut by default, into the partial name that is renamed once it has ended cleanly.
    EXPECT_EQ(host.runs.back().name, "../bin/vantelo-cut");
    // Start and end come from the clip (1 s and 4.5 s), both paths carry the file: prefix,
    // progress goes to stdout, and the output goes into a numbered hidden work folder under a
    // .part name.
    EXPECT_EQ(host.runs.back().args,
        (std::vector<std::string>{"-ss", "1", "-to", "4.5", "-i", "file:/v/talk.mp4", "-progress", "pipe:1", "-y",
            "file:/home/u/Videos/Vantelo/.vantelo-cut-1/talk_1_2.part.mp4"}));
    EXPECT_TRUE(host.files.contains("/home/u/Videos/Vantelo/talk_1_2.mp4"));
    EXPECT_FALSE(host.files.contains("/home/u/Videos/Vantelo/talk_1_2.part.mp4"));
}

TEST_F(DocumentActionsTest, ExportClip_DeclinedReplaceOrFailedCut_ReturnsNothing)
{
    const ClipRef clip = withClip();
    host.files["/home/u/Videos/Vantelo/talk_1_2.mp4"] = "old";
    host.askAnswers.push_back(false);
    // Declining the replace returns nothing before any run starts and before exportingClipId is
    // set.
    EXPECT_EQ(runTask(store.exportClip(clip)), std::nullopt);
    EXPECT_EQ(host.questions.back().text, "\"talk_1_2.mp4\" already exists. Do you want to replace it?");
    EXPECT_EQ(host.questions.back().title, "Export Clip");
    EXPECT_TRUE(host.runs.empty());
    EXPECT_EQ(store.state().exportingClipId, std::nullopt);

    host.askAnswers.push_back(true);
    // Exit code 1; the stderr line becomes the text of the error message.
    host.onRun = [](const FakeHostServices::Run&) { return RunResult{1, std::nullopt, {}, {"Invalid data found"}}; };
    EXPECT_EQ(runTask(store.exportClip(clip)), std::nullopt);
    EXPECT_EQ(host.messages.back().text, "Error: Invalid data found");
    EXPECT_EQ(store.state().exportingClipId, std::nullopt);
}

TEST_F(DocumentActionsTest, ExportClip_CutsTheVideoItsNameNamesEvenIfAnotherIsChosenDuringTheQuestion)
{
    const ClipRef clip = withClip();
    host.files["/home/u/Videos/Vantelo/talk_1_2.mp4"] = "old";
    host.askAnswers.push_back(true);
    // whileAsking changes the input video while the replace question is open; the cut still uses
    // the video from before the question, since args[5] is the -i value.
    host.whileAsking = [&] { store.apply(Update().set(&EditorState::inputVideoPath, std::string("/v/other.mp4"))); };
    EXPECT_EQ(runTask(store.exportClip(clip)), "/home/u/Videos/Vantelo/talk_1_2.mp4");
    ASSERT_EQ(host.runs.size(), 1u);
    EXPECT_EQ(host.runs[0].args[5], "file:/v/talk.mp4");
}

TEST_F(DocumentActionsTest, ExportClip_WritesTheClipsSubtitlesBesideItWhenConfigured)
{
    const ClipRef clip = withClip();
    // With writeSubtitles on, the clip's lines are written beside it, shifted by the clip's 1 s
    // start: 1.0 to 0.0, 2.0 to 1.0, 4.5 to 3.5.
    store.apply(Update().set(&EditorState::appConfig, Json{{"writeSubtitles", true}}));
    EXPECT_EQ(runTask(store.exportClip(clip)), "/home/u/Videos/Vantelo/talk_1_2.mp4");
    EXPECT_EQ(host.files.at("/home/u/Videos/Vantelo/talk_1_2.srt"),
        "1\r\n00:00:00,000 --> 00:00:01,000\r\nOne\r\n\r\n2\r\n00:00:01,000 --> 00:00:03,500\r\nTwo\r\n\r\n");
}

TEST_F(DocumentActionsTest, ExportClip_ShowsItsPercentAndCancelRemovesThePartialFile)
{
    const ClipRef clip = withClip();
    std::vector<long long> percents;
    // Collects each exportPercent the store publishes in a patch.
    store.onPatch([&](const Json& patch) {
        if (patch.contains("exportPercent"))
            percents.push_back(patch["exportPercent"].get<long long>());
    });
    host.onRun = [&](const FakeHostServices::Run& run) {
        // The last argument is the partial output path; the fake writes a file there before the
        // cancel.
        host.files[run.args.back()] = "partial";
        store.cancelExportClip();
        // No exit code, signal 9 and one progress line of 1,750,000 µs; the clip lasts 3.5 s, so
        // 1.75 / 3.5 gives 50, after the 0 sent at the start.
        return RunResult{std::nullopt, 9, {"out_time_us=1750000"}, {}};
    };
    EXPECT_EQ(runTask(store.exportClip(clip)), std::nullopt);
    EXPECT_EQ(percents, (std::vector<long long>{0, 50})) << "3.5 s clip, 1.75 s done";
    EXPECT_FALSE(host.files.contains("/home/u/Videos/Vantelo/talk_1_2.mp4"));
    EXPECT_TRUE(host.messages.empty()) << "a cancel is no failure";
    EXPECT_EQ(store.state().exportingClipId, std::nullopt);
}

TEST_F(DocumentActionsTest, AuxiliaryWindows_AreCreatedHiddenAndShownLater)
{
    withClip();
    // Before the export window opens, the video path and clips go into host storage; the window is
    // created hidden, then shown after a 500 ms wait.
    runTask(store.appMenuClick("export"));
    ASSERT_EQ(host.createdWindows.size(), 1u);
    const auto& exportWindow = host.createdWindows[0];
    EXPECT_EQ(exportWindow.label, "win_export");
    EXPECT_EQ(exportWindow.title, "Export");
    EXPECT_EQ(exportWindow.url, "/win-export.html");
    EXPECT_FALSE(exportWindow.visible);
    EXPECT_FALSE(exportWindow.alwaysOnTop);
    EXPECT_TRUE(
        exportWindow.contentProtected && exportWindow.skipTaskbar && exportWindow.focus && exportWindow.maximizable);
    EXPECT_FALSE(exportWindow.minimizable);
    EXPECT_EQ(exportWindow.width, 1000);
    EXPECT_EQ(host.storage.at("videoPath"), "/v/talk.mp4");
    EXPECT_EQ(Json::parse(host.storage.at("clips")).size(), 1u);
    EXPECT_EQ(waits.back(), std::chrono::milliseconds(500));
    EXPECT_EQ(host.shownWindows, std::vector<std::string>{"win_export"});

    runTask(store.appMenuClick("settings"));
    EXPECT_EQ(host.createdWindows[1].label, "win_settings");
    EXPECT_TRUE(host.createdWindows[1].alwaysOnTop);
    // The settings window sets no width, so the fake host's default of 800 is used.
    EXPECT_EQ(host.createdWindows[1].width, 800) << "the host's default size";

    // A second request while the window is open changes nothing else.
    runTask(store.appMenuClick("settings"));
    EXPECT_EQ(host.createdWindows.size(), 2u);
    EXPECT_EQ(host.shownWindows.size(), 2u);
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(DocumentActionsTest, MenuIds_DispatchAndUnknownIdsDoNothing)
{
    withVideoAndLines();
    // An empty id and an unknown id each produce no message and open no URL.
    runTask(store.appMenuClick(""));
    runTask(store.appMenuClick("no_such_id"));
    EXPECT_TRUE(host.messages.empty() && host.openedUrls.empty());
    runTask(store.appMenuClick("about"));
    EXPECT_EQ(host.messages.back().text, "Version 1.0.0");
    EXPECT_EQ(host.messages.back().title, "");
    EXPECT_EQ(host.messages.back().kind, MessageKind::Plain);
    runTask(store.appMenuClick("doc"));
    // Only the last seven characters are compared, so the test does not depend on the rest of the
    // URL.
    EXPECT_EQ(host.openedUrls.back().substr(host.openedUrls.back().size() - 7), "/guides");
    store.onClickRowOutline(0, false);
    // With row 0 selected, mark_start waits for the end mark; clear_all then returns the editor to
    // READY.
    runTask(store.appMenuClick("mark_start"));
    EXPECT_EQ(store.state().mode, EditorMode::PENDING_END_MARK);
    runTask(store.appMenuClick("clear_all"));
    EXPECT_EQ(store.state().mode, EditorMode::READY);
}
