/*
 * Drives the subtitle editor's line selection, clips and undo/redo history by turning each user
 * action into an Update of the EditorState. apply hands that Update to applyTo, which moves the
 * named fields into m_state and returns a patch of just those fields, and publish passes the patch
 * to the sink set by onPatch. Two actions instead change one line or clip in place and publish a
 * hand-built patch keyed by its list position. Selection follows the EditorMode in m_state: a
 * pending line (startIndex and cursorIndex) grows into a range by shift-click or by markLine, a
 * range becomes a clip, and clear steps back one level. Making and deleting clips go through
 * pushHistory and empty the redo stack, while undo and redo move entries between the two stacks.
 */
#include "core/editor.h"

#include <algorithm>
#include <chrono>

#include "formats/naming.h"
#include "formats/srt_codec.h"
#include "formats/subtitle_readers.h"

namespace vantelo::core {
namespace {

// Number of undo steps kept; pushHistory drops the oldest beyond it.
constexpr std::size_t kHistoryLimit = 5;
// Number of undone steps kept for redo; undo drops the earliest undone one beyond it, so only the
// two most recent undos can be redone.
constexpr std::size_t kRedoLimit = 2;
constexpr long long kPageStep = 9;

// The modes with a pending line at startIndex; PENDING_END_MARK also holds a marked start in
// markStartIndex.
bool isPending(EditorMode mode)
{
    return mode == EditorMode::PENDING_END_SELECT || mode == EditorMode::PENDING_END_MARK;
}

// Modes with no subtitle lines loaded, in which clicks, clear and clearAll do nothing.
bool isDocumentLess(EditorMode mode)
{
    return mode == EditorMode::EMPTY || mode == EditorMode::EMPTY_VIDEO_LOADED;
}

/** The pending line moves to r; the range, if any, is dropped. */
Update pendingAt(long long r)
{
    return Update()
        .set<&EditorState::startIndex>(Index(r))
        .set<&EditorState::endIndex>(Index())
        .set<&EditorState::cursorIndex>(Index(r))
        .set<&EditorState::mode>(EditorMode::PENDING_END_SELECT);
}

// Copies the list without every clip of that id; the records kept are the same shared objects.
std::vector<ClipRef> withoutId(const std::vector<ClipRef>& clips, const std::string& id)
{
    std::vector<ClipRef> kept;
    std::copy_if(clips.begin(), clips.end(), std::back_inserter(kept), [&](const ClipRef& c) { return c->id != id; });
    return kept;
}

// Takes the list by value, so the caller's list, usually the current state's, is left untouched.
std::vector<ClipRef> withAppended(std::vector<ClipRef> clips, ClipRef clip)
{
    clips.push_back(std::move(clip));
    return clips;
}

} // namespace

Clock systemClock()
{
    // Read anew at each call, in milliseconds since the Unix epoch.
    return [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
}

// A stack of five grows to six here and then loses its bottom, oldest, entry.
std::vector<HistoryEntry> pushHistory(const std::vector<HistoryEntry>& stack, HistoryEntry entry)
{
    std::vector<HistoryEntry> pushed = stack;
    pushed.push_back(std::move(entry));
    if (pushed.size() > kHistoryLimit)
        pushed.erase(pushed.begin());
    return pushed;
}

// Duration orders compare clip->duration; every other order compares startIndex, converted to
// double so both share one key type.
std::vector<ClipRef> sortedClips(std::vector<ClipRef> clips, SortOrder order)
{
    const bool byDuration = order == SortOrder::DURATION_ASC || order == SortOrder::DURATION_DESC;
    const bool descending = order == SortOrder::START_END_DESC || order == SortOrder::DURATION_DESC;
    const auto key = [byDuration](const ClipRef& clip) {
        return byDuration ? clip->duration : static_cast<double>(clip->startIndex);
    };
    // A strict comparison in a stable sort keeps equal keys in list order: starts 5a, 2, 5b ascend
    // to 2, 5a, 5b and descend to 5a, 5b, 2.
    std::stable_sort(clips.begin(), clips.end(),
        [&](const ClipRef& a, const ClipRef& b) { return descending ? key(a) > key(b) : key(a) < key(b); });
    return clips;
}

Editor::Editor(ViewEffects& effects, Clock clock)
    : m_effects(effects)
    , m_clock(std::move(clock))
{
}

void Editor::apply(Update update)
{
    // applyTo moves the named fields into m_state first, so the patch describes the state as it
    // now is.
    publish(std::move(update).applyTo(m_state));
}

void Editor::publish(StatePatch patch)
{
    // Without a sink the state still changes; only the patch is dropped.
    if (m_sink)
        m_sink(std::move(patch));
}

bool Editor::hasLine(long long index) const
{
    // The sign test comes first so a negative index is never cast to a huge size_t.
    return index >= 0 && static_cast<std::size_t>(index) < m_state.srtArray.size();
}

ClipRef Editor::findClip(const std::string& id) const
{
    // Listed clips win over the selection, whose record may be a separate copy with the same id,
    // since undo and redo select copies.
    for (const auto& clip : m_state.clips)
        if (clip->id == id)
            return clip;
    return m_state.selectedClip && m_state.selectedClip->id == id ? m_state.selectedClip : nullptr;
}

// ---- Small actions ----

void Editor::registerOutline(bool registered)
{
    apply(Update().set<&EditorState::outlineRef>(registered));
}

void Editor::setVisibleOutlineIndex(long long index)
{
    apply(Update().set<&EditorState::visibleStartIndex>(index));
}

void Editor::setAudioSource(std::optional<std::string> address)
{
    apply(Update().set<&EditorState::inputAudioSrc>(std::move(address)));
}

void Editor::toggleAudioPlayer(bool playing)
{
    apply(Update().set<&EditorState::isAudioPreviewPlaying>(playing));
}

void Editor::applyChangeLineContent(const std::string& text, long long index)
{
    // An index with no line is ignored and nothing is published.
    if (!hasLine(index))
        return;
    // Changed in place: clips made earlier keep the text they copied.
    auto& line = m_state.srtArray[static_cast<std::size_t>(index)];
    line.text = text;
    // The patch names one element, such as key srtArray[3], instead of resending the whole list;
    // the field set still marks srtArray as changed.
    publish(
        {Json{{"srtArray[" + std::to_string(index) + "]", formats::toJson(line)}}, fieldSet<&EditorState::srtArray>()});
}

void Editor::previewClip(PreviewType type)
{
    // Without a selected clip there is nothing to preview and no modal opens.
    if (!m_state.selectedClip)
        return;
    apply(Update().set<&EditorState::isModalPreviewOpen>(true).set<&EditorState::modalPreviewType>(type));
}

void Editor::openModal(ModalKind kind)
{
    // Every kind other than GENERATE_SRT means the preview modal, here and in closeModal.
    apply(kind == ModalKind::GENERATE_SRT ? Update().set<&EditorState::isModalTranscribeOpen>(true)
                                          : Update().set<&EditorState::isModalPreviewOpen>(true));
}

void Editor::closeModal(ModalKind kind)
{
    apply(kind == ModalKind::GENERATE_SRT ? Update().set<&EditorState::isModalTranscribeOpen>(false)
                                          : Update().set<&EditorState::isModalPreviewOpen>(false));
}

void Editor::resetAppNewProject()
{
    // newProjectState keeps only appConfig, visibleStartIndex and modalPreviewType.
    apply(newProjectState());
}

// ---- Line selection ----

void Editor::onClickRowOutline(long long index, bool shift)
{
    // The line player is paused before the selection moves, even when the click changes nothing.
    m_effects.pauseLinePlayer();
    moveFromClick(index, shift);
}

void Editor::moveFromClick(long long r, bool shift)
{
    // Start, end and the anchor (cursorIndex) that a shift-click extends from, all read before any
    // update.
    const Index S = m_state.startIndex, E = m_state.endIndex, A = m_state.cursorIndex;
    switch (m_state.mode) {
    // From READY a click opens a pending line at r.
    case EditorMode::READY:
        return apply(Update()
                         .set<&EditorState::startIndex>(Index(r))
                         .set<&EditorState::cursorIndex>(Index(r))
                         .set<&EditorState::mode>(EditorMode::PENDING_END_SELECT));
    case EditorMode::PENDING_END_MARK:
        return movePendingLine(r);
    case EditorMode::PENDING_END_SELECT:
        if (!shift)
            return movePendingLine(r);
        // Shift-click after the pending line gives the range S..r anchored at S; pending 4 and
        // shift-click 9 gives 4..9 with the cursor on 4.
        if (r > S)
            return apply(Update()
                             .set<&EditorState::endIndex>(Index(r))
                             .set<&EditorState::cursorIndex>(S)
                             .set<&EditorState::mode>(EditorMode::RANGE_SELECTED_NO_CLIP));
        // Shift-click before it gives r..A, so the anchor becomes the range's end: pending 4 and
        // shift-click 1 gives 1..4 with the cursor still on 4. A shift-click on S itself does
        // nothing.
        if (r < S)
            return apply(
                Update().set<&EditorState::startIndex>(Index(r)).set<&EditorState::endIndex>(A).set<&EditorState::mode>(
                    EditorMode::RANGE_SELECTED_NO_CLIP));
        return;
    case EditorMode::RANGE_SELECTED_NO_CLIP:
        // A plain click, or a shift-click on the anchor when it is an end of the range, collapses
        // to a pending line at r.
        if (!shift || ((r == S || r == E) && r == A))
            return apply(pendingAt(r));
        // Past the end the range runs from the anchor to r: 2..5 anchored at 5 with shift-click 8
        // gives 5..8.
        if (r > E)
            return apply(Update().set<&EditorState::startIndex>(A).set<&EditorState::endIndex>(Index(r)));
        // Inside the range the side facing r moves: with 2..8 anchored at 2, shift-click 5 gives
        // 2..5; anchored at 8, it gives 5..8.
        if (r > S && r < E)
            return apply(std::move(r < A ? Update().set<&EditorState::startIndex>(Index(r))
                                         : Update().set<&EditorState::endIndex>(Index(r))));
        // Before the start the range becomes r..A; a shift-click on an end that is not the anchor
        // falls through and changes nothing.
        if (r < S)
            return apply(Update().set<&EditorState::startIndex>(Index(r)).set<&EditorState::endIndex>(A));
        return;
    case EditorMode::CLIP_SELECTED:
        // selectionReset drops the clip, mark and indices, then pendingAt's fields override it
        // with a pending line at r.
        return apply(selectionReset().with(pendingAt(r)));
    case EditorMode::CLIP_EDITING:
        // While editing, the range is S..E with the cursor on S; a shift-click rebuilds a range
        // around the cursor.
        if (!shift)
            return apply(pendingAt(r));
        // Editing 3..6, shift-click 9 gives 3..9, while shift-click 1 gives 1..6 with the cursor
        // moved to 6.
        if (r > A)
            return apply(Update().set<&EditorState::endIndex>(Index(r)).set<&EditorState::mode>(
                EditorMode::RANGE_SELECTED_NO_CLIP));
        if (r < A)
            return apply(Update()
                             .set<&EditorState::startIndex>(Index(r))
                             .set<&EditorState::cursorIndex>(E)
                             .set<&EditorState::mode>(EditorMode::RANGE_SELECTED_NO_CLIP));
        return;
    case EditorMode::EMPTY:
    case EditorMode::EMPTY_VIDEO_LOADED:
        return;
    }
}

void Editor::clear()
{
    // Steps back one level: a pending line returns to READY, a range shrinks to its anchor as a
    // pending line, and a selected or edited clip returns to READY.
    switch (m_state.mode) {
    case EditorMode::EMPTY:
    case EditorMode::EMPTY_VIDEO_LOADED:
        return;
    case EditorMode::PENDING_END_SELECT:
    case EditorMode::PENDING_END_MARK:
        return apply(Update()
                         .set<&EditorState::mode>(EditorMode::READY)
                         .set<&EditorState::startIndex>(Index())
                         .set<&EditorState::cursorIndex>(Index())
                         .set<&EditorState::endIndex>(Index())
                         .set<&EditorState::markStartIndex>(Index()));
    case EditorMode::RANGE_SELECTED_NO_CLIP:
        // cursorIndex already holds the anchor, so only startIndex moves there.
        return apply(Update()
                         .set<&EditorState::mode>(EditorMode::PENDING_END_SELECT)
                         .set<&EditorState::endIndex>(Index())
                         .set<&EditorState::startIndex>(m_state.cursorIndex));
    case EditorMode::READY:
    case EditorMode::CLIP_SELECTED:
    case EditorMode::CLIP_EDITING:
        return apply(Update()
                         .set<&EditorState::mode>(EditorMode::READY)
                         .set<&EditorState::startIndex>(Index())
                         .set<&EditorState::endIndex>(Index())
                         .set<&EditorState::cursorIndex>(Index())
                         .set<&EditorState::selectedClip>(ClipRef()));
    }
}

void Editor::clearAll()
{
    // Unlike clear, drops the whole selection and the mark at once.
    if (!isDocumentLess(m_state.mode))
        apply(selectionReset());
}

void Editor::movePendingLine(long long target)
{
    apply(Update().set<&EditorState::startIndex>(Index(target)).set<&EditorState::cursorIndex>(Index(target)));
}

void Editor::handleArrowUp()
{
    m_effects.pauseLinePlayer();
    if (isPending(m_state.mode) && m_state.startIndex && *m_state.startIndex > 0)
        movePendingLine(*m_state.startIndex - 1);
}

void Editor::handleArrowDown()
{
    m_effects.pauseLinePlayer();
    // From READY, the first line shown in the outline becomes the pending line, if that line
    // exists.
    if (m_state.mode == EditorMode::READY) {
        if (hasLine(m_state.visibleStartIndex))
            apply(Update()
                      .set<&EditorState::startIndex>(Index(m_state.visibleStartIndex))
                      .set<&EditorState::cursorIndex>(Index(m_state.visibleStartIndex))
                      .set<&EditorState::mode>(EditorMode::PENDING_END_SELECT));
        return;
    }
    // A pending line stops at the last line.
    if (isPending(m_state.mode) && m_state.startIndex && hasLine(*m_state.startIndex + 1))
        movePendingLine(*m_state.startIndex + 1);
}

void Editor::handleArrowLeft()
{
    m_effects.pauseLinePlayer();
    if (isPending(m_state.mode) && m_state.startIndex)
        movePendingLine(std::max(*m_state.startIndex - kPageStep, 0LL));
}

void Editor::handleArrowRight()
{
    m_effects.pauseLinePlayer();
    // -1 when there are no lines, which the check below turns into no move.
    const long long last = static_cast<long long>(m_state.srtArray.size()) - 1;
    if (isPending(m_state.mode) && m_state.startIndex && last >= 0)
        movePendingLine(std::min(*m_state.startIndex + kPageStep, last));
}

void Editor::markLine(std::string_view which)
{
    // "start" marks the pending line and switches to PENDING_END_MARK, where clicks and arrows
    // still move the pending line; "end" then joins the mark and the pending line into a range.
    if (!isPending(m_state.mode) || !m_state.startIndex)
        return;
    const long long S = *m_state.startIndex;
    if (which == "start") {
        apply(
            Update().set<&EditorState::markStartIndex>(Index(S)).set<&EditorState::mode>(EditorMode::PENDING_END_MARK));
        return;
    }
    // An unknown word, a missing mark, or ending on the marked line itself does nothing.
    if (which != "end" || !m_state.markStartIndex || *m_state.markStartIndex == S)
        return;
    // Whichever side the mark is on, the anchor is the range's first line.
    const long long first = std::min(S, *m_state.markStartIndex);
    const long long last = std::max(S, *m_state.markStartIndex);
    // Mark at 7 and pending moved to 3 gives the range 3..7 with the cursor on 3, and the mark is
    // cleared.
    apply(Update()
              .set<&EditorState::startIndex>(Index(first))
              .set<&EditorState::endIndex>(Index(last))
              .set<&EditorState::cursorIndex>(Index(first))
              .set<&EditorState::markStartIndex>(Index())
              .set<&EditorState::mode>(EditorMode::RANGE_SELECTED_NO_CLIP));
}

void Editor::handleSpace()
{
    // With a clip selected, Space opens its audio preview; on a pending line it plays that line.
    if (m_state.mode == EditorMode::CLIP_SELECTED)
        previewClip(PreviewType::AUDIO);
    else if (isPending(m_state.mode) && m_state.startIndex)
        m_effects.activatePlayButton(*m_state.startIndex);
}

void Editor::editClip()
{
    if (m_state.mode != EditorMode::CLIP_SELECTED)
        return;
    // The values are read from m_state while the Update is built, before apply runs, so the clip's
    // range survives the reset while selectedClip and the mark are cleared.
    apply(selectionReset().with(Update()
                                    .set<&EditorState::startIndex>(m_state.startIndex)
                                    .set<&EditorState::endIndex>(m_state.endIndex)
                                    .set<&EditorState::cursorIndex>(m_state.startIndex)
                                    .set<&EditorState::mode>(EditorMode::CLIP_EDITING)));
}

// ---- Clips and history ----

std::string Editor::nextClipId()
{
    // Two clips made within one millisecond, or a stored clip from a later clock, still get distinct ids.
    std::int64_t id = std::max(m_clock(), m_lastClipId + 1);
    // Ids in use are skipped: clock 1000, m_lastClipId 1000 and clip 1001 listed give 1002.
    while (findClip(std::to_string(id)))
        ++id;
    // Remembered so clips made in one loop, not yet in the state, still get distinct ids.
    m_lastClipId = id;
    return std::to_string(id);
}

std::optional<std::string> Editor::makeClip()
{
    const EditorMode mode = m_state.mode;
    // Only a range, or the range of a clip being edited, can become a clip; otherwise no notice is
    // returned.
    if (mode != EditorMode::RANGE_SELECTED_NO_CLIP && mode != EditorMode::CLIP_EDITING)
        return std::nullopt;
    // Both ends must be real lines; a missing or out-of-range index also returns no notice.
    if (!m_state.startIndex || !m_state.endIndex || !hasLine(*m_state.startIndex) || !hasLine(*m_state.endIndex))
        return std::nullopt;
    const long long S = *m_state.startIndex, E = *m_state.endIndex;
    // A clip exists only with the same first and last line; overlapping ranges are allowed.
    const bool exists = std::any_of(m_state.clips.begin(), m_state.clips.end(),
        [&](const ClipRef& c) { return c->startIndex == S && c->endIndex == E; });
    if (exists)
        return "Clip for " + std::to_string(S + 1) + " - " + std::to_string(E + 1) + " already exists";
    auto clip = std::make_shared<formats::Clip>(formats::makeClip(nextClipId(), m_state.srtArray, S, E));
    // One update adds the clip, records the step, empties redo and resets the selection.
    apply(selectionReset()
              .set<&EditorState::clips>(withAppended(m_state.clips, clip))
              .set<&EditorState::historyActionStack>(
                  pushHistory(m_state.historyActionStack, {HistoryAction::CREATE_CLIP, clip}))
              .set<&EditorState::redoStack>(std::vector<HistoryEntry>()));
    // No notice also means success.
    return std::nullopt;
}

namespace {

/** The runs of adjacent indices, each as its first and last; the indices are sorted and unique. */
std::vector<std::pair<long long, long long>> adjacentRuns(const std::vector<long long>& indices)
{
    // Indices 2, 3, 4, 7, 9, 10 give (2,4), (7,7), (9,10).
    std::vector<std::pair<long long, long long>> runs;
    for (const long long index : indices) {
        if (!runs.empty() && runs.back().second + 1 == index)
            runs.back().second = index;
        else
            runs.emplace_back(index, index);
    }
    return runs;
}

} // namespace

std::size_t Editor::clipEveryMatch(std::vector<long long> indices)
{
    // Indices with no line are dropped, then sorting and unique give adjacentRuns the sorted,
    // unique input it needs.
    std::erase_if(indices, [this](long long index) { return !hasLine(index); });
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    std::vector<ClipRef> made;
    for (const auto& [first, last] : adjacentRuns(indices)) {
        const bool exists = std::any_of(m_state.clips.begin(), m_state.clips.end(),
            [&](const ClipRef& c) { return c->startIndex == first && c->endIndex == last; });
        // A run matching an existing clip's exact range is skipped.
        if (!exists)
            made.push_back(
                std::make_shared<formats::Clip>(formats::makeClip(nextClipId(), m_state.srtArray, first, last)));
    }
    // Nothing new: no update and no history step.
    if (made.empty())
        return 0;
    std::vector<ClipRef> clips = m_state.clips;
    clips.insert(clips.end(), made.begin(), made.end());
    // One entry holds the first clip as data and the rest in together, so a single undo removes
    // them all.
    HistoryEntry step{HistoryAction::CREATE_CLIP, made.front(), {made.begin() + 1, made.end()}};
    apply(selectionReset()
              .set<&EditorState::clips>(std::move(clips))
              .set<&EditorState::historyActionStack>(pushHistory(m_state.historyActionStack, std::move(step)))
              .set<&EditorState::redoStack>(std::vector<HistoryEntry>()));
    return made.size();
}

void Editor::deleteClip(const ClipRef& clip, bool clearSelection)
{
    Update update;
    // Matched by id, not by pointer, so a selected copy still removes the listed record.
    const bool listed
        = std::any_of(m_state.clips.begin(), m_state.clips.end(), [&](const ClipRef& c) { return c->id == clip->id; });
    // A clip that is no longer listed records nothing, so no undo can list its id twice.
    if (listed)
        update
            .set<&EditorState::historyActionStack>(
                pushHistory(m_state.historyActionStack, {HistoryAction::DELETE_CLIP, clip}))
            .set<&EditorState::clips>(withoutId(m_state.clips, clip->id))
            .set<&EditorState::redoStack>(std::vector<HistoryEntry>());
    // Clearing the selection returns to READY even when nothing was deleted.
    if (clearSelection)
        update.set<&EditorState::selectedClip>(ClipRef())
            .set<&EditorState::startIndex>(Index())
            .set<&EditorState::endIndex>(Index())
            .set<&EditorState::cursorIndex>(Index())
            .set<&EditorState::mode>(EditorMode::READY);
    // With neither branch taken, nothing is published.
    if (!update.empty())
        apply(std::move(update));
}

void Editor::deleteSelectedClip()
{
    if (m_state.selectedClip)
        deleteClip(m_state.selectedClip, true);
}

void Editor::onClickClip(const ClipRef& clip)
{
    // Clicks on the clip being exported are ignored.
    if (m_state.exportingClipId == clip->id)
        return;
    apply(Update()
              .set<&EditorState::startIndex>(Index(clip->startIndex))
              .set<&EditorState::endIndex>(Index(clip->endIndex))
              .set<&EditorState::mode>(EditorMode::CLIP_SELECTED)
              .set<&EditorState::selectedClip>(clip));
    // Scrolling happens after the update, and only once the outline has registered.
    if (m_state.outlineRef)
        m_effects.centreRow(clip->startIndex);
}

void Editor::saveEditTitleClip(const std::string& title, long long index)
{
    // index is the clip's position in the current list, which changeSortClip reorders.
    if (index < 0 || static_cast<std::size_t>(index) >= m_state.clips.size())
        return;
    // The shared record changes, so the selection and the history see the new title too.
    const ClipRef& clip = m_state.clips[static_cast<std::size_t>(index)];
    clip->title = title;
    // The patch names one element, such as clips[2].
    publish({Json{{"clips[" + std::to_string(index) + "]", toJson(clip)}}, fieldSet<&EditorState::clips>()});
}

void Editor::changeSortClip(SortOrder order)
{
    // Both the chosen order and the reordered list are stored.
    apply(Update().set<&EditorState::sortClip>(order).set<&EditorState::clips>(sortedClips(m_state.clips, order)));
}

void Editor::undo()
{
    if (m_state.historyActionStack.empty())
        return;
    auto history = m_state.historyActionStack;
    // The newest step is undone and goes to the front of redo, where redo takes it first.
    const HistoryEntry entry = history.back();
    history.pop_back();
    auto redo = m_state.redoStack;
    redo.insert(redo.begin(), entry);
    // After undoing C, then B, then A, redo holds A then B, and C can no longer be redone.
    if (redo.size() > kRedoLimit)
        redo.pop_back();

    if (!entry.together.empty()) {
        // A step of several clips leaves no one of them selected.
        std::vector<ClipRef> clips = withoutId(m_state.clips, entry.data->id);
        // Every clip of the step is removed by id.
        for (const ClipRef& clip : entry.together)
            clips = withoutId(clips, clip->id);
        apply(selectionReset()
                  .set<&EditorState::historyActionStack>(std::move(history))
                  .set<&EditorState::redoStack>(std::move(redo))
                  .set<&EditorState::clips>(std::move(clips)));
        return;
    }
    Update update;
    update.set<&EditorState::historyActionStack>(std::move(history)).set<&EditorState::redoStack>(std::move(redo));
    // A single-clip step puts its range back as the selection.
    update.set<&EditorState::startIndex>(Index(entry.data->startIndex))
        .set<&EditorState::endIndex>(Index(entry.data->endIndex));
    // Undoing a delete lists the same record again at the end and selects a copy of it; undoing a
    // create removes it and leaves its lines as a range with the cursor at the start, ready to be
    // made again.
    if (entry.action == HistoryAction::DELETE_CLIP)
        update.set<&EditorState::clips>(withAppended(m_state.clips, entry.data))
            .set<&EditorState::selectedClip>(std::make_shared<formats::Clip>(*entry.data))
            .set<&EditorState::mode>(EditorMode::CLIP_SELECTED);
    else
        update.set<&EditorState::clips>(withoutId(m_state.clips, entry.data->id))
            .set<&EditorState::cursorIndex>(Index(entry.data->startIndex))
            .set<&EditorState::mode>(EditorMode::RANGE_SELECTED_NO_CLIP);
    apply(std::move(update));
}

void Editor::redo()
{
    if (m_state.redoStack.empty())
        return;
    auto redo = m_state.redoStack;
    // The most recently undone step is redone first and goes back on top of the history.
    const HistoryEntry entry = redo.front();
    redo.erase(redo.begin());
    auto history = m_state.historyActionStack;
    history.push_back(entry);

    if (!entry.together.empty()) {
        // The same records are listed again in their original order, after the current clips.
        std::vector<ClipRef> clips = withAppended(m_state.clips, entry.data);
        clips.insert(clips.end(), entry.together.begin(), entry.together.end());
        apply(selectionReset()
                  .set<&EditorState::historyActionStack>(std::move(history))
                  .set<&EditorState::redoStack>(std::move(redo))
                  .set<&EditorState::clips>(std::move(clips)));
        return;
    }
    Update update;
    update.set<&EditorState::historyActionStack>(std::move(history)).set<&EditorState::redoStack>(std::move(redo));
    // Redoing a delete removes the clip and returns to READY; redoing a create lists the record
    // again and selects a copy of it.
    if (entry.action == HistoryAction::DELETE_CLIP)
        update.set<&EditorState::clips>(withoutId(m_state.clips, entry.data->id))
            .set<&EditorState::startIndex>(Index())
            .set<&EditorState::endIndex>(Index())
            .set<&EditorState::cursorIndex>(Index())
            .set<&EditorState::mode>(EditorMode::READY);
    else
        update.set<&EditorState::clips>(withAppended(m_state.clips, entry.data))
            .set<&EditorState::selectedClip>(std::make_shared<formats::Clip>(*entry.data))
            .set<&EditorState::startIndex>(Index(entry.data->startIndex))
            .set<&EditorState::endIndex>(Index(entry.data->endIndex))
            .set<&EditorState::mode>(EditorMode::CLIP_SELECTED);
    apply(std::move(update));
}

// ---- Subtitles ----

void Editor::applyAutoTranscribe(const std::string& srtText)
{
    // Transcription text is always read as SubRip.
    applySubtitleLines(formats::fromSrt(srtText));
}

void Editor::applySubtitleFile(const std::string& path, const std::string& text)
{
    // WebVTT and ASS files are read as they are; anything else as SubRip, as the file dialog allows.
    const std::optional<formats::SubtitleFormat> format = formats::subtitleFormatOf(formats::splitPath(path).extension);
    applySubtitleLines(formats::readSubtitles(format.value_or(formats::SubtitleFormat::SRT), text));
}

void Editor::applySubtitleLines(std::vector<formats::SubtitleLine> lines)
{
    // Only the lines and the mode change; clips, history and selection indices are left as they
    // are.
    apply(Update().set<&EditorState::srtArray>(std::move(lines)).set<&EditorState::mode>(EditorMode::READY));
}

} // namespace vantelo::core
