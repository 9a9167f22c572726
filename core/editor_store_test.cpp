/*
 * Drives the editor store through its key, click, clip and history actions with a fake host and
 * recording view effects, then checks the selection, the clips and the JSON patches each action
 * publishes. The fixture starts with twenty timed lines in READY and records every later patch.
 * given() sets a selection and clears those patches, so only the action under test is counted.
 * Time is a plain counter that makeClipOf advances after each clip, which makes clip ids
 * predictable. The injected wait finishes at once, so coroutine actions complete inside runTask.
 */
#include "core/editor_store.h"

#include <gtest/gtest.h>

#include "tests/support/fake_host_services.h"
#include "tests/support/recorders.h"
#include "tests/support/run_task.h"

using namespace vantelo::core;
using vantelo::formats::Clip;
using vantelo::formats::SubtitleLine;
using vantelo::testing::FakeHostServices;
using vantelo::testing::runTask;

namespace {

// Short name so the selection tables read as rows; a missing index prints as null in failure
// messages.
constexpr auto N = std::nullopt;

using vantelo::testing::RecordingEffects;

std::vector<SubtitleLine> linesOf(int count)
{
    std::vector<SubtitleLine> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back({std::to_string(i + 1), "", i * 2.0, "", i * 2.0 + 1.5, "line " + std::to_string(i)});
    return lines;
}

// The five values the selection tables compare; the defaulted equality lets EXPECT_EQ compare all
// of them at once.
struct Selection {
    EditorMode mode;
    Index start, end, cursor, mark;
    bool operator==(const Selection&) const = default;
};

// Prints e.g. "READY S=null E=null A=null M=null", with A for the cursor and M for the mark, so a
// failing case shows its whole selection.
std::ostream& operator<<(std::ostream& out, const Selection& s)
{
    const auto text = [](const Index& i) { return i ? std::to_string(*i) : std::string("null"); };
    return out << toText(s.mode) << " S=" << text(s.start) << " E=" << text(s.end) << " A=" << text(s.cursor)
               << " M=" << text(s.mark);
}

class EditorStoreTest : public ::testing::Test {
protected:
    FakeHostServices host;
    RecordingEffects effects;
    // The clock the store reads. makeClipOf bumps it by one per clip, so successive clips get ids
    // 1700000000000, 1700000000001 and so on.
    std::int64_t now = 1700000000000;
    // Empty passphrase, the counter above as clock, and a wait that completes at once so awaited
    // delays never hold up runTask.
    EditorStore store{
        host, effects, {"", [this] { return now; }, [](std::chrono::milliseconds) -> QCoro::Task<> { co_return; }}};
    // Every patch published after construction, in order.
    std::vector<Json> patches;

    EditorStoreTest()
    {
        // Applied before onPatch registers, so the starting lines and mode are not among the
        // recorded patches.
        store.apply(Update().set(&EditorState::srtArray, linesOf(20)).set(&EditorState::mode, EditorMode::READY));
        store.onPatch([this](const Json& patch) { patches.push_back(patch); });
    }

    // Sets the mode, all four indices and the selected clip in one update, whatever they were
    // before, then drops that update's own patch.
    void given(Selection s, ClipRef selected = nullptr)
    {
        store.apply(Update()
                        .set(&EditorState::mode, s.mode)
                        .set(&EditorState::startIndex, s.start)
                        .set(&EditorState::endIndex, s.end)
                        .set(&EditorState::cursorIndex, s.cursor)
                        .set(&EditorState::markStartIndex, s.mark)
                        .set(&EditorState::selectedClip, std::move(selected)));
        patches.clear();
    }

    Selection selection() const
    {
        const auto& s = store.state();
        return {s.mode, s.startIndex, s.endIndex, s.cursorIndex, s.markStartIndex};
    }

    // Selects lines first..last as a range anchored at first and runs createClip to completion;
    // createClip appends, so the new clip is the last one in the list.
    ClipRef makeClipOf(long long first, long long last)
    {
        given({EditorMode::RANGE_SELECTED_NO_CLIP, first, last, first, N});
        runTask(store.createClip());
        // Without this step, two clips made in a row would fall in the same millisecond of the
        // counter clock.
        ++now;
        return store.state().clips.back();
    }

    std::vector<std::string> clipIds() const
    {
        std::vector<std::string> ids;
        for (const auto& clip : store.state().clips)
            ids.push_back(clip->id);
        return ids;
    }

    // Top-level keys of a patch in iteration order; callers either sort them or compare the order
    // as published.
    static std::vector<std::string> keysOf(const Json& patch)
    {
        std::vector<std::string> keys;
        for (const auto& [key, value] : patch.items())
            keys.push_back(key);
        return keys;
    }
};

using M = EditorMode;

} // namespace

