#include "core/main_window_controller.h"

#include <gtest/gtest.h>

#include "core/derived_state.h"
#include "formats/json_text.h"
#include "tests/support/error_text.h"
#include "tests/support/fake_host_services.h"
#include "tests/support/recorders.h"
#include "tests/support/run_task.h"

using namespace vantelo::core;
using vantelo::testing::FakeHostServices;
using vantelo::testing::runTask;

namespace {

using vantelo::testing::RecordingChannel;

class MainWindowControllerTest : public ::testing::Test {
protected:
    FakeHostServices host;
    RecordingChannel channel;
    // The three settings are the passphrase, the clock and the wait. A clock answering one
    // constant gives each clip made here the same id, which the tests use as a literal.
    MainWindowController controller{host,
        {"", [] { return std::int64_t{1700000000000}; },
            [](std::chrono::milliseconds) -> QCoro::Task<> { co_return; }}};

    MainWindowControllerTest()
    {
        // The channel is attached before the seeding apply, so that apply's patch is published
        // too; it is then cleared so each test sees only its own messages.
        controller.attach(&channel);
        // Eight default lines give the row actions something to select and the media tests an
        // index 3 inside the list.
        controller.store().apply(Update()
                                     .set(&EditorState::srtArray, std::vector<vantelo::formats::SubtitleLine>(8))
                                     .set(&EditorState::mode, EditorMode::READY));
        channel.sent.clear();
    }

    // runTask drives the action to completion, so each call is finished before the next line; an
    // action's exception reaches the test unchanged.
    Json call(const std::string& name, const Json& args = Json::object())
    {
        return runTask(controller.dispatch(name, args));
    }

    // The text of the exception the call throws, which is what the page is refused with.
    std::string refusal(const std::string& name, const Json& args)
    {
        return vantelo::testing::errorTextOf([&] { call(name, args); });
    }
};

} // namespace

TEST_F(MainWindowControllerTest, Start_BroadcastsTheClipListOnce)
{
    // start's broadcast goes to the host's events, not the channel, because it reaches every
    // window.
    controller.start();
    ASSERT_EQ(host.events.size(), 1u);
    EXPECT_EQ(host.events[0].name, "update_clips");
    EXPECT_EQ(host.events[0].payload, (Json{{"clips", Json::array()}}));
}

TEST_F(MainWindowControllerTest, Actions_TakeNamedArgumentsAndPublishPatches)
{
    // A plain click on row 2, then a shift-click on row 5, selects rows 2 to 5.
    call("onClickRowOutline", {{"index", 2}});
    call("onClickRowOutline", {{"index", 5}, {"shift", true}});
    // The patch holds only the fields that changed plus the derived ones; the blank lines give a
    // duration of "0 sec".
    EXPECT_EQ(channel.sent.back().second,
        (Json{{"mode", "RANGE_SELECTED_NO_CLIP"}, {"endIndex", 5}, {"cursorIndex", 2}, {"durationText", "0 sec"},
            {"enabledCommands", enabledCommands(controller.store().state())}}));
    // createClip answers null; its effect is seen only in the state.
    EXPECT_EQ(call("createClip"), Json());
    const Json clips = controller.state()["clips"];
    ASSERT_EQ(clips.size(), 1u);
    // The id is the clock's answer as text.
    EXPECT_EQ(clips[0]["id"], "1700000000000");
    // The clip list travels as ids; the controller resolves the shared record.
    call("onClickClip", {{"clipId", "1700000000000"}});
    EXPECT_EQ(controller.state()["mode"], "CLIP_SELECTED");
    call("changeSortClip", {{"order", "DURATION_DESC"}});
    EXPECT_EQ(controller.state()["sortClip"], "DURATION_DESC");
}

// createClip and the title save change clips, so there are two broadcasts. The row clicks and
// clear send none.
TEST_F(MainWindowControllerTest, ClipChanges_AreBroadcastWithTheWholeList)
{
    call("onClickRowOutline", {{"index", 1}});
    call("onClickRowOutline", {{"index", 3}, {"shift", true}});
    call("createClip");
    call("saveEditTitleClip", {{"title", "Named"}, {"index", 0}});
    call("clear");
    ASSERT_EQ(host.events.size(), 2u) << "one broadcast per change of clips, none for other fields";
    EXPECT_EQ(host.events[1].payload["clips"][0]["title"], "Named");
    // The last message is clear's patch. The one before it is the title save's, which names only
    // the changed element as "clips[0]", not the whole list.
    EXPECT_EQ(channel.sent[channel.sent.size() - 2].second.begin().key(), "clips[0]");
}

