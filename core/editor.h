#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/editor_state.h"
#include "core/view_effects.h"

namespace vantelo::core {

/** Milliseconds since 1970-01-01 UTC; tests inject their own. */
using Clock = std::function<std::int64_t()>;
Clock systemClock();

/**
 * The main window's editor: fields, modes, line selection, clips and history, all synchronous and
 * without the host. Every action applies at most one update; each applied update is handed to the
 * patch sink.
 */
class Editor {
public:
    using PatchSink = std::function<void(StatePatch patch)>;

    explicit Editor(ViewEffects& effects, Clock clock = systemClock());

    const EditorState& state() const { return m_state; }
    /** Receives every patch, in order. */
    void onPatch(PatchSink sink) { m_sink = std::move(sink); }

    // Small actions.
    void registerOutline(bool registered);
    void setVisibleOutlineIndex(long long index);
    void setAudioSource(std::optional<std::string> address);
    void toggleAudioPlayer(bool playing);
    void applyChangeLineContent(const std::string& text, long long index);
    void previewClip(PreviewType type);
    void openModal(ModalKind kind);
    void closeModal(ModalKind kind);
    void resetAppNewProject();

    // Line selection.
    void onClickRowOutline(long long index, bool shift);
    void clear();
    void clearAll();
    void handleArrowUp();
    void handleArrowDown();
    void handleArrowLeft();
    void handleArrowRight();
    void markLine(std::string_view which);
    void handleSpace();
    void editClip();

    // Clips and history.
    /** Makes the clip of the selected range; answers the notice to show when that clip exists already. */
    std::optional<std::string> makeClip();
    /**
     * A clip for each run of adjacent lines among `indices` (the line search's matches) that has no
     * clip yet, made as one step of the history. Answers how many were made.
     */
    std::size_t clipEveryMatch(std::vector<long long> indices);
    void deleteClip(const ClipRef& clip, bool clearSelection = false);
    void deleteSelectedClip();
    void onClickClip(const ClipRef& clip);
    void saveEditTitleClip(const std::string& title, long long index);
    void changeSortClip(SortOrder order);
    void undo();
    void redo();

    // Subtitles arriving from a file or the transcription.
    void applyAutoTranscribe(const std::string& srtText);
    /** The subtitles of a file read as its extension says (SubRip when it names no format read). */
    void applySubtitleFile(const std::string& path, const std::string& text);
    void applySubtitleLines(std::vector<formats::SubtitleLine> lines);

    /** The listed clip with that id, else the selected clip if it has it; null when neither. */
    ClipRef findClip(const std::string& id) const;

    /** Applies one update and publishes its fields. */
    void apply(Update update);

protected:
    ViewEffects& effects() { return m_effects; }

private:
    void moveFromClick(long long r, bool shift);
    void movePendingLine(long long target);
    void publish(StatePatch patch);
    std::string nextClipId();
    bool hasLine(long long index) const;

    ViewEffects& m_effects;
    Clock m_clock;
    EditorState m_state;
    PatchSink m_sink;
    std::int64_t m_lastClipId = 0;
};

/** `pushHistory`: the entries followed by the new one, the oldest dropped beyond five. */
std::vector<HistoryEntry> pushHistory(const std::vector<HistoryEntry>& stack, HistoryEntry entry);

/** A stable sort by the order's key; equal keys keep their relative order in both directions. */
std::vector<ClipRef> sortedClips(std::vector<ClipRef> clips, SortOrder order);

} // namespace vantelo::core