// Each case starts from a selection with a selected clip, clicks one row with or without Shift,
// and expects the new selection. In a range the cursor is the anchor, so a Shift click spans from
// anchor to clicked row: from 3..7 anchored at 3, Shift on 1 gives 1..3. Shift on the anchor
// itself falls back to a pending line. In the EMPTY modes clicks change nothing.
TEST_F(EditorStoreTest, RowClick_FollowsTheModeAndShiftTable)
{
    struct Case {
        Selection before;
        long long row;
        bool shift;
        Selection after;
    };
    // For a pending line, Shift on another row closes the range in either order (5 then 2 gives
    // 2..5 with cursor 5), and Shift on the same row changes nothing. In PENDING_END_MARK the
    // click only moves the line while mark 9 stays.
    const std::vector<Case> cases{
        {{M::READY, N, N, N, N}, 5, false, {M::PENDING_END_SELECT, 5, N, 5, N}},
        {{M::READY, N, N, N, N}, 5, true, {M::PENDING_END_SELECT, 5, N, 5, N}},
        {{M::PENDING_END_SELECT, 5, N, 5, N}, 8, false, {M::PENDING_END_SELECT, 8, N, 8, N}},
        {{M::PENDING_END_SELECT, 5, N, 5, N}, 8, true, {M::RANGE_SELECTED_NO_CLIP, 5, 8, 5, N}},
        {{M::PENDING_END_SELECT, 5, N, 5, N}, 2, true, {M::RANGE_SELECTED_NO_CLIP, 2, 5, 5, N}},
        {{M::PENDING_END_SELECT, 5, N, 5, N}, 5, true, {M::PENDING_END_SELECT, 5, N, 5, N}},
        {{M::PENDING_END_MARK, 5, N, 5, 9}, 7, true, {M::PENDING_END_MARK, 7, N, 7, 9}},
        {{M::PENDING_END_MARK, 5, N, 5, 9}, 7, false, {M::PENDING_END_MARK, 7, N, 7, 9}},
        {{M::RANGE_SELECTED_NO_CLIP, 3, 7, 3, N}, 9, false, {M::PENDING_END_SELECT, 9, N, 9, N}},
        // Range 3..7 anchored at 3.
        {{M::RANGE_SELECTED_NO_CLIP, 3, 7, 3, N}, 9, true, {M::RANGE_SELECTED_NO_CLIP, 3, 9, 3, N}},
        {{M::RANGE_SELECTED_NO_CLIP, 3, 7, 3, N}, 5, true, {M::RANGE_SELECTED_NO_CLIP, 3, 5, 3, N}},
        {{M::RANGE_SELECTED_NO_CLIP, 3, 7, 3, N}, 1, true, {M::RANGE_SELECTED_NO_CLIP, 1, 3, 3, N}},
        {{M::RANGE_SELECTED_NO_CLIP, 3, 7, 3, N}, 3, true, {M::PENDING_END_SELECT, 3, N, 3, N}},
        {{M::RANGE_SELECTED_NO_CLIP, 3, 7, 3, N}, 7, true, {M::RANGE_SELECTED_NO_CLIP, 3, 7, 3, N}},
        // Range 3..7 anchored at 7.
        {{M::RANGE_SELECTED_NO_CLIP, 3, 7, 7, N}, 9, true, {M::RANGE_SELECTED_NO_CLIP, 7, 9, 7, N}},
        {{M::RANGE_SELECTED_NO_CLIP, 3, 7, 7, N}, 5, true, {M::RANGE_SELECTED_NO_CLIP, 5, 7, 7, N}},
        {{M::RANGE_SELECTED_NO_CLIP, 3, 7, 7, N}, 1, true, {M::RANGE_SELECTED_NO_CLIP, 1, 7, 7, N}},
        {{M::RANGE_SELECTED_NO_CLIP, 3, 7, 7, N}, 7, true, {M::PENDING_END_SELECT, 7, N, 7, N}},
        {{M::RANGE_SELECTED_NO_CLIP, 3, 7, 7, N}, 3, true, {M::RANGE_SELECTED_NO_CLIP, 3, 7, 7, N}},
        // A selected clip gives way to a pending line; its mark goes with it.
        {{M::CLIP_SELECTED, 3, 7, 0, 2}, 10, false, {M::PENDING_END_SELECT, 10, N, 10, N}},
        {{M::CLIP_SELECTED, 3, 7, 0, 2}, 10, true, {M::PENDING_END_SELECT, 10, N, 10, N}},
        {{M::CLIP_EDITING, 3, 7, 3, N}, 10, false, {M::PENDING_END_SELECT, 10, N, 10, N}},
        {{M::CLIP_EDITING, 3, 7, 3, N}, 9, true, {M::RANGE_SELECTED_NO_CLIP, 3, 9, 3, N}},
        {{M::CLIP_EDITING, 3, 7, 3, N}, 1, true, {M::RANGE_SELECTED_NO_CLIP, 1, 7, 7, N}},
        {{M::CLIP_EDITING, 3, 7, 3, N}, 3, true, {M::CLIP_EDITING, 3, 7, 3, N}},
        {{M::EMPTY, N, N, N, N}, 3, false, {M::EMPTY, N, N, N, N}},
        {{M::EMPTY_VIDEO_LOADED, N, N, N, N}, 3, true, {M::EMPTY_VIDEO_LOADED, N, N, N, N}},
    };
    // In CLIP_EDITING a Shift click keeps the end farther from the clicked row as anchor: from
    // 3..7, row 1 gives 1..7 anchored at 7, row 9 gives 3..9 anchored at 3, and row 3 changes
    // nothing.
    for (const auto& c : cases) {
        // Every case starts with a selected clip, so the unchanged cases also show the click
        // leaves selectedClip alone; clearing it would have been published.
        given(c.before, std::make_shared<Clip>());
        const int pausesBefore = effects.pauses;
        store.onClickRowOutline(c.row, c.shift);
        EXPECT_EQ(selection(), c.after) << c.before << " click " << c.row << (c.shift ? " with Shift" : "");
        EXPECT_EQ(effects.pauses, pausesBefore + 1) << "a row click always pauses the line player";
        // An Update publishes every field it names even when unchanged, so the store has to skip
        // the update when the click changes nothing. This check covers both directions.
        EXPECT_EQ(patches.empty(), c.before == c.after) << "a click that changes nothing publishes nothing";
    }
}

