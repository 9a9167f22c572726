// Save: the project, protected, to its file or to one the user chooses.
#include "core/document/document_dialogs.h"
#include "core/editor_store.h"
#include "core/error_dialog.h"
#include "formats/protected_encoding.h"

namespace vantelo::core {

formats::ProjectMetadata EditorStore::metadataNow() const
{
    const services::SystemInfo os = m_host.systemInfo();
    return {m_host.appVersion(), m_settings.clock(), {os.type, os.arch, os.version, os.platform}};
}

QCoro::Task<std::string> EditorStore::chooseSaveTarget()
{
    // A copy: QCoro's co_return moves from a named lvalue, which would empty the state's path.
    if (state().projectFilePath)
        co_return std::string(*state().projectFilePath);
    const std::string title = "Save Project";
    const auto chosen = co_await m_host.saveDialog(title, document::oneFilter("savefile", "vnl"));
    co_return chosen.value_or(std::string());
}

QCoro::Task<> EditorStore::saveProject()
{
    if (state().mode == EditorMode::EMPTY)
        co_return;
    QCoro::Task<> steps = saveProjectSteps();
    std::function<void()> stopSaving = [this] { apply(Update().set<&EditorState::savingProject>(false)); };
    co_await reportingFailure(m_host, std::move(steps), std::move(stopSaving));
}

QCoro::Task<> EditorStore::saveProjectSteps()
{
    // The metadata is taken when the save is asked for, before any dialog.
    const Json project = formats::buildProjectDocument(
        metadataNow(), {state().inputVideoPath, state().srtArray, plainClips(state().clips)});
    const std::string target = co_await chooseSaveTarget();
    if (target.empty())
        co_return;
    apply(Update().set<&EditorState::savingProject>(true));
    const std::string encoded = formats::encodeProtected(project, m_settings.projectPassphrase);
    co_await m_host.writeBytes(target, encoded);
    co_await m_settings.wait(std::chrono::milliseconds(200));
    effects().showNotice("Project saved");
    updateWindowTitle(target);
    apply(Update().set<&EditorState::projectFilePath>(std::optional(target)).set<&EditorState::savingProject>(false));
}

} // namespace vantelo::core
