// Subtitle files: loading one (chosen or dropped), saving the lines as SubRip, and opening any file given.
#include "core/document/document_dialogs.h"
#include "core/editor_store.h"
#include "core/error_dialog.h"
#include "formats/naming.h"
#include "formats/srt_codec.h"
#include "formats/subtitle_readers.h"
#include "formats/text_encoding.h"

namespace vantelo::core {
namespace {

constexpr const char* kUnknownFileNotice
    = "Vantelo opens videos (.mp4, .mov), subtitles (.srt, .vtt, .ass, .ssa) and projects (.vnl). This file is none "
      "of them.";
constexpr const char* kSubtitlesBeforeVideo = "Choose a video first, then add its subtitles.";
constexpr const char* kSubtitlesAlreadyLoaded
    = "This project has its subtitles already. Start a new project to use other subtitles.";

std::string lowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

} // namespace

QCoro::Task<> EditorStore::openFile(std::string path)
{
    // A name on the command line may be mistyped or a folder; a drop always names something real.
    const bool isFile = co_await m_host.isRegularFile(path);
    if (!isFile) {
        const std::string notice = "Vantelo cannot open " + path + ": there is no such file.";
        co_await m_host.message(notice, "Open File", services::MessageKind::Warning);
        co_return;
    }
    const std::string extension = lowerAscii(formats::splitPath(path).extension);
    if (extension == "mp4" || extension == "mov")
        co_await startProject(path);
    else if (extension == "vnl")
        co_await openProjectFile(path);
    else if (formats::subtitleFormatOf(extension))
        co_await loadSubtitlesFile(path);
    else
        co_await m_host.message(kUnknownFileNotice, "Open File", services::MessageKind::Warning);
}

QCoro::Task<> EditorStore::loadSubtitlesFile(std::string path)
{
    if (state().mode != EditorMode::EMPTY_VIDEO_LOADED) {
        const char* notice = state().mode == EditorMode::EMPTY ? kSubtitlesBeforeVideo : kSubtitlesAlreadyLoaded;
        co_await m_host.message(notice, "Open File", services::MessageKind::Warning);
        co_return;
    }
    try {
        std::string bytes = co_await m_host.readBytes(path);
        const std::string text = formats::decodeOwnedSubtitleBytes(std::move(bytes));
        if (!text.empty())
            applySubtitleFile(path, text);
    } catch (const std::exception&) {
        // As with the load button: a file that cannot be read leaves everything as it was.
    }
}

QCoro::Task<> EditorStore::loadSrtFromComputer()
{
    // A file that cannot be chosen or read leaves everything as it was, without a report.
    std::string text;
    std::optional<std::string> path;
    try {
        auto options = document::openFileDialog("Select srt file", "subtitle", formats::subtitleExtensions());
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

QCoro::Task<> EditorStore::saveAsSRT()
{
    if (state().mode == EditorMode::EMPTY || state().mode == EditorMode::EMPTY_VIDEO_LOADED)
        co_return;
    QCoro::Task<> steps = saveSrtSteps();
    co_await reportingFailure(m_host, std::move(steps));
}

QCoro::Task<> EditorStore::saveSrtSteps()
{
    const std::string text = formats::toSrt(state().srtArray);
    const std::string title = "Save As SRT";
    const auto path = co_await m_host.saveDialog(title, document::oneFilter("savesrt", "srt"));
    if (!path)
        co_return;
    co_await m_host.writeText(*path, text);
    effects().showNotice("SRT file created");
}

} // namespace vantelo::core
