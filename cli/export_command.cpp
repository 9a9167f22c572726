#include "cli/export_command.h"

#include <filesystem>
#include <map>
#include <ostream>

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

#include "cli/cut_batch.h"
#include "cli/read_input.h"
#include "files/atomic_write.h"
#include "files/read_file.h"
#include "files/utf8_path.h"
#include "formats/app_conf.h"
#include "formats/naming.h"
#include "formats/protected_encoding.h"
#include "media/media_tool.h"
#include "shell/app_paths.h"
#include "vantelo/build_settings.h"

namespace vantelo::cli {
namespace {

/** The output folder the program's Export window uses, from app.conf when there is one. */
std::string configuredOutputFolder()
{
    const host::AppPaths paths = host::AppPaths::forCurrentUser();
    const std::optional<std::string> conf
        = host::files::readWholeFile((paths.config + QStringLiteral("app.conf")).toStdString());
    return formats::outputFolder(conf ? formats::parseAppConf(*conf) : formats::Json(), paths.videos.toStdString());
}

/** FFmpeg beside this program, as the editor finds it, else the one on the search path. */
QString ffmpegProgram()
{
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/ffmpeg");
    if (QFileInfo(beside).isExecutable())
        return beside;
    const QString found = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (found.isEmpty())
        throw std::runtime_error("FFmpeg cannot be found beside vantelo-cli or on the search path");
    return found;
}

/** One line per finished clip; on a terminal also a line of percents that updates in place. */
class ProgressPrinter : public CutListener {
public:
    ProgressPrinter(std::ostream& out, bool live, std::size_t total)
        : m_out(out)
        , m_live(live)
        , m_total(total)
    {
    }

    void started(const ClipCut& cut) override
    {
        m_percents[cut.clipId] = {cut.fileName, 0};
        redraw();
    }

    void progressed(const ClipCut& cut, double percent) override
    {
        auto& shown = m_percents[cut.clipId];
        if (static_cast<int>(percent) == shown.second)
            return;
        shown.second = static_cast<int>(percent);
        redraw();
    }

    void finished(const ClipCut& cut, const std::optional<std::string>& failure) override
    {
        m_percents.erase(cut.clipId);
        clearLive();
        m_out << '[' << ++m_done << '/' << m_total << "] " << (failure ? "failed " : "done ") << cut.fileName << '\n';
        if (failure)
            m_failures.push_back("clip " + cut.clipId + " (" + cut.fileName + "): " + *failure);
        redraw();
        m_out.flush();
    }

    const std::vector<std::string>& failures() const { return m_failures; }

private:
    void clearLive()
    {
        if (m_live)
            m_out << "\r\x1b[K";
    }

    void redraw()
    {
        if (!m_live || m_percents.empty())
            return;
        clearLive();
        m_out << "cutting";
        for (const auto& [id, shown] : m_percents)
            m_out << ' ' << shown.first << ' ' << shown.second << '%';
        m_out.flush();
    }

    std::ostream& m_out;
    bool m_live;
    std::size_t m_total;
    std::size_t m_done = 0;
    std::map<std::string, std::pair<std::string, int>> m_percents;
    std::vector<std::string> m_failures;
};

void cutAll(const formats::ProjectDocument& project, const std::vector<ClipCut>& cuts, const ExportOptions& options,
    ProgressPrinter& printer)
{
    // Without its video every clip fails alike, before FFmpeg is asked.
    std::error_code unreadable;
    if (!std::filesystem::is_regular_file(host::files::pathFromUtf8(project.inputVideoPath), unreadable)) {
        for (const ClipCut& cut : cuts)
            printer.finished(cut, media::missingVideoMessage(project.inputVideoPath));
        return;
    }
    const auto writeSubtitles = [&](const ClipCut& cut) {
        if (options.subtitles)
            host::files::writeFileAtomically(
                media::clipSubtitlesPath(cut.output), media::clipSubtitlesText(project.srtArray, cut.start, cut.end));
    };
    runCuts(ffmpegProgram(), cuts, options.jobs, printer, writeSubtitles);
}

} // namespace

int runExport(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err, bool live)
{
    const ExportOptions options = exportOptionsFrom(args);
    const formats::ProjectDocument project = formats::readProjectDocument(
        formats::decodeProtected(readInput(options.project, in), build::kProjectPassphrase));
    int argc = 1;
    char name[] = "vantelo-cli";
    char* argv[] = {name, nullptr};
    std::optional<QCoreApplication> app;
    if (!QCoreApplication::instance())
        app.emplace(argc, argv);

    // Only without --out is app.conf read: a damaged one must not stop an export that names its folder.
    const std::string folder = formats::folderPrefix(options.outFolder ? *options.outFolder : configuredOutputFolder());
    const std::vector<ClipCut> cuts = plannedCuts(project, options.clipIds, folder);
    if (options.dryRun) {
        const QString program = ffmpegProgram();
        for (const ClipCut& cut : cuts)
            out << shellCommandLine(program.toStdString(), cut.arguments) << '\n';
        return 0;
    }
    std::filesystem::create_directories(host::files::pathFromUtf8(folder));
    ProgressPrinter printer(out, live, cuts.size());
    cutAll(project, cuts, options, printer);
    for (const std::string& failure : printer.failures())
        err << "vantelo-cli: " << failure << '\n';
    if (!printer.failures().empty())
        err << "vantelo-cli: " << printer.failures().size() << " of " << cuts.size() << " clips failed\n";
    return printer.failures().empty() ? 0 : 1;
}

} // namespace vantelo::cli
