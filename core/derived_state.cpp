/*
 * Computes the values the editor's views derive from its state: the footer duration text, each
 * clip row's range and duration, and which commands are enabled. addDerivedState adds to a state
 * patch only the derived members whose inputs the patch names. It finds those inputs by matching
 * the patch's keys against EditorState's field table. derivedState gives all three derived members
 * for a whole state.
 */
#include "core/derived_state.h"

#include <string_view>

#include "formats/naming.h"

namespace vantelo::core {
namespace {

constexpr std::string_view kNoDuration = "--";

std::string positiveDurationText(double milliseconds)
{
    return milliseconds > 0 ? formats::durationText(milliseconds) : std::string(kNoDuration);
}

const formats::SubtitleLine* lineAt(const EditorState& state, const Index& index)
{
    // An absent, negative or out-of-range index finds no line, and the footer then shows "--".
    if (!index || *index < 0 || static_cast<std::size_t>(*index) >= state.srtArray.size())
        return nullptr;
    return &state.srtArray[static_cast<std::size_t>(*index)];
}

bool namesAny(const EditorFields& named, const EditorFields& fields)
{
    return (named & fields).any();
}

} // namespace

std::string footerDurationText(const EditorState& state)
{
    const formats::SubtitleLine* start = lineAt(state, state.startIndex);
    switch (state.mode) {
    case EditorMode::RANGE_SELECTED_NO_CLIP:
        // The range runs from the start line's start to the end line's end. Start 1.5 s and end
        // 4.0 s give 2500 ms.
        if (const formats::SubtitleLine* end = lineAt(state, state.endIndex); start && end)
            return formats::durationText((end->endSeconds - start->startSeconds) * 1000);
        break;
    case EditorMode::PENDING_END_SELECT:
        // With only a start chosen, the footer shows that one line's length.
        if (start)
            return formats::durationText((start->endSeconds - start->startSeconds) * 1000);
        break;
    case EditorMode::CLIP_SELECTED:
        // A clip's duration is already in milliseconds and is passed on as it is.
        if (state.selectedClip)
            return formats::durationText(state.selectedClip->duration);
        break;
    default:
        break;
    }
    return std::string(kNoDuration);
}

Json clipRowTexts(const std::vector<ClipRef>& clips)
{
    Json texts = Json::object();
    for (const ClipRef& clip : clips)
        texts[clip->id] = Json{
            {"range", "[" + std::to_string(clip->startIndex + 1) + "-" + std::to_string(clip->endIndex + 1) + "]"},
            {"duration", positiveDurationText(clip->duration)}};
    return texts;
}

Json enabledCommands(const EditorState& state)
{
    using enum EditorMode;
    const EditorMode mode = state.mode;
    const bool hasClips = !state.clips.empty();
    // Clearing is offered in every mode except the three with no selection.
    const bool selectionToClear = mode != EMPTY && mode != EMPTY_VIDEO_LOADED && mode != READY;
    // The selected clip cannot be deleted while it is the one being exported.
    const bool selectedNotExporting
        = state.selectedClip && state.exportingClipId != std::optional(state.selectedClip->id);
    return Json{{"new", true}, {"open", true}, {"save", mode != EMPTY && !state.savingProject},
        {"undo", !state.historyActionStack.empty()}, {"redo", !state.redoStack.empty()},
        {"clip", mode == RANGE_SELECTED_NO_CLIP || mode == CLIP_EDITING}, {"clip_preview", mode == CLIP_SELECTED},
        {"clip_preview_video", mode == CLIP_SELECTED}, {"clip_edit", state.selectedClip != nullptr},
        {"clip_delete", selectedNotExporting}, {"export", hasClips}, {"save_srt", hasClips},
        {"mark_start", mode == PENDING_END_SELECT}, {"mark_end", mode == PENDING_END_MARK}, {"settings", true},
        {"clear", selectionToClear}, {"clear_all", selectionToClear}, {"video_play", mode != EMPTY}};
}

EditorFields fieldsNamedIn(const Json& patch)
{
    EditorFields named;
    for (const auto& [key, value] : patch.items()) {
        // A key such as "srtArray[3]" counts as srtArray; a key with no '[' is used whole.
        const std::string_view field = std::string_view(key).substr(0, key.find('['));
        std::size_t index = 0;
        forEachField<EditorState>([&](const char* name, auto) {
            // The bit set is the field's position in forEachField's order; a key that matches no
            // field sets nothing.
            if (field == name)
                named.set(index);
            ++index;
        });
    }
    return named;
}

void addDerivedState(const EditorState& state, const EditorFields& named, Json& patch)
{
    using S = EditorState;
    // The footer depends on these fields, so it is recomputed whenever any of them changes.
    if (namesAny(named, fieldSet<&S::startIndex, &S::endIndex, &S::srtArray, &S::mode, &S::selectedClip>()))
        patch["durationText"] = footerDurationText(state);
    if (namesAny(named, fieldSet<&S::clips>()))
        patch["clipTexts"] = clipRowTexts(state.clips);
    if (namesAny(named,
            fieldSet<&S::mode, &S::historyActionStack, &S::redoStack, &S::selectedClip, &S::exportingClipId,
                &S::savingProject, &S::clips>()))
        patch["enabledCommands"] = enabledCommands(state);
}

void addDerivedState(const EditorState& state, Json& patch)
{
    // Works out the named fields from the patch's own keys.
    addDerivedState(state, fieldsNamedIn(patch), patch);
}

Json derivedState(const EditorState& state)
{
    // A whole state names every field, so all three derived members are built.
    return Json{{"durationText", footerDurationText(state)}, {"clipTexts", clipRowTexts(state.clips)},
        {"enabledCommands", enabledCommands(state)}};
}

} // namespace vantelo::core
