#pragma once

#include <chrono>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/editor.h"
#include "core/percent_pacer.h"
#include "formats/project_file.h"
#include "services/host_services.h"

namespace vantelo::core {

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
 * The main window's state container: the editor, plus the document actions, which talk to the user
 * through native dialogs and to the disk through the host. Each action lives in a file of its own
 * beside this one.
 */
class EditorStore : public Editor {
public:
    EditorStore(services::HostServices& host, ViewEffects& effects, DocumentSettings settings = {});

    /** Makes the clip of the selected range, telling the user when it exists already. */
    QCoro::Task<> createClip();

    QCoro::Task<> newVideo();
    QCoro::Task<> openProject();
    QCoro::Task<> saveProject();
    QCoro::Task<> saveAsSRT();
    QCoro::Task<> loadSrtFromComputer();
    /** A file given from outside (dropped): a video starts a project, a .vnl opens, a subtitle file loads. */
    QCoro::Task<> openFile(std::string path);
    /** Cuts the clip into the Videos folder's "Vantelo" folder; answers the written path, or nothing. */
    QCoro::Task<std::optional<std::string>> exportClip(ClipRef clip);
    /** Stops the running quick export; its partial file is removed and nothing is reported. */
    void cancelExportClip();
    QCoro::Task<> appMenuClick(std::string id);
    QCoro::Task<> openSettingsWindow();
    QCoro::Task<> openExportWindow();
    /** "Vantelo", or "Vantelo - " + the project file's name. */
    void updateWindowTitle(const std::string& projectPath);

private:
    QCoro::Task<> startProject(std::optional<std::string> video);
    QCoro::Task<> startProjectSteps(std::optional<std::string> video);
    QCoro::Task<> openProjectFile(std::optional<std::string> path);
    QCoro::Task<> openProjectSteps(std::optional<std::string> path);
    QCoro::Task<> saveProjectSteps();
    QCoro::Task<> saveSrtSteps();
    QCoro::Task<std::optional<std::string>> exportClipSteps(ClipRef clip);
    QCoro::Task<> loadSubtitlesFile(std::string path);
    QCoro::Task<std::string> chooseSaveTarget();
    QCoro::Task<> about();
    QCoro::Task<> openGuides();
    QCoro::Task<> openAuxiliaryWindow(services::WindowOptions options);
    formats::ProjectMetadata metadataNow() const;

    services::HostServices& m_host;
    DocumentSettings m_settings;
    std::shared_ptr<services::RunStopper> m_exportStopper;
    PercentPacer m_exportPercentPacer;
};

} // namespace vantelo::core
