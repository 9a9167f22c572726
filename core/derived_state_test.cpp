/*
 * Checks the derived texts and command flags against hand-built states: footer durations per mode,
 * one-based clip row texts, which derived keys a patch gains from the keys it names, and the
 * commands each mode enables. Two helpers build subtitle lines from start and end seconds and
 * clips from an index range and a duration. Each table row sets up one state and compares one
 * result, naming the mode or patch on failure.
 */
#include "core/derived_state.h"

#include <gtest/gtest.h>

using namespace vantelo::core;
using vantelo::formats::SubtitleLine;

namespace {

// Only the two times are set; every other field of each line keeps its default.
std::vector<SubtitleLine> linesAtSeconds(std::initializer_list<std::pair<double, double>> times)
{
    std::vector<SubtitleLine> lines;
    for (const auto& [start, end] : times) {
        SubtitleLine line;
        line.startSeconds = start;
        line.endSeconds = end;
        lines.push_back(line);
    }
    return lines;
}

// The duration is read in milliseconds by the texts: the cases below expect 65000 to show as "1
// min 5 sec".
ClipRef clipOf(std::string id, long long first, long long last, double duration)
{
    auto clip = std::make_shared<vantelo::formats::Clip>();
    clip->id = std::move(id);
    clip->startIndex = first;
    clip->endIndex = last;
    clip->duration = duration;
    return clip;
}

} // namespace

TEST(DerivedStateTest, FooterDuration_FollowsTheModesRule)
{
    EditorState state;
    state.srtArray = linesAtSeconds({{1, 2}, {2, 4.5}, {10, 75}});
    state.selectedClip = clipOf("c", 0, 1, 3725000);
    struct Case {
        EditorMode mode;
        Index start, end;
        std::string text;
    };
    const std::vector<Case> cases{
        {EditorMode::RANGE_SELECTED_NO_CLIP, 0, 2, "1 min 14 sec"},
        {EditorMode::PENDING_END_SELECT, 2, {}, "1 min 5 sec"},
        {EditorMode::CLIP_SELECTED, 0, 1, "1 hr 2 min 5 sec"},
        {EditorMode::CLIP_EDITING, 0, 2, "--"},
        {EditorMode::PENDING_END_MARK, 1, {}, "--"},
        {EditorMode::READY, {}, {}, "--"},
        // Indices outside the list never reach a line.
        {EditorMode::RANGE_SELECTED_NO_CLIP, 0, 9, "--"},
        {EditorMode::PENDING_END_SELECT, -1, {}, "--"},
    };
    for (const Case& c : cases) {
        state.mode = c.mode;
        state.startIndex = c.start;
        state.endIndex = c.end;
        EXPECT_EQ(footerDurationText(state), c.text) << toText(c.mode);
    }
    // A clip mode with no clip gives the dashes rather than reading through a null clip.
    state.mode = EditorMode::CLIP_SELECTED;
    state.selectedClip = nullptr;
    EXPECT_EQ(footerDurationText(state), "--");
}

TEST(DerivedStateTest, ClipRows_AreOneBasedWithDashesForNoDuration)
{
    // Indices 2..6 print as [3-7]; 65000 becomes "1 min 5 sec", and zero and negative durations
    // both give "--".
    const Json texts = clipRowTexts({clipOf("a", 2, 6, 65000), clipOf("b", 0, 1, 0), clipOf("c", 3, 4, -5)});
    EXPECT_EQ(texts,
        (Json{{"a", {{"range", "[3-7]"}, {"duration", "1 min 5 sec"}}}, {"b", {{"range", "[1-2]"}, {"duration", "--"}}},
            {"c", {{"range", "[4-5]"}, {"duration", "--"}}}}));
}