// A plain click on 10 leaves the clip and makes 10 the anchor, so the Shift click on 4 selects
// 4..10 with cursor 10.
TEST_F(EditorStoreTest, ClipSelectedThenClickAndShiftClick_SelectsWithAnchorOnTheClickedLine)
{
    given({M::CLIP_SELECTED, 3, 7, 3, N}, std::make_shared<Clip>());
    store.onClickRowOutline(10, false);
    store.onClickRowOutline(4, true);
    EXPECT_EQ(selection(), (Selection{M::RANGE_SELECTED_NO_CLIP, 4, 10, 10, N}));
    EXPECT_EQ(store.state().selectedClip, nullptr);
}

// Escape steps back one level. A pending line or pending mark goes to READY and loses its mark,
// and a range shrinks to its cursor line. READY and the two clip modes only drop the selected clip
// and keep the mark. The EMPTY modes keep everything.
TEST_F(EditorStoreTest, Escape_FollowsTheModeTable)
{
    const auto clip = std::make_shared<Clip>();
    struct Case {
        Selection before;
        Selection after;
        bool selectionCleared;
    };
    const std::vector<Case> cases{
        {{M::EMPTY, N, N, N, 4}, {M::EMPTY, N, N, N, 4}, false},
        {{M::EMPTY_VIDEO_LOADED, N, N, N, N}, {M::EMPTY_VIDEO_LOADED, N, N, N, N}, false},
        {{M::PENDING_END_SELECT, 5, N, 5, 2}, {M::READY, N, N, N, N}, false},
        {{M::PENDING_END_MARK, 5, N, 5, 2}, {M::READY, N, N, N, N}, false},
        {{M::RANGE_SELECTED_NO_CLIP, 3, 7, 7, N}, {M::PENDING_END_SELECT, 7, N, 7, N}, false},
        {{M::READY, N, N, N, 4}, {M::READY, N, N, N, 4}, true},
        {{M::CLIP_SELECTED, 3, 7, 1, 4}, {M::READY, N, N, N, 4}, true},
        {{M::CLIP_EDITING, 3, 7, 3, 4}, {M::READY, N, N, N, 4}, true},
    };
    for (const auto& c : cases) {
        given(c.before, clip);
        store.clear();
        EXPECT_EQ(selection(), c.after) << c.before;
        // The clip is set in every case, so false means it survived Escape.
        EXPECT_EQ(store.state().selectedClip == nullptr, c.selectionCleared) << c.before;
    }
}

// Unlike Escape, clearAll drops the mark, the range and the clip together; in EMPTY_VIDEO_LOADED
// it publishes nothing.
TEST_F(EditorStoreTest, ClearAll_ResetsTheSelectionOutsideTheDocumentlessModes)
{
    given({M::PENDING_END_MARK, 5, N, 5, 2}, std::make_shared<Clip>());
    store.clearAll();
    EXPECT_EQ(selection(), (Selection{M::READY, N, N, N, N}));
    EXPECT_EQ(store.state().selectedClip, nullptr);
    given({M::EMPTY_VIDEO_LOADED, N, N, N, N});
    store.clearAll();
    EXPECT_TRUE(patches.empty());
}

