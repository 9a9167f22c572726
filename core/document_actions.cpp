// The document actions of EditorStore: each reads like its steps, one co_await per wait.
#include "core/editor_store.h"

#include "core/app_config.h"
#include "core/error_dialog.h"
#include "formats/app_conf.h"
#include "formats/naming.h"
#include "formats/protected_encoding.h"
#include "formats/srt_codec.h"
#include "formats/subtitle_readers.h"
#include "formats/text_encoding.h"
#include "media/clip_cut.h"
#include "services/errors.h"

namespace vantelo::core {
namespace {

using services::FileFilter;
using services::MessageKind;

constexpr const char* kProceed = "\n\nAre you sure you want to proceed?";
constexpr const char* kGuidesPage = "https://vantelo.dervalon.com/guides";
constexpr const char* kUnknownFileNotice
    = "Vantelo opens videos (.mp4, .mov), subtitles (.srt, .vtt, .ass, .ssa) and projects (.vnl). This file is none "
      "of them.";
constexpr const char* kSubtitlesBeforeVideo = "Choose a video first, then add its subtitles.";
constexpr const char* kSubtitlesAlreadyLoaded
    = "This project has its subtitles already. Start a new project to use other subtitles.";

/** An error caught at an action, kept to be shown once the handler has left its catch block. */
struct Failure {
    // Set in a catch block and read after it: C++ forbids co_await inside a handler, so the error
    // dialog, which must be awaited, is shown once the handler has ended.
    std::exception_ptr error;
    // True only when an exception was caught; a default Failure is empty.
    explicit operator bool() const { return static_cast<bool>(error); }
};

// Only A–Z change, so "MOV" becomes "mov" and any byte that is not an ASCII capital stays as it
// is; the extension tests compare against lowercase names.
std::string lowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Each clip is moved into its own shared_ptr; the vector is taken by value, so callers pass it
// with std::move to avoid a copy.
std::vector<ClipRef> sharedClips(std::vector<formats::Clip> clips)
{
    std::vector<ClipRef> shared;
    for (auto& clip : clips)
        shared.push_back(std::make_shared<formats::Clip>(std::move(clip)));
    return shared;
}

/** An open dialog for one kind of file. (g++ 12 refuses braced string lists inside co_await.) */
services::OpenDialogOptions openFileDialog(
    std::string title, std::string filterName, std::vector<std::string> extensions)
{
    return {std::move(title), {FileFilter{std::move(filterName), std::move(extensions)}}, false, false};
}

std::vector<FileFilter> oneFilter(std::string name, std::string extension)
{
    return {FileFilter{std::move(name), {std::move(extension)}}};
}

// Copies each clip the pointers refer to, for the project document; every entry must point to a
// clip, since each is dereferenced.
std::vector<formats::Clip> plainClips(const std::vector<ClipRef>& clips)
{
    std::vector<formats::Clip> plain;
    for (const auto& clip : clips)
        plain.push_back(*clip);
    return plain;
}

// Hidden at creation, content protected, kept off the taskbar, resizable but not minimizable;
// openAuxiliaryWindow shows it later.
services::WindowOptions auxiliaryWindow(std::string label, std::string title, std::string url)
{
    services::WindowOptions options;
    options.label = std::move(label);
    options.title = std::move(title);
    options.url = std::move(url);
    options.visible = false;
    options.contentProtected = true;
    options.skipTaskbar = true;
    options.focus = true;
    options.resizable = true;
    options.minimizable = false;
    return options;
}

} // namespace

// The main window's title names the open project's file; an empty path, as for a new project,
// gives the bare title.
void EditorStore::updateWindowTitle(const std::string& projectPath)
{
    const formats::PathParts parts = formats::splitPath(projectPath);
    m_host.setWindowTitle("main", projectPath.empty() ? "Vantelo" : "Vantelo - " + parts.file + "." + parts.extension);
}

QCoro::Task<> EditorStore::newVideo()
{
    co_await startProject(std::nullopt);
}

// Asks before discarding an open project, lets the user pick a video unless one was given, and
// replaces the state with a fresh project in EMPTY_VIDEO_LOADED.
QCoro::Task<> EditorStore::startProject(std::optional<std::string> video)
{
    Failure failure;
    try {
        bool proceed = true;
        if (m_state.mode != EditorMode::EMPTY) {
            const std::string question
                = std::string("If you create a new project, any unsaved changes to the current project will be lost.")
                + kProceed;
            const std::string title = "New Project";
            proceed = co_await m_host.ask(question, title, MessageKind::Warning);
        }
        // A given path, as from openFile, skips the dialog; so does a declined question.
        if (proceed && !video) {
            auto options = openFileDialog("Select a video", "video", {"mp4", "mov"});
            video = co_await m_host.openDialog(std::move(options));
        }
        // The title goes back to the bare name on every path that gets here, even a decline or a
        // cancelled dialog.
        updateWindowTitle("");
        // The update from newProjectState also carries the video path and the mode, so both are
        // applied at once.
        if (proceed && video)
            apply(newProjectState()
                      .set(&EditorState::inputVideoPath, *video)
                      .set(&EditorState::mode, EditorMode::EMPTY_VIDEO_LOADED));
    } catch (...) {
        failure.error = std::current_exception();
    }
    if (failure)
        co_await showErrorDialog(m_host, failure.error);
}

QCoro::Task<> EditorStore::openProject()
{
    co_await openProjectFile(std::nullopt);
}

// Same shape as startProject: ask if a project is open, choose a file unless one is given, then
// read, decode, check and apply; any throw is shown after the catch.
QCoro::Task<> EditorStore::openProjectFile(std::optional<std::string> path)
{
    Failure failure;
    try {
        if (m_state.mode != EditorMode::EMPTY) {
            const std::string question
                = std::string(
                      "You are about to open existing project, any unsaved changes to the current project will be "
                      "lost.")
                + kProceed;
            const std::string title = "Open Project";
            // A decline returns before the reset, leaving the open project untouched.
            if (!co_await m_host.ask(question, title, MessageKind::Warning))
                co_return;
            // Reset as soon as the user agrees, so a later cancelled dialog or failed read leaves
            // an emptied project rather than the old one.
            resetAppNewProject();
        }
        if (!path) {
            auto options = openFileDialog("Open Project", "openproject", {"vnl"});
            path = co_await m_host.openDialog(std::move(options));
        }
        // A cancelled dialog ends the action silently.
        if (!path)
            co_return;
        const std::string bytes = co_await m_host.readBytes(*path);
        // The bytes are decoded with the settings' passphrase, then parsed into the project's
        // video path, lines and clips.
        formats::ProjectDocument document
            = formats::readProjectDocument(formats::decodeProtected(bytes, m_settings.projectPassphrase));
        // Only a file path may ever reach FFmpeg; an address or an option in its place is refused here.
        if (!document.inputVideoPath.empty() && !formats::isAbsolutePath(document.inputVideoPath))
            throw services::AppError("The project's video is not a file path: " + document.inputVideoPath);
        updateWindowTitle(*path);
        // Every field is set in one update: READY mode, no indices and no selection, so nothing
        // from the previous lines points into the new ones.
        apply(Update()
                  .set(&EditorState::projectFilePath, std::optional(*path))
                  .set(&EditorState::clips, sharedClips(std::move(document.clips)))
                  .set(&EditorState::srtArray, std::move(document.srtArray))
                  .set(&EditorState::inputVideoPath, std::move(document.inputVideoPath))
                  .set(&EditorState::mode, EditorMode::READY)
                  .set(&EditorState::startIndex, Index())
                  .set(&EditorState::endIndex, Index())
                  .set(&EditorState::cursorIndex, Index())
                  .set(&EditorState::markStartIndex, Index())
                  .set(&EditorState::selectedClip, ClipRef()));
        // After the update, the outline is scrolled to its first line.
        m_effects.scrollOutlineTo(0);
    } catch (...) {
        failure.error = std::current_exception();
    }
    if (failure)
        co_await showErrorDialog(m_host, failure.error);
}

// Dispatches on the lowercased extension: a video starts a project, .vnl opens one, a known
// subtitle extension loads subtitles, and anything else gets a notice.
QCoro::Task<> EditorStore::openFile(std::string path)
{
    // A name on the command line may be mistyped or a folder; a drop always names something real.
    if (!co_await m_host.isRegularFile(path)) {
        const std::string notice = "Vantelo cannot open " + path + ": there is no such file.";
        co_await m_host.message(notice, "Open File", MessageKind::Warning);
        co_return;
    }
    // For "clip.MP4" the extension lowers to "mp4" and goes to startProject.
    const std::string extension = lowerAscii(formats::splitPath(path).extension);
    if (extension == "mp4" || extension == "mov")
        co_await startProject(path);
    else if (extension == "vnl")
        co_await openProjectFile(path);
    else if (formats::subtitleFormatOf(extension))
        co_await loadSubtitlesFile(path);
    else
        co_await m_host.message(kUnknownFileNotice, "Open File", MessageKind::Warning);
}

// Subtitles load only onto a loaded video with no lines yet: EMPTY gets the choose-a-video notice,
// every other mode the already-loaded one.
QCoro::Task<> EditorStore::loadSubtitlesFile(std::string path)
{
    if (m_state.mode != EditorMode::EMPTY_VIDEO_LOADED) {
        const char* notice = m_state.mode == EditorMode::EMPTY ? kSubtitlesBeforeVideo : kSubtitlesAlreadyLoaded;
        co_await m_host.message(notice, "Open File", MessageKind::Warning);
        co_return;
    }
    // Read and decode errors are swallowed; an empty decoded text also changes nothing.
    try {
        std::string bytes = co_await m_host.readBytes(path);
        const std::string text = formats::decodeOwnedSubtitleBytes(std::move(bytes));
        if (!text.empty())
            applySubtitleFile(path, text);
    } catch (const std::exception&) {
        // As with the load button: a file that cannot be read leaves everything as it was.
    }
}

// The app version, the settings clock's current time, and the system's type, architecture, version
// and platform.
formats::ProjectMetadata EditorStore::metadataNow() const
{
    const services::SystemInfo os = m_host.systemInfo();
    return {m_host.appVersion(), m_settings.clock(), {os.type, os.arch, os.version, os.platform}};
}

// Returns the project's own file when it has one, without a dialog; otherwise the chosen path, or
// an empty string when the dialog is cancelled.
QCoro::Task<std::string> EditorStore::chooseSaveTarget()
{
    // A copy: QCoro's co_return moves from a named lvalue, which would empty the state's path.
    if (m_state.projectFilePath)
        co_return std::string(*m_state.projectFilePath);
    const std::string title = "Save Project";
    const auto chosen = co_await m_host.saveDialog(title, oneFilter("savefile", "vnl"));
    co_return chosen.value_or(std::string());
}

// Nothing is saved from EMPTY. savingProject is raised only once a target exists, and lowered both
// on success and in the failure branch before the error dialog, so the flag does not outlive this
// action.
QCoro::Task<> EditorStore::saveProject()
{
    if (m_state.mode == EditorMode::EMPTY)
        co_return;
    Failure failure;
    try {
        // The metadata is taken when the save is asked for, before any dialog.
        const Json document = formats::buildProjectDocument(
            metadataNow(), {m_state.inputVideoPath, m_state.srtArray, plainClips(m_state.clips)});
        // The document is built first, so edits made while the save dialog is open are not in it.
        const std::string target = co_await chooseSaveTarget();
        if (target.empty())
            co_return;
        apply(Update().set(&EditorState::savingProject, true));
        const std::string encoded = formats::encodeProtected(document, m_settings.projectPassphrase);
        co_await m_host.writeBytes(target, encoded);
        // A 200 ms pause through the settings' wait comes before the notice and the title change.
        co_await m_settings.wait(std::chrono::milliseconds(200));
        m_effects.showNotice("Project saved");
        updateWindowTitle(target);
        // The chosen path becomes the project's file, so the next save goes there without a
        // dialog.
        apply(
            Update().set(&EditorState::projectFilePath, std::optional(target)).set(&EditorState::savingProject, false));
    } catch (...) {
        failure.error = std::current_exception();
    }
    if (failure) {
        apply(Update().set(&EditorState::savingProject, false));
        co_await showErrorDialog(m_host, failure.error);
    }
}

// EMPTY and EMPTY_VIDEO_LOADED return at once. The SubRip text is built before the dialog, so it
// holds the lines as they were when the save was asked for.
QCoro::Task<> EditorStore::saveAsSRT()
{
    if (m_state.mode == EditorMode::EMPTY || m_state.mode == EditorMode::EMPTY_VIDEO_LOADED)
        co_return;
    Failure failure;
    try {
        const std::string text = formats::toSrt(m_state.srtArray);
        const std::string title = "Save As SRT";
        const auto path = co_await m_host.saveDialog(title, oneFilter("savesrt", "srt"));
        if (!path)
            co_return;
        co_await m_host.writeText(*path, text);
        m_effects.showNotice("SRT file created");
    } catch (...) {
        failure.error = std::current_exception();
    }
    if (failure)
        co_await showErrorDialog(m_host, failure.error);
}

// Unlike the other actions, this catches only std::exception and shows nothing; applying the text
// happens outside the try.
QCoro::Task<> EditorStore::loadSrtFromComputer()
{
    // A file that cannot be chosen or read leaves everything as it was, without a report.
    std::string text;
    std::optional<std::string> path;
    try {
        auto options = openFileDialog("Select srt file", "subtitle", formats::subtitleExtensions());
        path = co_await m_host.openDialog(std::move(options));
        if (!path)
            co_return;
        std::string bytes = co_await m_host.readBytes(*path);
        text = formats::decodeOwnedSubtitleBytes(std::move(bytes));
    } catch (const std::exception&) {
        co_return;
    }
    if (!text.empty())
        applySubtitleFile(*path, text);
}

// Transcribed text is always read as SubRip.
void EditorStore::applyAutoTranscribe(const std::string& srtText)
{
    applySubtitleLines(formats::fromSrt(srtText));
}

void EditorStore::applySubtitleFile(const std::string& path, const std::string& text)
{
    // WebVTT and ASS files are read as they are; anything else as SubRip, as the file dialog allows.
    const std::optional<formats::SubtitleFormat> format = formats::subtitleFormatOf(formats::splitPath(path).extension);
    applySubtitleLines(formats::readSubtitles(format.value_or(formats::SubtitleFormat::SRT), text));
}

// The lines and READY are applied in one update, replacing any lines there were.
void EditorStore::applySubtitleLines(std::vector<formats::SubtitleLine> lines)
{
    apply(Update().set(&EditorState::srtArray, std::move(lines)).set(&EditorState::mode, EditorMode::READY));
}

// Cuts one clip into the default output folder, creating it when missing, and returns the written
// path; a declined replace, a cancelled cut or a failure give nullopt.
QCoro::Task<std::optional<std::string>> EditorStore::exportClip(ClipRef clip)
{
    // Taken once, before any wait: a New or Open meanwhile must not make this cut another video.
    const std::string videoPath = m_state.inputVideoPath;
    Failure failure;
    try {
        const std::string folder = formats::defaultOutputFolder(m_host.videoFolder());
        if (!co_await m_host.exists(folder))
            co_await m_host.createFolder(folder, services::BaseFolder::None, true);
        const formats::PathParts video = formats::splitPath(videoPath);
        const std::string name = formats::clipFileName(video.file, video.extension, *clip);
        const std::string output = formats::folderPrefix(folder) + name;
        // Refused before the question: no answer makes a clip of the video replace the video.
        co_await media::refuseSourceOverwrite(m_host, videoPath, output);
        if (co_await m_host.exists(output)) {
            const std::string question = "\"" + name + "\" already exists. Do you want to replace it?";
            const std::string title = "Export Clip";
            if (!co_await m_host.ask(question, title, MessageKind::Info))
                co_return std::nullopt;
        }
        // The clip is marked and the percent zeroed only once the replace question is passed, so a
        // decline never shows a running export.
        apply(
            Update().set(&EditorState::exportingClipId, std::optional(clip->id)).set(&EditorState::exportPercent, 0LL));
        // A new stopper per export, so cancelExportClip reaches only the cut that is running now.
        m_exportStopper = std::make_shared<services::RunStopper>();
        // Set up from the copied video path and the clip's start and end; subtitles are added only
        // when the app config asks for them.
        media::ClipCut cut{videoPath, clip->start, clip->end, output, cutModeOf(m_state.appConfig), std::nullopt};
        if (writesSubtitles(m_state.appConfig))
            cut.subtitles = m_state.srtArray;
        // Restarted per cut; onPercent applies a percent only when due() accepts its whole-number
        // value, which limits state updates while the cut runs.
        m_exportPercentPacer.restart();
        const std::function<void(double)> onPercent = [this](double percent) {
            if (m_exportPercentPacer.due(static_cast<int>(percent)))
                apply(Update().set(&EditorState::exportPercent, static_cast<long long>(percent)));
        };
        const media::CutOutcome outcome = co_await media::cutClipTo(m_host, std::move(cut), onPercent, m_exportStopper);
        // Cleared on success and on cancellation alike; the catch path below clears it too.
        apply(Update().set(&EditorState::exportingClipId, std::optional<std::string>()));
        // A cancelled cut has left nothing behind, and is no failure to report.
        co_return outcome.cancelled ? std::nullopt : std::optional(output);
    } catch (...) {
        failure.error = std::current_exception();
    }
    // Reached only after a throw, since every path through the try returns: the export mark is
    // cleared, the error shown, and no path returned.
    apply(Update().set(&EditorState::exportingClipId, std::optional<std::string>()));
    co_await showErrorDialog(m_host, failure.error);
    co_return std::nullopt;
}

// Stops only while an export is marked and a stopper exists; before the first export the stopper
// is null.
void EditorStore::cancelExportClip()
{
    if (m_state.exportingClipId && m_exportStopper)
        m_exportStopper->stop();
}

// A HostError from createWindow is taken as the window being open already and ends the action.
QCoro::Task<> EditorStore::openAuxiliaryWindow(services::WindowOptions options)
{
    const std::string label = options.label;
    try {
        co_await m_host.createWindow(std::move(options));
    } catch (const services::HostError&) {
        // The window is open already: a label is taken once.
        co_return;
    }
    co_await m_settings.wait(std::chrono::milliseconds(500));
    if (m_host.hasWindow(label))
        m_host.showWindow(label);
}

QCoro::Task<> EditorStore::openSettingsWindow()
{
    services::WindowOptions options = auxiliaryWindow("win_settings", "Settings", "/win-settings.html");
    options.alwaysOnTop = true;
    co_await openAuxiliaryWindow(std::move(options));
}

QCoro::Task<> EditorStore::openExportWindow()
{
    // The clips, video path and lines go to storage as text before the window opens, so the Export
    // window can read them.
    m_host.storageSet("clips", formats::jsonText(toJson(m_state.clips)));
    m_host.storageSet("videoPath", m_state.inputVideoPath);
    // The lines too, for the subtitle files the Export window can write beside the clips.
    m_host.storageSet("srtArray", formats::jsonText(formats::toJson(m_state.srtArray)));
    services::WindowOptions options = auxiliaryWindow("win_export", "Export", "/win-export.html");
    options.alwaysOnTop = false;
    options.maximizable = true;
    options.width = 1000;
    co_await openAuxiliaryWindow(std::move(options));
}

QCoro::Task<> EditorStore::about()
{
    const std::string text = "Version " + m_host.appVersion();
    co_await m_host.message(text, std::string(), MessageKind::Plain);
}

// Each menu id maps to one action; asynchronous ones are awaited, synchronous editor actions run
// directly, and an unknown id does nothing.
QCoro::Task<> EditorStore::appMenuClick(std::string id)
{
    if (id == "new")
        co_await newVideo();
    else if (id == "open")
        co_await openProject();
    else if (id == "save")
        co_await saveProject();
    else if (id == "save_srt")
        co_await saveAsSRT();
    else if (id == "export")
        co_await openExportWindow();
    else if (id == "undo")
        undo();
    else if (id == "redo")
        redo();
    else if (id == "clip")
        co_await createClip();
    else if (id == "mark_start")
        markLine("start");
    else if (id == "mark_end")
        markLine("end");
    else if (id == "clear_all")
        clearAll();
    else if (id == "clip_preview")
        previewClip(PreviewType::AUDIO);
    else if (id == "clip_preview_video")
        previewClip(PreviewType::VIDEO);
    else if (id == "clip_edit")
        editClip();
    else if (id == "clip_delete")
        deleteSelectedClip();
    else if (id == "about")
        co_await about();
    else if (id == "settings")
        co_await openSettingsWindow();
    else if (id == "doc")
        co_await m_host.openUrl(kGuidesPage);
}

} // namespace vantelo::core
