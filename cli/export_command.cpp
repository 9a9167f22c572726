#include "cli/export_command.h"

#include <csignal>
#include <filesystem>
#include <map>
#include <ostream>
#include <algorithm>
#include <sstream>

#include <QCoreApplication>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include "cli/export_plan.h"
#include "cli/read_input.h"
#include "cli/terminal_text.h"
#include "cli/tool_services.h"
#include "formats/app_conf.h"
#include "formats/naming.h"
#include "formats/protected_encoding.h"
#include "formats/text_lines.h"
#include "media/clip_cut.h"
#include "media/media_tool.h"
#include "platform/app_paths.h"
#include "platform/read_file.h"
#include "platform/utf8_path.h"
#include "vantelo/build_settings.h"

namespace vantelo::cli {
namespace {

/** The output folder the program's Export window uses, from app.conf when there is one. */
std::string configuredOutputFolder()
{
    const platform::AppPaths paths = platform::AppPaths::forCurrentUser();
    const std::optional<std::string> conf
        = platform::readWholeFile((paths.config + QStringLiteral("app.conf")).toStdString());
    return formats::outputFolder(conf ? formats::parseAppConf(*conf) : formats::Json(), paths.videos.toStdString());
}

/** One line per finished clip; on a terminal also a line of percents that updates in place. */
class ProgressPrinter : public media::CutBatchListener {
public:
    ProgressPrinter(std::ostream& out, bool live, std::size_t total)
        : m_out(out)
        , m_live(live)
        , m_total(total)
    {
    }

    void started(const media::BatchClip& clip) override
    {
        m_percents[clip.fileName] = 0;
        redraw();
    }

    void progressed(const media::BatchClip& clip, double percent) override
    {
        int& shown = m_percents[clip.fileName];
        if (static_cast<int>(percent) == shown)
            return;
        shown = static_cast<int>(percent);
        redraw();
    }

    void finished(const media::BatchClip& clip, const media::CutOutcome& outcome) override
    {
        ended(clip,
            outcome.reencodedBecause
                ? "done " + clip.fileName + " (re-encoded in full: " + *outcome.reencodedBecause + ")"
                : "done " + clip.fileName);
    }

    void failed(const media::BatchClip& clip, const std::string& message) override
    {
        m_failures.push_back("clip " + clip.id + " (" + clip.fileName + "): " + lastLineOf(message));
        ended(clip, "failed " + clip.fileName);
    }

    const std::vector<std::string>& failures() const { return m_failures; }
    std::size_t total() const { return m_total; }

private:
    /** FFmpeg's error output ends with its error message. */
    static std::string lastLineOf(const std::string& text)
    {
        const std::vector<std::string> lines = formats::outputLines(text);
        const auto last = std::find_if(lines.rbegin(), lines.rend(),
            [](const std::string& line) { return line.find_first_not_of(' ') != std::string::npos; });
        return last == lines.rend() ? "the cut failed without a message" : *last;
    }

    /** Ends a clip's line; its names and reasons come from the project and the video, so they are escaped. */
    void ended(const media::BatchClip& clip, const std::string& line)
    {
        m_percents.erase(clip.fileName);
        clearLive();
        m_out << '[' << ++m_done << '/' << m_total << "] " << terminalSafe(line) << '\n';
        redraw();
        m_out.flush();
    }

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
        for (const auto& [name, percent] : m_percents)
            m_out << ' ' << terminalSafe(name) << ' ' << percent << '%';
        m_out.flush();
    }

    std::ostream& m_out;
    bool m_live;
    std::size_t m_total;
    std::size_t m_done = 0;
    std::map<std::string, int> m_percents;
    std::vector<std::string> m_failures;
};

/** Runs the batch; answers what stopped it, if anything did (waitFor would not pass an exception on). */
QCoro::Task<std::optional<std::string>> cutAll(CliToolServices& tools, std::vector<media::BatchClip> cuts, int jobs,
    ProgressPrinter& printer, std::shared_ptr<services::RunStopper> stopper)
{
    std::optional<std::string> stopped;
    try {
        co_await media::cutBatch(tools, std::move(cuts), jobs, printer, std::move(stopper));
    } catch (const std::exception& failure) {
        stopped = failure.what();
    }
    co_return stopped;
}

/** Joins the clips, shown as one item of the printer; answers what failed, if anything did. */
QCoro::Task<std::optional<std::string>> joinAll(CliToolServices& tools, media::ClipJoin join, std::string fileName,
    ProgressPrinter& printer, std::shared_ptr<services::RunStopper> stopper)
{
    std::optional<std::string> failure;
    try {
        const media::BatchClip shown{"", fileName, {}};
        const std::function<void(double)> onPercent
            = [&printer, &shown](double percent) { printer.progressed(shown, percent); };
        printer.started(shown);
        const media::CutOutcome outcome = co_await media::joinClipsTo(tools, std::move(join), onPercent, stopper);
        if (!outcome.cancelled)
            printer.finished(shown, outcome);
    } catch (const std::exception& error) {
        failure = error.what();
    }
    co_return failure;
}

volatile std::sig_atomic_t g_interruption = 0;

extern "C" void noteInterruption(int signal)
{
    g_interruption = signal;
}

/**
 * While it lives, Ctrl+C or a termination request stops the running cuts, which remove their partial
 * files, instead of ending the program with them on disk.
 */
class InterruptionStops {
public:
    explicit InterruptionStops(std::shared_ptr<services::RunStopper> stopper)
    {
        g_interruption = 0;
        m_previousInterrupt = std::signal(SIGINT, noteInterruption);
        m_previousTerminate = std::signal(SIGTERM, noteInterruption);
        QObject::connect(&m_poll, &QTimer::timeout, [stopper = std::move(stopper)] {
            if (g_interruption)
                stopper->stop();
        });
        m_poll.start(50);
    }
    ~InterruptionStops()
    {
        std::signal(SIGINT, m_previousInterrupt);
        std::signal(SIGTERM, m_previousTerminate);
    }
    InterruptionStops(const InterruptionStops&) = delete;
    InterruptionStops& operator=(const InterruptionStops&) = delete;