// Up and Down move one row, Left and Right move nine, clamped to rows 0..19: 12 left gives 3, 5
// left gives 0, 15 right gives 19. The mark rides along, and every key pauses the line player even
// when nothing moves.
TEST_F(EditorStoreTest, Arrows_StepWithinTheListBounds)
{
    struct Case {
        void (EditorStore::*key)();
        const char* name;
        Selection before;
        Selection after;
    };
    const std::vector<Case> cases{
        {&EditorStore::handleArrowUp, "up", {M::PENDING_END_SELECT, 4, N, 4, N}, {M::PENDING_END_SELECT, 3, N, 3, N}},
        {&EditorStore::handleArrowUp, "up", {M::PENDING_END_SELECT, 0, N, 0, N}, {M::PENDING_END_SELECT, 0, N, 0, N}},
        {&EditorStore::handleArrowDown, "down", {M::PENDING_END_MARK, 4, N, 4, 1}, {M::PENDING_END_MARK, 5, N, 5, 1}},
        {&EditorStore::handleArrowDown, "down", {M::PENDING_END_SELECT, 19, N, 19, N},
            {M::PENDING_END_SELECT, 19, N, 19, N}},
        {&EditorStore::handleArrowLeft, "left", {M::PENDING_END_SELECT, 5, N, 5, N},
            {M::PENDING_END_SELECT, 0, N, 0, N}},
        {&EditorStore::handleArrowLeft, "left", {M::PENDING_END_SELECT, 12, N, 12, N},
            {M::PENDING_END_SELECT, 3, N, 3, N}},
        {&EditorStore::handleArrowRight, "right", {M::PENDING_END_SELECT, 3, N, 3, N},
            {M::PENDING_END_SELECT, 12, N, 12, N}},
        {&EditorStore::handleArrowRight, "right", {M::PENDING_END_MARK, 15, N, 15, 2},
            {M::PENDING_END_MARK, 19, N, 19, 2}},
        // Arrow Down in READY starts at the first visible row; the others do nothing there.
        {&EditorStore::handleArrowDown, "down", {M::READY, N, N, N, N}, {M::PENDING_END_SELECT, 6, N, 6, N}},
        {&EditorStore::handleArrowUp, "up", {M::READY, N, N, N, N}, {M::READY, N, N, N, N}},
        {&EditorStore::handleArrowLeft, "left", {M::READY, N, N, N, N}, {M::READY, N, N, N, N}},
        {&EditorStore::handleArrowRight, "right", {M::READY, N, N, N, N}, {M::READY, N, N, N, N}},
        {&EditorStore::handleArrowDown, "down", {M::RANGE_SELECTED_NO_CLIP, 3, 7, 3, N},
            {M::RANGE_SELECTED_NO_CLIP, 3, 7, 3, N}},
    };
    // Row 6 becomes the first visible row, the row Arrow Down in READY starts from.
    store.setVisibleOutlineIndex(6);
    for (const auto& c : cases) {
        given(c.before);
        const int pausesBefore = effects.pauses;
        (store.*c.key)();
        EXPECT_EQ(selection(), c.after) << c.name << " from " << c.before;
        EXPECT_EQ(effects.pauses, pausesBefore + 1) << c.name;
    }
}

// With no lines there is no row to start from, so Arrow Down publishes nothing.
TEST_F(EditorStoreTest, ArrowDownInReady_WithNoLines_DoesNothing)
{
    store.apply(Update().set(&EditorState::srtArray, std::vector<SubtitleLine>()));
    given({M::READY, N, N, N, N});
    store.handleArrowDown();
    EXPECT_TRUE(patches.empty());
}

// "start" records the cursor line as the mark and enters PENDING_END_MARK. "end" closes a range
// between mark and cursor in either order, anchored at the lower line.
TEST_F(EditorStoreTest, Marks_CloseARangeFromEitherSide)
{
    struct Case {
        Selection before;
        const char* which;
        Selection after;
    };
    // The last four rows do nothing: "end" with the mark on the cursor line, "end" without a mark,
    // "start" in READY, and "end" in a range.
    const std::vector<Case> cases{
        {{M::PENDING_END_SELECT, 4, N, 4, N}, "start", {M::PENDING_END_MARK, 4, N, 4, 4}},
        {{M::PENDING_END_MARK, 6, N, 6, 4}, "start", {M::PENDING_END_MARK, 6, N, 6, 6}},
        {{M::PENDING_END_MARK, 2, N, 2, 6}, "end", {M::RANGE_SELECTED_NO_CLIP, 2, 6, 2, N}},
        {{M::PENDING_END_MARK, 6, N, 6, 2}, "end", {M::RANGE_SELECTED_NO_CLIP, 2, 6, 2, N}},
        {{M::PENDING_END_MARK, 6, N, 6, 6}, "end", {M::PENDING_END_MARK, 6, N, 6, 6}},
        {{M::PENDING_END_SELECT, 6, N, 6, N}, "end", {M::PENDING_END_SELECT, 6, N, 6, N}},
        {{M::READY, N, N, N, 3}, "start", {M::READY, N, N, N, 3}},
        {{M::RANGE_SELECTED_NO_CLIP, 3, 7, 3, 1}, "end", {M::RANGE_SELECTED_NO_CLIP, 3, 7, 3, 1}},
    };
    for (const auto& c : cases) {
        given(c.before);
        store.markLine(c.which);
        EXPECT_EQ(selection(), c.after) << c.which << " from " << c.before;
    }
}

TEST_F(EditorStoreTest, Mark_OutlivesSelectingAClipAndEscape)
{
    const ClipRef clip = makeClipOf(10, 12);
    given({M::PENDING_END_SELECT, 4, N, 4, N});
    store.markLine("start");
    store.onClickClip(clip);
    store.clear();
    store.onClickRowOutline(8, false);
    EXPECT_EQ(selection(), (Selection{M::PENDING_END_SELECT, 8, N, 8, 4}));
    store.markLine("end");
    EXPECT_EQ(selection(), (Selection{M::RANGE_SELECTED_NO_CLIP, 4, 8, 4, N}));
}