TEST_F(MainWindowControllerTest, DerivedTexts_AreInTheStateAndFollowTheirInputs)
{
    // With no selection the duration shows as "--", and with no clips clipTexts is an empty
    // object.
    EXPECT_EQ(controller.state()["durationText"], "--");
    EXPECT_EQ(controller.state()["clipTexts"], Json::object());
    call("onClickRowOutline", {{"index", 1}});
    call("onClickRowOutline", {{"index", 3}, {"shift", true}});
    call("createClip");
    const Json& patch = channel.sent.back().second;
    // Rows 1 to 3 (zero-based) show as the range "[2-4]".
    EXPECT_EQ(patch["clipTexts"], (Json{{"1700000000000", {{"range", "[2-4]"}, {"duration", "--"}}}}));
    EXPECT_EQ(patch["durationText"], "--") << "the selection is reset";
    call("setVisibleOutlineIndex", {{"index", 2}});
    // Only the changed field travels, because none of the derived texts depends on it.
    EXPECT_EQ(channel.sent.back().second, (Json{{"visibleStartIndex", 2}}));
}

TEST_F(MainWindowControllerTest, StateText_IsTheStateTreeAsText)
{
    std::vector<vantelo::formats::SubtitleLine> lines(3);
    // The text has a quote, a newline, a tab, an accented letter and a lone 0xFF byte, which is
    // not valid UTF-8, so the two writers must agree on escaping and repair.
    lines[0] = {"1", "00:00:01,000", 1, "00:00:02,500", 2.5, "Say \"hi\"\n\tté\xff"};
    // 0.1 + 0.2 is not exactly 0.3 as a double, so number formatting must match too.
    lines[2].startSeconds = 0.1 + 0.2;
    controller.store().apply(Update()
                                 .set(&EditorState::srtArray, lines)
                                 .set(&EditorState::inputVideoPath, std::string("/v/\u202etalk.mp4")));
    call("onClickRowOutline", {{"index", 0}});
    call("onClickRowOutline", {{"index", 2}, {"shift", true}});
    call("createClip");
    call("saveEditTitleClip", {{"title", "Named"}, {"index", 0}});
    call("onClickRowOutline", {{"index", 1}});
    EXPECT_EQ(controller.stateText(), vantelo::formats::jsonText(controller.state()));
}

TEST_F(MainWindowControllerTest, OsType_IsTheHostsAnswer)
{
    // The answer comes from the fake host, not the machine running the test.
    EXPECT_EQ(call("osType"), "Linux");
}

TEST_F(MainWindowControllerTest, ViewEffects_TravelAsEvents)
{
    // A row click first pauses the line player, before any state patch.
    call("onClickRowOutline", {{"index", 4}});
    EXPECT_EQ(channel.sent.front().first, "pauseLinePlayer");
    call("handleSpace");
    // Space on the selected row 4 asks the view to click that row's play button.
    EXPECT_EQ(channel.sent.back(), (std::pair<std::string, Json>{"activatePlayButton", {{"index", 4}}}));
}

TEST_F(MainWindowControllerTest, BadCalls_AreRefusedWithTheirReason)
{
    // The four refusals are an unknown action, a string where an index number is needed, an order
    // outside the enum, and a clip id that no clip has.
    EXPECT_EQ(refusal("foo", {}), "command foo not found");
    EXPECT_EQ(refusal("onClickRowOutline", {{"index", "2"}}), "invalid args `index` for command `onClickRowOutline`");
    EXPECT_EQ(refusal("changeSortClip", {{"order", "SIDEWAYS"}}), "invalid args `order` for command `changeSortClip`");
    EXPECT_EQ(refusal("onClickClip", {{"clipId", "404"}}), "no clip with that id for command `onClickClip`");
}