    /** The signal that stopped the cuts, if one did. */
    int signal() const { return g_interruption; }

private:
    QTimer m_poll;
    void (*m_previousInterrupt)(int);
    void (*m_previousTerminate)(int);
};

/** The exit status when an interruption or a failure stopped the work, said on `err`; none otherwise. */
std::optional<int> stoppedStatus(
    int signal, const std::optional<std::string>& failure, const char* notWritten, std::ostream& err)
{
    if (signal) {
        err << "vantelo-cli: interrupted; " << notWritten << '\n';
        return 128 + signal;
    }
    if (failure) {
        err << "vantelo-cli: " << terminalSafe(*failure) << '\n';
        return 1;
    }
    return std::nullopt;
}

/** `export --join`: the chosen clips into one file. */
int runJoin(const formats::ProjectDocument& project, const ExportOptions& options, std::ostream& out, std::ostream& err,
    bool live)
{
    media::ClipJoin join = plannedJoin(project, options);
    const formats::PathParts target = formats::splitPath(join.output);
    const std::string fileName = join.output.substr(target.path.size());
    if (options.dryRun) {
        const std::string partial = media::partialIn(target.path + ".vantelo-cut-XXXXXX/", join.output);
        const media::ToolCall call = media::joinCall(media::toolInputOf(join.video), join.clips, join.mode, partial);
        out << shellCommandLine(toolProgram(call.tool).toStdString(), call.args) << '\n';
        return 0;
    }
    ProgressPrinter printer(out, live, 1);
    CliToolServices tools;
    auto stopper = std::make_shared<services::RunStopper>();
    const InterruptionStops interruption(stopper);
    const std::optional<std::string> failure
        = QCoro::waitFor(joinAll(tools, std::move(join), fileName, printer, stopper));
    return stoppedStatus(interruption.signal(), failure, "the joined video was not written", err).value_or(0);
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

    if (options.joinInto)
        return runJoin(project, options, out, err, live);
    // Only without --out is app.conf read: a damaged one must not stop an export that names its folder.
    const std::string folder = formats::folderPrefix(options.outFolder ? *options.outFolder : configuredOutputFolder());
    std::vector<media::BatchClip> cuts = plannedCuts(project, folder, options);
    if (options.dryRun) {
        for (const media::BatchClip& cut : cuts) {
            // The tool writes in a private folder made when the cut starts; its name is shown as a pattern.
            const std::string partial = media::partialIn(folder + ".vantelo-cut-XXXXXX/", cut.cut.output);
            const media::ToolCall call = media::firstCallOf(cut.cut, partial);
            out << shellCommandLine(toolProgram(call.tool).toStdString(), call.args) << '\n';
        }
        return 0;
    }
    std::filesystem::create_directories(platform::pathFromUtf8(folder));
    ProgressPrinter printer(out, live, cuts.size());
    CliToolServices tools;
    auto stopper = std::make_shared<services::RunStopper>();
    const InterruptionStops interruption(stopper);
    const std::optional<std::string> stopped
        = QCoro::waitFor(cutAll(tools, std::move(cuts), options.jobs, printer, stopper));
    if (const std::optional<int> status
        = stoppedStatus(interruption.signal(), stopped, "the clips not reported done were not written", err))
        return *status;
    for (const std::string& failure : printer.failures())
        err << "vantelo-cli: " << terminalSafe(failure) << '\n';
    if (!printer.failures().empty())
        err << "vantelo-cli: " << printer.failures().size() << " of " << printer.total() << " clips failed\n";
    return printer.failures().empty() ? 0 : 1;
}

} // namespace vantelo::cli