// Space plays the cursor line while a line is pending, does nothing in READY, and with a clip
// selected opens the preview modal as audio.
TEST_F(EditorStoreTest, Space_PreviewsAClipOrPlaysThePendingLine)
{
    given({M::PENDING_END_MARK, 7, N, 7, 2});
    store.handleSpace();
    EXPECT_EQ(effects.played, std::vector<long long>{7});

    given({M::READY, N, N, N, N});
    store.handleSpace();
    EXPECT_TRUE(patches.empty());

    given({M::CLIP_SELECTED, 3, 7, 3, N}, std::make_shared<Clip>());
    store.handleSpace();
    EXPECT_TRUE(store.state().isModalPreviewOpen);
    EXPECT_EQ(store.state().modalPreviewType, PreviewType::AUDIO);
}

TEST_F(EditorStoreTest, PreviewClip_WithoutASelectedClip_ChangesNothing)
{
    given({M::READY, N, N, N, N});
    store.previewClip(PreviewType::AUDIO);
    EXPECT_TRUE(patches.empty());
    EXPECT_FALSE(store.state().isModalPreviewOpen);
}

TEST_F(EditorStoreTest, EditClipThenCreate_ReportsTheClipExists)
{
    const ClipRef clip = makeClipOf(3, 7);
    given({M::CLIP_SELECTED, 3, 7, 0, 1}, clip);
    store.editClip();
    EXPECT_EQ(selection(), (Selection{M::CLIP_EDITING, 3, 7, 3, N}));
    EXPECT_EQ(store.state().selectedClip, nullptr);
    runTask(store.createClip());
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Clip for 4 - 8 already exists");
    // After the range changes, C adds a second clip beside the first.
    store.onClickRowOutline(9, true);
    runTask(store.createClip());
    EXPECT_EQ(store.state().clips.size(), 2u);
}

// The new clip is appended even under DURATION_DESC. Its id is the clock after makeClipOf advanced
// it, its text is its first line, and it spans 0 to 9.5 s for 9500 ms. The selection and mark are
// reset, and the new history entry shares the listed record.
TEST_F(EditorStoreTest, CreateClip_AppendsAClipAndResetsTheSelection)
{
    store.changeSortClip(SortOrder::DURATION_DESC);
    makeClipOf(5, 9);
    given({M::RANGE_SELECTED_NO_CLIP, 0, 4, 0, 3});
    runTask(store.createClip());
    const auto& state = store.state();
    ASSERT_EQ(state.clips.size(), 2u);
    const Clip& clip = *state.clips.back();
    EXPECT_EQ(clip, (Clip{"1700000000001", "line 0", 0, 4, 0, 9.5, 9500, std::nullopt}));
    EXPECT_EQ(selection(), (Selection{M::READY, N, N, N, N}));
    EXPECT_EQ(state.historyActionStack.size(), 2u);
    EXPECT_EQ(state.historyActionStack.back().data, state.clips.back());
    // One patch names the clips, both history stacks and the whole selection, in this order.
    EXPECT_EQ(keysOf(patches.back()),
        (std::vector<std::string>{"clips", "historyActionStack", "redoStack", "mode", "startIndex", "endIndex",
            "cursorIndex", "markStartIndex", "selectedClip"}));
}

// The duplicate shows one info message titled "Clip Exists", publishes nothing and keeps one clip.
TEST_F(EditorStoreTest, CreateClipTwice_ShowsClipExistsAndChangesNothing)
{
    makeClipOf(0, 4);
    given({M::RANGE_SELECTED_NO_CLIP, 0, 4, 0, N});
    runTask(store.createClip());
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Clip for 1 - 5 already exists");
    EXPECT_EQ(host.messages[0].title, "Clip Exists");
    EXPECT_EQ(host.messages[0].kind, vantelo::services::MessageKind::Info);
    EXPECT_TRUE(patches.empty());
    EXPECT_EQ(store.state().clips.size(), 1u);
}

// Outside RANGE_SELECTED_NO_CLIP, createClip does nothing. Two clips made without advancing the
// clock still get different ids, the second one a millisecond later.
TEST_F(EditorStoreTest, CreateClip_OutsideARangeOrInTheSameMillisecond)
{
    given({M::PENDING_END_SELECT, 2, N, 2, N});
    runTask(store.createClip());
    EXPECT_TRUE(patches.empty());

    given({M::RANGE_SELECTED_NO_CLIP, 0, 1, 0, N});
    runTask(store.createClip());
    given({M::RANGE_SELECTED_NO_CLIP, 0, 2, 0, N});
    runTask(store.createClip());
    EXPECT_EQ(clipIds(), (std::vector<std::string>{"1700000000000", "1700000000001"}));
}

// The duration is (12.345 - 10.2) * 1000 in double arithmetic, 2145.0000000000014, kept without
// rounding.
TEST_F(EditorStoreTest, DurationOfAClip_IsComputedUnrounded)
{
    std::vector<SubtitleLine> lines = linesOf(3);
    lines[0].startSeconds = 10.2;
    lines[1].endSeconds = 12.345;
    store.apply(Update().set(&EditorState::srtArray, lines));
    makeClipOf(0, 1);
    EXPECT_EQ(store.state().clips[0]->duration, 2145.0000000000014);
}