namespace {

/** A controller whose lines come from a video, with one clip of lines 2 to 4 selected. */
class MediaActionsTest : public MainWindowControllerTest {
protected:
    MediaActionsTest()
    {
        // Setting a video path lets the preview and transcription actions run tools against it.
        controller.store().apply(Update().set(&EditorState::inputVideoPath, std::string("/v/talk.mp4")));
        call("onClickRowOutline", {{"index", 2}});
        call("onClickRowOutline", {{"index", 4}, {"shift", true}});
        call("createClip");
        // The clip is selected by the id the fixed clock gave it.
        call("onClickClip", {{"clipId", "1700000000000"}});
        channel.sent.clear();
    }

    /** A video waiting for subtitles, a stored key, and curl answering with these lines. */
    void transcriptionAnswers(const std::string& key, std::vector<std::string> reply)
    {
        // A stored key and EMPTY_VIDEO_LOADED mode are the conditions the transcribe tests set up
        // by hand.
        controller.store().apply(Update()
                                     .set(&EditorState::appConfig, Json{{"openAIKey", key}})
                                     .set(&EditorState::mode, EditorMode::EMPTY_VIDEO_LOADED));
        // Every tool run succeeds with exit 0 and no output, except the one named
        // "curl_transcription", which prints the given lines.
        host.onRun = [reply](const FakeHostServices::Run& run) {
            vantelo::services::RunResult result{0, std::nullopt, {}, {}};
            if (run.name == "curl_transcription")
                result.stdoutLines = reply;
            return result;
        };
        channel.sent.clear();
    }

    // The event names of everything but state patches. A payload's busy flag is appended, so
    // {"busy": true} on lineBusy reads "lineBusytrue".
    std::vector<std::string> effects() const
    {
        std::vector<std::string> names;
        for (const auto& [name, payload] : channel.sent)
            if (name != "state")
                names.push_back(name + (payload.contains("busy") ? payload["busy"].dump() : ""));
        return names;
    }
};

} // namespace

/** The cache name a tool's partial output gets once it has finished. */
std::string finishedName(std::string partial)
{
    // Replaces the last ".part." (six characters) with ".", so "talk_3.part.mp3" becomes
    // "talk_3.mp3".
    return partial.replace(partial.rfind(".part."), 6, ".");
}

TEST_F(MediaActionsTest, PreviewLine_MakesTheAudioOnceThenPlaysItAtOnce)
{
    // The first preview runs one tool, which writes to a ".part" name; the row is busy around the
    // run, and the player gets the finished name's media address.
    EXPECT_EQ(call("previewLine", {{"index", 3}}), true);
    ASSERT_EQ(host.runs.size(), 1u);
    EXPECT_EQ(effects(), (std::vector<std::string>{"lineBusytrue", "lineBusyfalse"}));
    const std::string written = host.runs[0].args.back();
    EXPECT_TRUE(written.ends_with("_3.part.mp3")) << written;
    EXPECT_EQ(controller.state()["inputAudioSrc"], host.toMediaUrl(finishedName(written)));

    channel.sent.clear();
    // The second preview of the same line finds the cached file.
    EXPECT_EQ(call("previewLine", {{"index", 3}}), true);
    EXPECT_EQ(host.runs.size(), 1u) << "a cached line plays without a tool run";
    EXPECT_TRUE(effects().empty()) << "and without a busy state";
}

