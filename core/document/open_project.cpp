// Open: a protected project file replaces what is open, after the user agrees.
#include "core/document/document_dialogs.h"
#include "core/editor_store.h"
#include "core/error_dialog.h"
#include "formats/naming.h"
#include "formats/protected_encoding.h"
#include "services/errors.h"

namespace vantelo::core {
QCoro::Task<> EditorStore::openProject()
{
    co_await openProjectFile(std::nullopt);
}

QCoro::Task<> EditorStore::openProjectFile(std::optional<std::string> path)
{
    QCoro::Task<> steps = openProjectSteps(std::move(path));
    co_await reportingFailure(m_host, std::move(steps));
}

// Order matters: the question, then the reset, then the file dialog, then reading, decoding with
// the settings' passphrase and checking the video path; the project's fields are applied only
// after every one of those steps succeeds.
QCoro::Task<> EditorStore::openProjectSteps(std::optional<std::string> path)
{
    if (state().mode != EditorMode::EMPTY) {
        const std::string question
            = std::string("You are about to open existing project, any unsaved changes to the current project will be "
                          "lost.")
            + document::kProceed;
        const std::string title = "Open Project";
        const bool proceed = co_await m_host.ask(question, title, services::MessageKind::Warning);
        if (!proceed)
            co_return;
        // The reset comes right after the user agrees, before any file is chosen, so cancelling
        // the dialog below still leaves an emptied project.
        resetAppNewProject();
    }
    if (!path) {
        auto options = document::openFileDialog("Open Project", "openproject", {"vnl"});
        path = co_await m_host.openDialog(std::move(options));
    }
    // A cancelled dialog ends here without a report.
    if (!path)
        co_return;
    const std::string bytes = co_await m_host.readBytes(*path);
    // Any throw from reading, decoding or parsing goes to the reportingFailure wrapper in
    // openProjectFile.
    formats::ProjectDocument project
        = formats::readProjectDocument(formats::decodeProtected(bytes, m_settings.projectPassphrase));
    // Only a file path may ever reach FFmpeg; an address or an option in its place is refused here.
    if (!project.inputVideoPath.empty() && !formats::isAbsolutePath(project.inputVideoPath))
        throw services::AppError("The project's video is not a file path: " + project.inputVideoPath);
    updateWindowTitle(*path);
    // Mode becomes READY and every index and the selection are cleared in the same update, so no
    // index from the previous lines outlives them.
    apply(Update()
              .set<&EditorState::projectFilePath>(std::optional(*path))
              .set<&EditorState::clips>(sharedClips(std::move(project.clips)))
              .set<&EditorState::srtArray>(std::move(project.srtArray))
              .set<&EditorState::inputVideoPath>(std::move(project.inputVideoPath))
              .set<&EditorState::mode>(EditorMode::READY)
              .set<&EditorState::startIndex>(Index())
              .set<&EditorState::endIndex>(Index())
              .set<&EditorState::cursorIndex>(Index())
              .set<&EditorState::markStartIndex>(Index())
              .set<&EditorState::selectedClip>(ClipRef()));
    // The outline starts from its first line for the new lines.
    effects().scrollOutlineTo(0);
}

} // namespace vantelo::core