// Six creations allow only five undos; the first clip stays and a sixth undo publishes nothing.
TEST_F(EditorStoreTest, History_AfterSixCreations_AllowsFiveUndos)
{
    for (int i = 0; i < 6; ++i)
        makeClipOf(i, i + 1);
    for (int i = 0; i < 5; ++i)
        store.undo();
    EXPECT_EQ(store.state().clips.size(), 1u);
    patches.clear();
    store.undo();
    EXPECT_TRUE(patches.empty());
}

// Undo removes ids[4], ids[3] and ids[2] in that order. Redo restores ids[2] and then ids[3], and
// a third redo publishes nothing, so ids[4] is gone from the redo stack.
TEST_F(EditorStoreTest, Redo_AfterThreeUndos_BringsBackTheLastTwoMostRecentFirst)
{
    std::vector<std::string> ids;
    for (int i = 0; i < 5; ++i)
        ids.push_back(makeClipOf(i, i + 1)->id);
    store.undo();
    store.undo();
    store.undo();
    EXPECT_EQ(clipIds(), (std::vector<std::string>{ids[0], ids[1]}));
    store.redo();
    EXPECT_EQ(clipIds().back(), ids[2]);
    store.redo();
    EXPECT_EQ(clipIds().back(), ids[3]);
    patches.clear();
    store.redo();
    EXPECT_TRUE(patches.empty()) << "the newest undone creation can no longer be redone";
}

// Renaming and re-sorting keep the undone creation redoable; deleting a clip empties the redo
// stack.
TEST_F(EditorStoreTest, CreationOrDeletion_EmptiesRedo_RenamingAndSortingDoNot)
{
    const ClipRef first = makeClipOf(0, 1);
    makeClipOf(2, 3);
    store.undo();
    store.saveEditTitleClip("named", 0);
    store.changeSortClip(SortOrder::START_END_DESC);
    EXPECT_EQ(store.state().redoStack.size(), 1u);
    store.deleteClip(first);
    EXPECT_TRUE(store.state().redoStack.empty());
}

// Undoing the creation of 3..7 selects 3..7 again anchored at 3 and keeps the clicked clip in the
// clip panel. createClip then makes a clip with a new id for the same range.
TEST_F(EditorStoreTest, UndoCreation_SelectsTheRangeAgainAndCMakesANewClip)
{
    const ClipRef other = makeClipOf(10, 12);
    const ClipRef made = makeClipOf(3, 7);
    store.onClickClip(other);
    store.undo();
    EXPECT_EQ(selection(), (Selection{M::RANGE_SELECTED_NO_CLIP, 3, 7, 3, N}));
    EXPECT_EQ(store.state().selectedClip, other) << "the clip panel keeps its selection";
    runTask(store.createClip());
    EXPECT_NE(store.state().clips.back()->id, made->id);
    EXPECT_EQ(store.state().clips.back()->startIndex, 3);
}

// Undoing a deletion appends the shared record to the list and selects a separate copy, which
// carries the title given before the deletion.
TEST_F(EditorStoreTest, UndoDeletion_AppendsTheClipAndSelectsACopyWithItsTitle)
{
    const ClipRef first = makeClipOf(0, 1);
    makeClipOf(4, 6);
    store.saveEditTitleClip("Intro", 0);
    store.deleteClip(first);
    store.undo();
    const auto& state = store.state();
    EXPECT_EQ(state.clips.back(), first) << "the list gets the shared record back";
    EXPECT_EQ(state.mode, M::CLIP_SELECTED);
    ASSERT_NE(state.selectedClip, nullptr);
    EXPECT_NE(state.selectedClip, first) << "the selection is a copy";
    EXPECT_EQ(state.selectedClip->title, "Intro");
    // After the undo, the restored record is at list index 1, so this renames it but not the
    // selected copy.
    store.saveEditTitleClip("Renamed", 1);
    EXPECT_EQ(state.selectedClip->title, "Intro") << "a copy does not see later titles";
}

// Because history entries share the clip record, a title given after creation survives undo and
// redo on both the listed and the selected clip.
TEST_F(EditorStoreTest, TitleGivenAfterCreation_SurvivesUndoAndRedo)
{
    makeClipOf(2, 5);
    store.saveEditTitleClip("Kept", 0);
    store.undo();
    store.redo();
    EXPECT_EQ(store.state().clips.back()->title, "Kept");
    EXPECT_EQ(store.state().selectedClip->title, "Kept");
}

// With false, deleteClip removes the clip from the list but leaves it selected in CLIP_SELECTED
// 3..7. The cursor and mark are empty because the clip click kept those left by the creation
// reset.
TEST_F(EditorStoreTest, DeleteFromMenu_KeepsTheSelection)
{
    const ClipRef clip = makeClipOf(3, 7);
    store.onClickClip(clip);
    store.deleteClip(clip, false);
    EXPECT_TRUE(store.state().clips.empty());
    EXPECT_EQ(selection(), (Selection{M::CLIP_SELECTED, 3, 7, N, N}));
    EXPECT_EQ(store.state().selectedClip, clip);
}

