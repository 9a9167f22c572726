#pragma once

#include "core/app_config.h"
#include "core/editor_store.h"
#include "core/percent_pacer.h"
#include "core/view_effects.h"
#include "core/window_controller.h"
#include "services/host_services.h"

namespace vantelo::core {

/**
 * The main window's controller: the EditorStore behind the page's actions. Patches go to the
 * page as numbered `state` events, view effects as events of their own, and every change of
 * `clips` is broadcast to all windows as `update_clips`.
 */
class MainWindowController : public WindowController, private ViewEffects {
public:
    /** Without settings, the build's passphrase, the system clock and real waits. */
    explicit MainWindowController(services::HostServices& host);
    MainWindowController(services::HostServices& host, DocumentSettings settings);

    Json state() const override;
    std::string stateText() const override;
    EditorStore& store() { return m_store; }

    /** Makes the export folder and broadcasts the (empty) clip list once, as the window starts. */
    void start() override;

private:
    void pauseLinePlayer() override;
    void centreRow(long long index) override;
    void activatePlayButton(long long index) override;
    void scrollOutlineTo(long long index) override;
    void showNotice(const std::string& text) override;

    /** Makes the Videos folder's "Vantelo" folder; a failure is silent. */
    QCoro::Task<> createExportFolder();
    /**
     * Makes the line's audio when it is not cached (the row shows busy meanwhile) and loads it into the
     * line player; answers whether it is ready to play. Failures are silent.
     */
    QCoro::Task<bool> previewLine(long long index);
    /**
     * Transcribes the video's soundtrack in the chosen language and loads the subtitles; tells the view
     * when the upload phase starts. Answers whether it succeeded; a failure shows the error box.
     */
    QCoro::Task<bool> transcribe(std::string language);
    QCoro::Task<> transcribeSteps(std::string language);
    /**
     * The selected clip's cached audio or video proxy, made when missing (the view is told it is
     * preparing): its media address, or null.
     */
    QCoro::Task<Json> prepareClipPreview(PreviewType type);
    /** The video pane's proxy, its percent sent to the view at most every quarter second. */
    QCoro::Task<Json> prepareVideoProxy(double seconds);
    /** Shows or hides the video pane for good (app.conf's `showVideo`); a failure shows the error box. */
    QCoro::Task<> setShowVideo(bool shown);
    void addVideoPaneActions();
    /** Opens the transcription dialog when a key is stored, else warns and opens nothing. */
    QCoro::Task<> requestAutoTranscribe();
    void addActions();
    void addDocumentActions();
    void forward(StatePatch patch);
    void broadcastClips();
    void sendEffect(const std::string& name, const Json& payload = Json::object());
    ClipRef clipArgument(const Json& args, const std::string& action) const;

    services::HostServices& m_host;
    EditorStore m_store;
    AppConfig m_config;
    PercentPacer m_proxyPacer;
};

} // namespace vantelo::core
