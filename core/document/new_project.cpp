// New: a video starts a project, after the user agrees to lose what is open.
#include "core/document/document_dialogs.h"
#include "core/editor_store.h"
#include "core/error_dialog.h"

namespace vantelo::core {

QCoro::Task<> EditorStore::newVideo()
{
    co_await startProject(std::nullopt);
}

// The steps are built as one task and awaited through reportingFailure with the host, so the
// question, the file dialog and the update all run inside it.
QCoro::Task<> EditorStore::startProject(std::optional<std::string> video)
{
    QCoro::Task<> steps = startProjectSteps(std::move(video));
    co_await reportingFailure(m_host, std::move(steps));
}

QCoro::Task<> EditorStore::startProjectSteps(std::optional<std::string> video)
{
    // The question is asked only when something is open; from EMPTY the answer counts as yes.
    bool proceed = true;
    if (state().mode != EditorMode::EMPTY) {
        const std::string question
            = std::string("If you create a new project, any unsaved changes to the current project will be lost.")
            + document::kProceed;
        const std::string title = "New Project";
        proceed = co_await m_host.ask(question, title, services::MessageKind::Warning);
    }
    // A path given by the caller, as from openFile, skips the dialog; a declined question skips it
    // too.
    if (proceed && !video) {
        auto options = document::openFileDialog("Select a video", "video", {"mp4", "mov"});
        video = co_await m_host.openDialog(std::move(options));
    }
    // The title is reset even when the user declines or cancels the dialog.
    updateWindowTitle("");
    if (proceed && video)
        apply(newProjectState().set<&EditorState::inputVideoPath>(*video).set<&EditorState::mode>(
            EditorMode::EMPTY_VIDEO_LOADED));
}

} // namespace vantelo::core