// Once the selected clip is off the list, deleteSelectedClip only clears the selection and records
// no step. The undo and redo sequence after it must then never list two records with one id.
TEST_F(EditorStoreTest, DeletingAnUnlistedSelectedClip_RecordsNoHistory)
{
    const ClipRef clip = makeClipOf(3, 7);
    store.onClickClip(clip);
    store.deleteClip(clip, false);
    const auto historyBefore = store.state().historyActionStack.size();
    store.deleteSelectedClip();
    EXPECT_EQ(store.state().historyActionStack.size(), historyBefore);
    EXPECT_EQ(store.state().selectedClip, nullptr);
    store.undo();
    store.undo();
    store.redo();
    store.redo();
    store.undo();
    EXPECT_EQ(clipIds(), std::vector<std::string>{clip->id}) << "never two records with one id";
}

// While a clip's quick export runs, clicking that clip publishes nothing.
TEST_F(EditorStoreTest, ClickOnTheClipBeingExported_DoesNothing)
{
    const ClipRef clip = makeClipOf(3, 7);
    store.apply(Update().set(&EditorState::exportingClipId, std::optional<std::string>(clip->id)));
    patches.clear();
    store.onClickClip(clip);
    EXPECT_TRUE(patches.empty());
}

// A clip click selects its range and keeps cursor 1 and mark 9. The list is asked to centre the
// clip's first line only after it has registered.
TEST_F(EditorStoreTest, ClickOnAClip_SelectsItAndCentresItsFirstLineWhenTheListIsShown)
{
    const ClipRef clip = makeClipOf(3, 7);
    given({M::PENDING_END_SELECT, 1, N, 1, 9});
    store.onClickClip(clip);
    EXPECT_EQ(selection(), (Selection{M::CLIP_SELECTED, 3, 7, 1, 9}));
    EXPECT_TRUE(effects.centred.empty());
    store.registerOutline(true);
    store.onClickClip(clip);
    EXPECT_EQ(effects.centred, std::vector<long long>{3});
}

TEST_F(EditorStoreTest, Sorting_IsStableInBothDirectionsAndUsesOnlyItsKey)
{
    // Equal durations for a and c, equal first lines for a and b (with different last lines).
    const auto a = std::make_shared<Clip>(Clip{"a", "", 4, 9, 0, 0, 3500, std::nullopt});
    const auto b = std::make_shared<Clip>(Clip{"b", "", 4, 5, 0, 0, 1500, std::nullopt});
    const auto c = std::make_shared<Clip>(Clip{"c", "", 0, 1, 0, 0, 3500, std::nullopt});
    struct Case {
        SortOrder order;
        std::vector<ClipRef> expected;
    };
    // Ties keep list order in both directions: a stays before c on equal durations even
    // descending. a stays before b on equal first lines although a ends later, so the START_END
    // orders compare the first line only.
    const std::vector<Case> cases{
        {SortOrder::DURATION_ASC, {b, a, c}},
        {SortOrder::DURATION_DESC, {a, c, b}},
        {SortOrder::START_END_ASC, {c, a, b}},
        {SortOrder::START_END_DESC, {a, b, c}},
    };
    for (const auto& sortCase : cases) {
        store.apply(Update().set(&EditorState::clips, std::vector<ClipRef>{a, b, c}));
        store.changeSortClip(sortCase.order);
        EXPECT_EQ(store.state().clips, sortCase.expected) << toText(sortCase.order);
        EXPECT_EQ(store.state().sortClip, sortCase.order);
    }
}

TEST_F(EditorStoreTest, LineTextEdit_IsInPlaceUntrimmedAndLeavesClipsAlone)
{
    makeClipOf(1, 3);
    patches.clear();
    store.applyChangeLineContent("new text\n", 1);
    EXPECT_EQ(store.state().srtArray[1].text, "new text\n");
    EXPECT_EQ(store.state().clips[0]->text, "line 1");
    ASSERT_EQ(patches.size(), 1u);
    EXPECT_EQ(keysOf(patches[0]), std::vector<std::string>{"srtArray[1]"});
    EXPECT_EQ(patches[0]["srtArray[1]"]["text"], "new text\n");
}

// resetAppNewProject returns everything to its initial value, including the sort order and mode
// EMPTY, except appConfig, the visible row and the preview type.
TEST_F(EditorStoreTest, NewProjectState_KeepsConfigurationVisibleRowAndPreviewType)
{
    store.apply(Update()
                    .set(&EditorState::appConfig, Json{{"lang", "de"}})
                    .set(&EditorState::visibleStartIndex, 12LL)
                    .set(&EditorState::modalPreviewType, std::optional(PreviewType::AUDIO))
                    .set(&EditorState::inputVideoPath, std::string("/v.mp4"))
                    .set(&EditorState::projectFilePath, std::optional<std::string>("/p.vnl")));
    makeClipOf(1, 2);
    store.changeSortClip(SortOrder::DURATION_DESC);
    store.resetAppNewProject();
    const auto& state = store.state();
    EXPECT_EQ(state.appConfig, (Json{{"lang", "de"}}));
    EXPECT_EQ(state.visibleStartIndex, 12);
    EXPECT_EQ(state.modalPreviewType, PreviewType::AUDIO);
    EXPECT_EQ(state.sortClip, SortOrder::START_END_ASC);
    EXPECT_EQ(state.mode, M::EMPTY);
    EXPECT_TRUE(state.clips.empty() && state.srtArray.empty() && state.historyActionStack.empty());
    EXPECT_EQ(state.projectFilePath, std::nullopt);
    EXPECT_EQ(state.inputVideoPath, "");
}

