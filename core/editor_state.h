#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/editor_types.h"
#include "core/field_table.h"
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

template <>
struct FieldTable<EditorState> {
    static constexpr std::tuple fields{
        Field{"inputVideoPath", &EditorState::inputVideoPath},
        Field{"srtArray", &EditorState::srtArray},
        Field{"clips", &EditorState::clips},
        Field{"projectFilePath", &EditorState::projectFilePath},
        Field{"historyActionStack", &EditorState::historyActionStack},
        Field{"redoStack", &EditorState::redoStack},
        Field{"sortClip", &EditorState::sortClip},
        Field{"mode", &EditorState::mode},
        Field{"startIndex", &EditorState::startIndex},
        Field{"endIndex", &EditorState::endIndex},
        Field{"cursorIndex", &EditorState::cursorIndex},
        Field{"markStartIndex", &EditorState::markStartIndex},
        Field{"selectedClip", &EditorState::selectedClip},
        Field{"visibleStartIndex", &EditorState::visibleStartIndex},
        Field{"outlineRef", &EditorState::outlineRef},
        Field{"inputAudioSrc", &EditorState::inputAudioSrc},
        Field{"isAudioPreviewPlaying", &EditorState::isAudioPreviewPlaying},
        Field{"exportingClipId", &EditorState::exportingClipId},
        Field{"exportPercent", &EditorState::exportPercent},
        Field{"savingProject", &EditorState::savingProject},
        Field{"appConfig", &EditorState::appConfig},
        Field{"isModalTranscribeOpen", &EditorState::isModalTranscribeOpen},
        Field{"isModalPreviewOpen", &EditorState::isModalPreviewOpen},
        Field{"modalPreviewType", &EditorState::modalPreviewType},
    };
};

using EditorFields = FieldSet<EditorState>;

/** A published change: the JSON the view receives and the fields it names, to test without strings. */
struct StatePatch {
    Json json;
    EditorFields fields;

    /** A patch reads as its JSON wherever only the JSON matters. */
    operator const Json&() const { return json; }
};

/**
 * One update: a set of named fields with their new values. Fields it does not name keep theirs.
 * Applying it publishes exactly the named fields, whether or not a value differs.
 */
class Update {
public:
    /** Names a field and gives its value; the field's place in the table is found at compile time. */
    template <auto Member, typename Value>
    Update& set(Value&& value) &
    {
        m_values.*Member = std::forward<Value>(value);
        m_named.set(fieldIndex<Member>());
        return *this;
    }

    /** On a temporary, so that `Update().set<…>(…).set<…>(…)` can be passed on as it is. */
    template <auto Member, typename Value>
    Update&& set(Value&& value) &&
    {
        return std::move(set<Member>(std::forward<Value>(value)));
    }

    /** For a member pointer held at run time. */
    template <typename T, typename Value>
    Update& set(T EditorState::*member, Value&& value) &
    {
        m_values.*member = std::forward<Value>(value);
        m_named.set(fieldIndexOf(member));
        return *this;
    }

    template <typename T, typename Value>
    Update&& set(T EditorState::*member, Value&& value) &&
    {
        return std::move(set(member, std::forward<Value>(value)));
    }

    /** Every field back to its initial value, except the ones named to keep. */
    template <auto... Kept>
    static Update resetAllBut()
    {
        Update reset;
        reset.m_named.set();
        (reset.m_named.reset(fieldIndex<Kept>()), ...);
        return reset;
    }

    /** Adds the other update's fields; where both name a field, the other's value wins. */
    Update& with(Update other) &;
    Update&& with(Update other) && { return std::move(with(std::move(other))); }

    bool empty() const { return m_named.none(); }

    /** Moves the named values into the state and answers the patch of those fields. */
    StatePatch applyTo(EditorState& state) &&;

private:
    EditorState m_values;
    EditorFields m_named;
};

/** The whole state, field by field. */
Json stateJson(const EditorState& state);
/** jsonText of stateJson(state) with the members of `more` added, written without building the tree. */
std::string stateJsonText(const EditorState& state, const Json& more);

Json toJson(const ClipRef& clip);
Json toJson(const std::vector<ClipRef>& clips);

/** The clips as the files and reports hold them. */
std::vector<formats::Clip> plainClips(const std::vector<ClipRef>& clips);
/** Clips read from a file, as the state shares them. */
std::vector<ClipRef> sharedClips(std::vector<formats::Clip> clips);

/** selectionReset: no selection, no mark, mode READY. */
Update selectionReset();
/** newProjectState: the document back to its initial state; keeps appConfig, visibleStartIndex, modalPreviewType. */
Update newProjectState();

} // namespace vantelo::core
