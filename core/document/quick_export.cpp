// Quick Export: one clip cut into the Videos folder's "Vantelo" folder, with its percent in the state.
#include "core/app_config.h"
#include "core/editor_store.h"
#include "core/error_dialog.h"
#include "formats/app_conf.h"
#include "formats/naming.h"
#include "media/clip_cut.h"

namespace vantelo::core {

QCoro::Task<std::optional<std::string>> EditorStore::exportClip(ClipRef clip)
{
    QCoro::Task<std::optional<std::string>> steps = exportClipSteps(std::move(clip));
    std::function<void()> unmark
        = [this] { apply(Update().set<&EditorState::exportingClipId>(std::optional<std::string>())); };
    const std::optional<std::optional<std::string>> written
        = co_await reportingFailure(m_host, std::move(steps), std::move(unmark));
    std::optional<std::string> path = written.value_or(std::nullopt);
    co_return path;
}

QCoro::Task<std::optional<std::string>> EditorStore::exportClipSteps(ClipRef clip)
{
    // Taken once, before any wait: a New or Open meanwhile must not make this cut another video.
    const std::string videoPath = state().inputVideoPath;
    const std::string folder = formats::defaultOutputFolder(m_host.videoFolder());
    const bool folderExists = co_await m_host.exists(folder);
    if (!folderExists)
        co_await m_host.createFolder(folder, services::BaseFolder::None, true);
    const formats::PathParts video = formats::splitPath(videoPath);
    const std::string name = formats::clipFileName(video.file, video.extension, *clip);
    const std::string output = formats::folderPrefix(folder) + name;
    // Refused before the question: no answer makes a clip of the video replace the video.
    co_await media::refuseSourceOverwrite(m_host, videoPath, output);
    const bool taken = co_await m_host.exists(output);
    if (taken) {
        const std::string question = "\"" + name + "\" already exists. Do you want to replace it?";
        const std::string title = "Export Clip";
        const bool replace = co_await m_host.ask(question, title, services::MessageKind::Info);
        if (!replace)
            co_return std::nullopt;
    }
    apply(Update().set<&EditorState::exportingClipId>(std::optional(clip->id)).set<&EditorState::exportPercent>(0LL));
    m_exportStopper = std::make_shared<services::RunStopper>();
    media::ClipCut cut{videoPath, clip->start, clip->end, output, cutModeOf(state().appConfig), std::nullopt};
    if (writesSubtitles(state().appConfig))
        cut.subtitles = state().srtArray;
    m_exportPercentPacer.restart();
    const std::function<void(double)> onPercent = [this](double percent) {
        if (m_exportPercentPacer.due(static_cast<int>(percent)))
            apply(Update().set<&EditorState::exportPercent>(static_cast<long long>(percent)));
    };
    const media::CutOutcome outcome = co_await media::cutClipTo(m_host, std::move(cut), onPercent, m_exportStopper);
    apply(Update().set<&EditorState::exportingClipId>(std::optional<std::string>()));
    // A cancelled cut has left nothing behind, and is no failure to report.
    std::optional<std::string> written = outcome.cancelled ? std::nullopt : std::optional(output);
    co_return written;
}

void EditorStore::cancelExportClip()
{
    if (state().exportingClipId && m_exportStopper)
        m_exportStopper->stop();
}

} // namespace vantelo::core