// Each small action publishes one patch naming exactly these fields; a plain row click from READY
// leaves endIndex and the mark out.
TEST_F(EditorStoreTest, SmallActions_PublishExactlyTheirFields)
{
    struct Case {
        std::function<void()> action;
        std::vector<std::string> keys;
    };
    const std::vector<Case> cases{
        {[&] { store.registerOutline(true); }, {"outlineRef"}},
        {[&] { store.setVisibleOutlineIndex(3); }, {"visibleStartIndex"}},
        {[&] { store.setAudioSource("asset://localhost/x"); }, {"inputAudioSrc"}},
        {[&] { store.toggleAudioPlayer(true); }, {"isAudioPreviewPlaying"}},
        {[&] { store.openModal(ModalKind::GENERATE_SRT); }, {"isModalTranscribeOpen"}},
        {[&] { store.closeModal(ModalKind::PREVIEW); }, {"isModalPreviewOpen"}},
        {[&] { store.onClickRowOutline(2, false); }, {"mode", "startIndex", "cursorIndex"}},
        {[&] { store.changeSortClip(SortOrder::DURATION_ASC); }, {"clips", "sortClip"}},
    };
    for (const auto& c : cases) {
        patches.clear();
        c.action();
        ASSERT_EQ(patches.size(), 1u) << c.keys.front();
        auto keys = keysOf(patches[0]);
        // Key order is not checked here, so both lists are sorted.
        std::sort(keys.begin(), keys.end());
        auto expected = c.keys;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(keys, expected);
    }
}

// clipEveryMatch drops indices outside 0..19 and repeats, sorts the rest, and makes one clip per
// run of consecutive lines that has no clip yet, all as one history step. It answers the number of
// clips made.
TEST_F(EditorStoreTest, ClipEveryMatch_MakesAClipPerRunAsOneStepOfTheHistory)
{
    using Ranges = std::vector<std::pair<long long, long long>>;
    struct Case {
        const char* name;
        Ranges before;
        std::vector<long long> matches;
        Ranges made;
    };
    const Case cases[] = {
        {"single lines", {}, {2, 7, 11}, {{2, 2}, {7, 7}, {11, 11}}},
        {"adjacent lines make one clip", {}, {3, 4, 5, 9, 10, 15}, {{3, 5}, {9, 10}, {15, 15}}},
        {"unsorted, repeated and out of range", {}, {10, 9, -1, 9, 400}, {{9, 10}}},
        {"a run that has its clip already", {{3, 5}}, {3, 4, 5, 8}, {{8, 8}}},
        {"nothing new", {{8, 8}}, {8}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no clips and empty stacks, so history sizes and undo results
        // depend on that case alone.
        store.apply(Update()
                        .set(&EditorState::clips, std::vector<ClipRef>())
                        .set(&EditorState::historyActionStack, std::vector<HistoryEntry>())
                        .set(&EditorState::redoStack, std::vector<HistoryEntry>()));
        for (const auto& [first, last] : c.before)
            makeClipOf(first, last);
        const std::vector<std::string> before = clipIds();
        given({M::RANGE_SELECTED_NO_CLIP, 0, 1, 0, N});

        EXPECT_EQ(store.clipEveryMatch(c.matches), c.made.size());
        Ranges made;
        for (std::size_t i = before.size(); i < store.state().clips.size(); ++i)
            made.emplace_back(store.state().clips[i]->startIndex, store.state().clips[i]->endIndex);
        EXPECT_EQ(made, c.made);
        if (c.made.empty()) {
            EXPECT_TRUE(patches.empty()) << "no step is recorded";
            continue;
        }
        // The selection is reset after the step, although given() had left range 0..1 selected.
        EXPECT_EQ(selection(), (Selection{M::READY, N, N, N, N}));
        EXPECT_EQ(store.state().historyActionStack.size(), c.before.size() + 1);
        const std::vector<std::string> after = clipIds();
        store.undo();
        EXPECT_EQ(clipIds(), before) << "one Undo removes them all";
        // A single clip's range is selected again, as after undoing Create Clip.
        const auto [first, last] = c.made.front();
        // Undoing several clips leaves READY; undoing a single clip selects its range again,
        // anchored at its first line.
        const Selection undone = c.made.size() > 1 ? Selection{M::READY, N, N, N, N}
                                                   : Selection{M::RANGE_SELECTED_NO_CLIP, first, last, first, N};
        EXPECT_EQ(selection(), undone);
        store.redo();
        EXPECT_EQ(clipIds(), after) << "one Redo brings them all back";
    }
}