TEST_F(MediaActionsTest, PreviewLine_FailureIsQuietAndEndsTheBusyState)
{
    // Every tool run now fails with exit 1 and an error line.
    host.onRun = [](const auto&) { return vantelo::services::RunResult{1, std::nullopt, {}, {"bad input"}}; };
    EXPECT_EQ(call("previewLine", {{"index", 3}}), false);
    // Index 99 lies past the eight lines; it answers false without a tool run or a busy state, so
    // only the first call's busy pair is recorded.
    EXPECT_EQ(call("previewLine", {{"index", 99}}), false);
    EXPECT_EQ(effects(), (std::vector<std::string>{"lineBusytrue", "lineBusyfalse"}));
    // No message box is shown for either failure.
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(MediaActionsTest, ClipPreviews_AnswerTheMediaAddressOfTheCachedAudioOrVideo)
{
    // The audio and the video preview each make one tool run whose output is named after the clip
    // id, with ".part.mp3" and ".part.mp4" respectively.
    const Json audio = call("prepareClipPreview");
    const Json video = call("prepareClipVideoPreview");
    ASSERT_EQ(host.runs.size(), 2u);
    EXPECT_EQ(audio, host.toMediaUrl(finishedName(host.runs[0].args.back())));
    EXPECT_TRUE(host.runs[0].args.back().ends_with("_clip_1700000000000.part.mp3"));
    EXPECT_TRUE(host.runs[1].args.back().ends_with("_clip_1700000000000.part.mp4"));
    EXPECT_EQ(host.runs[1].name, "../bin/./ffmpeg");
    // Each preparation tells the view once that it is preparing.
    EXPECT_EQ(effects(), (std::vector<std::string>{"previewPreparing", "previewPreparing"}));
}

TEST_F(MediaActionsTest, Transcribe_LoadsTheSubtitlesAfterTellingTheViewOfTheUpload)
{
    controller.store().apply(Update()
                                 .set(&EditorState::appConfig, Json{{"openAIKey", "sk-test"}})
                                 .set(&EditorState::mode, EditorMode::EMPTY_VIDEO_LOADED));
    // The curl run answers with two SRT cues.
    host.onRun = [](const FakeHostServices::Run& run) {
        vantelo::services::RunResult result{0, std::nullopt, {}, {}};
        if (run.name == "curl_transcription")
            result.stdoutLines
                = {"1", "00:00:01,000 --> 00:00:02,000", "Hello", "", "2", "00:00:02,000 --> 00:00:03,000", "World"};
        return result;
    };
    channel.sent.clear();
    // There are two tool runs; the curl run comes second.
    EXPECT_EQ(call("transcribe", {{"lang", "fr"}}), true);
    ASSERT_EQ(host.runs.size(), 2u);
    // The key reaches curl as an Authorization header on its standard input, not among its
    // arguments.
    EXPECT_EQ(host.runs[1].input, "Authorization: Bearer sk-test\n");
    EXPECT_NE(
        std::find(host.runs[1].args.begin(), host.runs[1].args.end(), "language=\"fr\""), host.runs[1].args.end());
    EXPECT_EQ(effects(), std::vector<std::string>{"transcribePhase"});
    // After the cues are loaded, mode goes from EMPTY_VIDEO_LOADED to READY with two lines.
    EXPECT_EQ(controller.state()["mode"], "READY");
    EXPECT_EQ(controller.state()["srtArray"].size(), 2u);
}

TEST_F(MediaActionsTest, Transcribe_RejectedKeyShowsTheErrorBoxAndChangesNothing)
{
    controller.store().apply(Update()
                                 .set(&EditorState::appConfig, Json{{"openAIKey", "sk-bad"}})
                                 .set(&EditorState::mode, EditorMode::EMPTY_VIDEO_LOADED));
    host.onRun = [](const FakeHostServices::Run& run) {
        vantelo::services::RunResult result{0, std::nullopt, {}, {}};
        if (run.name == "curl_transcription")
            result.stdoutLines = {R"({"error": {"message": "Incorrect API key provided"}})"};
        return result;
    };
    EXPECT_EQ(call("transcribe", {{"lang", "en"}}), false);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].title, "Error");
    // The box shows the service's own message after "Error: ".
    EXPECT_EQ(host.messages[0].text, "Error: Incorrect API key provided");
    // A failed transcription leaves the mode as it was.
    EXPECT_EQ(controller.state()["mode"], "EMPTY_VIDEO_LOADED");
}

TEST_F(MainWindowControllerTest, RequestAutoTranscribe_OpensTheDialogOnlyWithAStoredKey)
{
    // This runs on the base fixture, where no key is stored.
    call("requestAutoTranscribe");
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(
        host.messages[0].text, "The OpenAI key is not set. Please go to Settings and enter your API key to continue.");
    EXPECT_EQ(host.messages[0].title, "Error");
    EXPECT_EQ(controller.state()["isModalTranscribeOpen"], false);

    // Without a password store to read it from, the box says so rather than asking for a key.
    host.credentialStoreFailure = "credential store: Failed to execute child process \"dbus-launch\"";
    call("requestAutoTranscribe");
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_TRUE(host.messages[1].text.starts_with("Vantelo cannot reach this desktop's password store"));
    host.credentialStoreFailure.reset();

    // With a key stored under this name, no further message appears and the dialog opens.
    host.secrets["Vantelo/openAIKey"] = "sk-test";
    call("requestAutoTranscribe");
    EXPECT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(controller.state()["isModalTranscribeOpen"], true);
}