TEST(DerivedStateTest, Patch_GainsOnlyTheTextsWhoseInputsItNames)
{
    EditorState state;
    struct Case {
        const char* patch;
        bool duration, clips, commands;
    };
    // An element key counts as its field: "srtArray[4]" refreshes only the duration and "clips[0]"
    // the clip texts and commands. Keys naming no input, unknown ones included, add nothing.
    const std::vector<Case> cases{
        {R"({"mode": "READY"})", true, false, true},
        {R"({"srtArray[4]": null})", true, false, false},
        {R"({"selectedClip": null})", true, false, true},
        {R"({"clips[0]": null})", false, true, true},
        {R"({"clips": [], "endIndex": 2})", true, true, true},
        {R"({"savingProject": true})", false, false, true},
        {R"({"visibleStartIndex": 3, "clipsShown": true, "modeless": 1})", false, false, false},
    };
    for (const Case& c : cases) {
        Json patch = Json::parse(c.patch);
        // The state is default-built; only which keys appear is checked, not their values.
        addDerivedState(state, patch);
        EXPECT_EQ(patch.contains("durationText"), c.duration) << c.patch;
        EXPECT_EQ(patch.contains("clipTexts"), c.clips) << c.patch;
        EXPECT_EQ(patch.contains("enabledCommands"), c.commands) << c.patch;
    }
}

namespace {

/** The commands enabled in a state, in the order of the toolbar. */
std::string enabledIn(const EditorState& state)
{
    std::string names;
    // Names are joined with single spaces in the order the returned Json yields its items, so each
    // expected string fixes that order as well.
    const Json commands = enabledCommands(state);
    for (const auto& [name, enabled] : commands.items())
        if (enabled.get<bool>())
            names += (names.empty() ? "" : " ") + name;
    return names;
}

} // namespace

TEST(DerivedStateTest, EnabledCommands_FollowTheToolbarsRules)
{
    struct Case {
        EditorMode mode;
        bool history, redo, clips, selected, exportingSelected, saving;
        std::string enabled;
    };
    using enum EditorMode;
    // EMPTY allows only new, open and settings; a loaded video adds save and video_play, and a
    // save in progress takes save away again. Undo and redo follow their stacks being non-empty.
    const std::vector<Case> cases{
        {EMPTY, false, false, false, false, false, false, "new open settings"},
        {EMPTY_VIDEO_LOADED, false, false, false, false, false, false, "new open save settings video_play"},
        {EMPTY_VIDEO_LOADED, false, false, false, false, false, true, "new open settings video_play"},
        {READY, true, true, false, false, false, false, "new open save undo redo settings video_play"},
        {PENDING_END_SELECT, false, false, false, false, false, false,
            "new open save mark_start settings clear clear_all video_play"},
        {PENDING_END_MARK, false, false, false, false, false, false,
            "new open save mark_end settings clear clear_all video_play"},
        {RANGE_SELECTED_NO_CLIP, false, false, true, false, false, false,
            "new open save clip export save_srt settings clear clear_all video_play"},
        {CLIP_SELECTED, false, false, true, true, false, false,
            "new open save clip_preview clip_preview_video clip_edit clip_delete export save_srt settings clear "
            "clear_all video_play"},
        // The clip being exported cannot be deleted, but its selection can still be edited.
        {CLIP_SELECTED, false, false, true, true, true, false,
            "new open save clip_preview clip_preview_video clip_edit export save_srt settings clear clear_all "
            "video_play"},
        {CLIP_EDITING, false, false, true, true, false, false,
            "new open save clip clip_edit clip_delete export save_srt settings clear clear_all video_play"},
    };
    for (const Case& c : cases) {
        // A fresh state per case, so nothing set for one row carries into the next.
        EditorState state;
        state.mode = c.mode;
        if (c.history)
            state.historyActionStack.push_back({HistoryAction::CREATE_CLIP, clipOf("h", 0, 1, 1)});
        if (c.redo)
            state.redoStack.push_back({HistoryAction::DELETE_CLIP, clipOf("r", 0, 1, 1)});
        if (c.clips)
            state.clips.push_back(clipOf("c", 0, 1, 1));
        if (c.selected)
            state.selectedClip = clipOf("s", 0, 1, 1);
        // The export is matched by id: "s" is the selected clip's id, which is what removes
        // clip_delete in the ninth case.
        if (c.exportingSelected)
            state.exportingClipId = "s";
        state.savingProject = c.saving;
        EXPECT_EQ(enabledIn(state), c.enabled) << toText(c.mode);
    }
}
