#pragma once

#include <bitset>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/editor_types.h"
#include "core/window_controller.h"
#include "formats/clip.h"
#include "formats/subtitle_line.h"

namespace vantelo::core {

/**
 * Clip records are shared between the clip list, `selectedClip` and the history, so a title
 * given later is part of the clip wherever it is referred to.
 */
using ClipRef = std::shared_ptr<formats::Clip>;

struct HistoryEntry {
    HistoryAction action;
    ClipRef data;
    /** Clips made in the same step as `data` ("Clip every match"): undone and redone with it. */
    std::vector<ClipRef> together = {};
};

using Index = std::optional<long long>;

/** Every field of the main window's state, with its initial value. */
struct EditorState {
    std::string inputVideoPath;
    std::vector<formats::SubtitleLine> srtArray;
    std::vector<ClipRef> clips;
    std::optional<std::string> projectFilePath;
    std::vector<HistoryEntry> historyActionStack;
    std::vector<HistoryEntry> redoStack;
    SortOrder sortClip = SortOrder::START_END_ASC;
    EditorMode mode = EditorMode::EMPTY;
    Index startIndex;
    Index endIndex;
    Index cursorIndex;
    Index markStartIndex;
    ClipRef selectedClip;
    long long visibleStartIndex = 0;
    /** Whether the line list has registered itself; the list's handle stays in the view. */
    bool outlineRef = false;
    std::optional<std::string> inputAudioSrc;
    bool isAudioPreviewPlaying = false;
    std::optional<std::string> exportingClipId;
    /** The quick export's percent done, from the tool's progress output. */
    long long exportPercent = 0;
    bool savingProject = false;
    Json appConfig;
    bool isModalTranscribeOpen = false;
    bool isModalPreviewOpen = false;
    std::optional<PreviewType> modalPreviewType;
};

/** Calls visit(name, member) for every field, in declaration order. */
template <typename Visitor>
void forEachField(Visitor&& visit)
{
    visit("inputVideoPath", &EditorState::inputVideoPath);
    visit("srtArray", &EditorState::srtArray);
    visit("clips", &EditorState::clips);
    visit("projectFilePath", &EditorState::projectFilePath);
    visit("historyActionStack", &EditorState::historyActionStack);
    visit("redoStack", &EditorState::redoStack);
    visit("sortClip", &EditorState::sortClip);
    visit("mode", &EditorState::mode);
    visit("startIndex", &EditorState::startIndex);
    visit("endIndex", &EditorState::endIndex);
    visit("cursorIndex", &EditorState::cursorIndex);
    visit("markStartIndex", &EditorState::markStartIndex);
    visit("selectedClip", &EditorState::selectedClip);
    visit("visibleStartIndex", &EditorState::visibleStartIndex);
    visit("outlineRef", &EditorState::outlineRef);
    visit("inputAudioSrc", &EditorState::inputAudioSrc);
    visit("isAudioPreviewPlaying", &EditorState::isAudioPreviewPlaying);
    visit("exportingClipId", &EditorState::exportingClipId);
    visit("exportPercent", &EditorState::exportPercent);
    visit("savingProject", &EditorState::savingProject);
    visit("appConfig", &EditorState::appConfig);
    visit("isModalTranscribeOpen", &EditorState::isModalTranscribeOpen);
    visit("isModalPreviewOpen", &EditorState::isModalPreviewOpen);
    visit("modalPreviewType", &EditorState::modalPreviewType);
}

inline constexpr std::size_t kFieldCount = 24;

/**
 * One update: a set of named fields with their new values. Fields it does not name keep theirs.
 * Applying it publishes exactly the named fields, whether or not a value differs.
 */
class Update {
public:
    template <typename T, typename Value>
    Update& set(T EditorState::*member, Value&& value) &
    {
        m_values.*member = std::forward<Value>(value);
        m_named.set(indexOf(member));
        return *this;
    }

    /** On a temporary, so that `Update().set(…).set(…)` can be passed on as it is. */
    template <typename T, typename Value>
    Update&& set(T EditorState::*member, Value&& value) &&
    {
        return std::move(set(member, std::forward<Value>(value)));
    }

    /** Adds the other update's fields; where both name a field, the other's value wins. */
    Update& with(Update other) &;
    Update&& with(Update other) && { return std::move(with(std::move(other))); }

    bool empty() const { return m_named.none(); }

    /** Moves the named values into the state and answers the patch of those fields. */
    Json applyTo(EditorState& state) &&;

private:
    template <typename T>
    static std::size_t indexOf(T EditorState::*member)
    {
        std::size_t index = 0, found = kFieldCount;
        forEachField([&](const char*, auto field) {
            if constexpr (std::is_same_v<decltype(field), T EditorState::*>)
                if (field == member)
                    found = index;
            ++index;
        });
        return found;
    }

    EditorState m_values;
    std::bitset<kFieldCount> m_named;
};

/** The whole state, field by field. */
Json stateJson(const EditorState& state);
/** jsonText of stateJson(state) with the members of `more` added, written without building the tree. */
std::string stateJsonText(const EditorState& state, const Json& more);

Json toJson(const ClipRef& clip);
Json toJson(const std::vector<ClipRef>& clips);

/** selectionReset: no selection, no mark, mode READY. */
Update selectionReset();
/** newProjectState: the document back to its initial state; keeps appConfig, visibleStartIndex, modalPreviewType. */
Update newProjectState();

} // namespace vantelo::core
