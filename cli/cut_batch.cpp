/*
 * Runs a list of FFmpeg cuts as child processes inside a private QEventLoop, with at most `jobs`
 * running and never two that write the same output at once. runCuts builds a Batch whose run
 * starts what it may, then blocks in the loop until no process is left. Each process sends
 * progress on standard output, read line by line. It ends either through finished or through a
 * failed start. Both paths meet in end, which renames or deletes the partial file, tells the
 * listener, frees the output and starts the next waiting cut.
 */
#include "cli/cut_batch.h"

#include <deque>
#include <filesystem>
#include <memory>
#include <set>

#include <QEventLoop>
#include <QProcess>

#include "files/utf8_path.h"
#include "media/media_tool.h"

namespace vantelo::cli {
namespace {

QStringList qtArguments(const std::vector<std::string>& arguments)
{
    QStringList list;
    for (const std::string& argument : arguments)
        list << QString::fromStdString(argument);
    return list;
}

/** The last line FFmpeg wrote to standard error: its error message. */
std::string lastLineOf(const QByteArray& text)
{
    const QList<QByteArray> lines = text.trimmed().split('\n');
    // Trimming first drops the trailing newline, so "a\nError x\n" gives "Error x"; empty or blank
    // output leaves one empty line and yields the fixed message.
    return lines.isEmpty() || lines.last().trimmed().isEmpty() ? std::string("FFmpeg failed without a message")
                                                               : lines.last().trimmed().toStdString();
}

void removeIfPresent(const std::string& path)
{
    std::error_code ignored;
    // The error_code overload keeps a missing file or a failed removal from throwing; the result
    // is ignored on purpose.
    std::filesystem::remove(host::files::pathFromUtf8(path), ignored);
}

class Batch {
public:
    // The listener and afterCut are held by reference, so both must outlive the Batch; runCuts
    // keeps the Batch a temporary inside its own call.
    Batch(const QString& program, const std::vector<ClipCut>& cuts, int jobs, CutListener& listener,
        const std::function<void(const ClipCut&)>& afterCut)
        : m_program(program)
        , m_pending(cuts.begin(), cuts.end())
        , m_jobs(jobs)
        , m_listener(listener)
        , m_afterCut(afterCut)
    {
    }

    void run()
    {
        startWhatMayStart();
        // With no cuts or no free job nothing starts, and only end quits the loop, so entering it
        // then would block for good.
        if (m_running > 0)
            m_loop.exec();
    }

private:
    void startWhatMayStart()
    {
        // Scans in order and leaves a cut whose output is busy in place, so it keeps its turn; for
        // example, with jobs 2 and pending A→x, B→x, C→y, A and C start, and B starts when A ends.
        for (auto next = m_pending.begin(); next != m_pending.end() && m_running < m_jobs;) {
            if (m_busyOutputs.contains(next->output)) {
                ++next;
                continue;
            }
            ClipCut cut = *next;
            // erase returns the following element, so the loop must not also advance the iterator
            // here.
            next = m_pending.erase(next);
            start(std::move(cut));
        }
    }

    void start(ClipCut cut)
    {
        ++m_running;
        // Marked busy before the scan continues, so a later pending cut into the same file is
        // skipped in this same pass.
        m_busyOutputs.insert(cut.output);
        m_listener.started(cut);
        auto* process = new QProcess;
        // The lambdas each hold a copy of these pointers, so the cut and the unfinished line live
        // as long as any connection needs them.
        auto shared = std::make_shared<ClipCut>(std::move(cut));
        auto partialLine = std::make_shared<QByteArray>();
        QObject::connect(process, &QProcess::readyReadStandardOutput, [this, process, shared, partialLine] {
            *partialLine += process->readAllStandardOutput();
            // Only complete lines are parsed; bytes after the last newline stay in partialLine
            // until the next chunk finishes them, and percents are taken against the clip length
            // end − start.
            for (qsizetype end = partialLine->indexOf('\n'); end >= 0; end = partialLine->indexOf('\n')) {
                const std::string line = partialLine->left(end).trimmed().toStdString();
                partialLine->remove(0, end + 1);
                if (const auto percent = media::progressPercent(line, shared->end - shared->start))
                    m_listener.progressed(*shared, *percent);
            }
        });
        QObject::connect(process, &QProcess::finished, [this, process, shared] {
            // A crash or a nonzero exit counts as a failure, described by the last line of
            // standard error.
            const bool clean = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
            end(*shared, clean ? std::nullopt : std::optional(lastLineOf(process->readAllStandardError())));
            process->deleteLater();
        });
        QObject::connect(process, &QProcess::errorOccurred, [this, process, shared](QProcess::ProcessError error) {
            // Qt emits no finished signal when a process fails to start, so only that error ends
            // the cut here; other errors are left to finished, which would otherwise end the cut
            // twice.
            if (error != QProcess::FailedToStart)
                return;
            end(*shared, "cannot start FFmpeg: " + process->errorString().toStdString());
            process->deleteLater();
        });
        process->start(m_program, qtArguments(shared->arguments));
    }

    void end(const ClipCut& cut, std::optional<std::string> failure)
    {
        // A clean exit can still fail in completed; a failed one must not leave its partial file
        // behind.
        if (!failure)
            failure = completed(cut);
        else
            removeIfPresent(cut.partialOutput);
        m_listener.finished(cut, failure);
        --m_running;
        m_busyOutputs.erase(cut.output);
        // Starting waiting cuts before the zero check keeps the loop alive when a cut held back by
        // this output can now run.
        startWhatMayStart();
        if (m_running == 0)
            m_loop.quit();
    }

    // Renames the partial file to the final name, deleting the partial one if that fails, and only
    // then calls afterCut; an exception from afterCut becomes the failure text, while the renamed
    // file stays.
    std::optional<std::string> completed(const ClipCut& cut)
    {
        std::error_code error;
        std::filesystem::rename(
            host::files::pathFromUtf8(cut.partialOutput), host::files::pathFromUtf8(cut.output), error);
        if (error) {
            removeIfPresent(cut.partialOutput);
            return "cannot rename the finished clip: " + error.message();
        }
        try {
            m_afterCut(cut);
        } catch (const std::exception& failure) {
            return failure.what();
        }
        return std::nullopt;
    }

    QString m_program;
    std::deque<ClipCut> m_pending;
    int m_jobs;
    CutListener& m_listener;
    const std::function<void(const ClipCut&)>& m_afterCut;
    int m_running = 0;
    // Outputs of the running cuts; startWhatMayStart consults this set, and end erases from it.
    std::set<std::string> m_busyOutputs;
    QEventLoop m_loop;
};

} // namespace

void runCuts(const QString& program, const std::vector<ClipCut>& cuts, int jobs, CutListener& listener,
    const std::function<void(const ClipCut&)>& afterCut)
{
    // The temporary lives until run returns, which is after every started cut has ended.
    Batch(program, cuts, jobs, listener, afterCut).run();
}

} // namespace vantelo::cli
