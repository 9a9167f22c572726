#pragma once

#include <cstdint>
#include <chrono>
#include <functional>

#include <qcoro/qcorotask.h>

#include "core/editor_state.h"
#include "core/percent_pacer.h"
#include "core/view_effects.h"
#include "formats/project_file.h"
#include "services/host_services.h"

namespace vantelo::core {

/** Milliseconds since 1970-01-01 UTC; tests inject their own. */
using Clock = std::function<std::int64_t()>;
Clock systemClock();

/** Waits without blocking the event loop; tests inject one that does not wait. */
using Wait = std::function<QCoro::Task<>(std::chrono::milliseconds)>;
Wait timerWait();

/** How the document actions reach outside the state: the build's passphrase, time and waiting. */
struct DocumentSettings {
    std::string projectPassphrase;
    Clock clock = systemClock();
    Wait wait = timerWait();
};

/**
 * The main window's single state container: fields, modes, line selection, clips and history.
 * Every action applies at most one update; each applied update is handed to the patch sink.
 */
class EditorStore {
public:
    using PatchSink = std::function<void(Json patch)>;

    EditorStore(services::HostServices& host, ViewEffects& effects, DocumentSettings settings = {});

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
    QCoro::Task<> createClip();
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

    // Document actions: they talk to the user through native dialogs and to the disk through the host.
    QCoro::Task<> newVideo();
    QCoro::Task<> openProject();
    QCoro::Task<> saveProject();
    QCoro::Task<> saveAsSRT();
    QCoro::Task<> loadSrtFromComputer();
    /** A file given from outside (dropped): a video starts a project, a .vnl opens, a subtitle file loads. */
    QCoro::Task<> openFile(std::string path);
    void applyAutoTranscribe(const std::string& srtText);
    /** The subtitles of a file read as its extension says (SubRip when it names no format read). */
    void applySubtitleFile(const std::string& path, const std::string& text);
    void applySubtitleLines(std::vector<formats::SubtitleLine> lines);
    /** Cuts the clip into the Videos folder's "Vantelo" folder; answers the written path, or nothing. */
    QCoro::Task<std::optional<std::string>> exportClip(ClipRef clip);
    /** Stops the running quick export; its partial file is removed and nothing is reported. */
    void cancelExportClip();
    QCoro::Task<> appMenuClick(std::string id);
    QCoro::Task<> openSettingsWindow();
    QCoro::Task<> openExportWindow();
    /** "Vantelo", or "Vantelo - " + the project file's name. */
    void updateWindowTitle(const std::string& projectPath);

    /** The listed clip with that id, else the selected clip if it has it; null when neither. */
    ClipRef findClip(const std::string& id) const;

    /** Applies one update and publishes its fields. */
    void apply(Update update);

private:
    void moveFromClick(long long r, bool shift);
    void movePendingLine(long long target);
    void publish(Json patch);
    std::string nextClipId();
    bool hasLine(long long index) const;

    QCoro::Task<> startProject(std::optional<std::string> video);
    QCoro::Task<> openProjectFile(std::optional<std::string> path);
    QCoro::Task<> loadSubtitlesFile(std::string path);
    QCoro::Task<std::string> chooseSaveTarget();
    QCoro::Task<> about();
    QCoro::Task<> openAuxiliaryWindow(services::WindowOptions options);
    formats::ProjectMetadata metadataNow() const;

    services::HostServices& m_host;
    ViewEffects& m_effects;
    DocumentSettings m_settings;
    EditorState m_state;
    PatchSink m_sink;
    std::int64_t m_lastClipId = 0;
    std::shared_ptr<services::RunStopper> m_exportStopper;
    PercentPacer m_exportPercentPacer;
};

/** `pushHistory`: the entries followed by the new one, the oldest dropped beyond five. */
std::vector<HistoryEntry> pushHistory(const std::vector<HistoryEntry>& stack, HistoryEntry entry);

/** A stable sort by the order's key; equal keys keep their relative order in both directions. */
std::vector<ClipRef> sortedClips(std::vector<ClipRef> clips, SortOrder order);

} // namespace vantelo::core
