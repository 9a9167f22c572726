#include "platform/tool_process.h"

#include <coroutine>

#include <QFileInfo>
#include <QProcess>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/resource.h>
#endif

#include <qcoro/qcoroprocess.h>

#include "formats/text_lines.h"
#include "services/errors.h"

namespace vantelo::platform {

namespace {

std::vector<std::string> linesOf(const QByteArray& output)
{
    return formats::outputLines(std::string_view(output.constData(), static_cast<std::size_t>(output.size())));
}

/** Why a program did not start, naming it and where it was looked for, rather than the system's call. */
std::string startFailure(const QString& program, const QString& reason)
{
    const QFileInfo file(program);
    const std::string name = file.fileName().toStdString();
    const std::string path = program.toStdString();
    if (!file.exists())
        return name + " is missing: Vantelo looks for it at " + path + ".";
    if (!file.isExecutable())
        return name + " cannot be started: " + path + " is not executable.";
    return name + " (" + path + ") could not be started: " + reason.toStdString();
}

/**
 * Starts the program below the windows' priority: the cut still has every core the windows leave
 * idle, but a click no longer waits behind the encoder.
 */
void startBelowWindows(QProcess& process)
{
#ifdef Q_OS_WIN
    process.setCreateProcessArgumentsModifier(
        [](QProcess::CreateProcessArguments* arguments) { arguments->flags |= BELOW_NORMAL_PRIORITY_CLASS; });
#else
    process.setChildProcessModifier([] { setpriority(PRIO_PROCESS, 0, 10); });
#endif
}

/**
 * Awaits the end of the process's start. QCoro's start() listens for `started` alone, so a program that fails to
 * start would cost its whole timeout.
 */
class StartSettled {
public:
    explicit StartSettled(QProcess& process)
        : m_process(process)
    {
    }

    bool await_ready() const { return m_process.state() != QProcess::Starting; }

    void await_suspend(std::coroutine_handle<> waiting)
    {
        m_connection = QObject::connect(
            &m_process, &QProcess::stateChanged, &m_process, [this, waiting](QProcess::ProcessState state) {
                if (state == QProcess::Starting)
                    return;
                QObject::disconnect(m_connection);
                // Resumed from the event loop: the coroutine may destroy the process while it still emits.
                QMetaObject::invokeMethod(
                    &m_process, [waiting] { waiting.resume(); }, Qt::QueuedConnection);
            });
    }

    void await_resume() const { }

private:
    QProcess& m_process;
    QMetaObject::Connection m_connection;
};

} // namespace

QCoro::Task<services::RunResult> runProcess(
    QString program, QStringList arguments, std::string input, services::RunWatch watch)
{
    QProcess process;
    QByteArray output;
    QByteArray partialLine;
    if (watch.onOutputLine)
        QObject::connect(&process, &QProcess::readyReadStandardOutput, [&] {
            const QByteArray chunk = process.readAllStandardOutput();
            output += chunk;
            partialLine += chunk;
            for (qsizetype end = partialLine.indexOf('\n'); end >= 0; end = partialLine.indexOf('\n')) {
                QByteArray line = partialLine.left(end);
                partialLine.remove(0, end + 1);
                if (line.endsWith('\r'))
                    line.chop(1);
                watch.onOutputLine(line.toStdString());
            }
        });
    if (watch.yieldsToWindows)
        startBelowWindows(process);
    process.start(program, arguments);
    StartSettled settled(process);
    co_await settled;
    if (process.state() != QProcess::Running)
        throw services::HostError(startFailure(program, process.errorString()));
    std::size_t running = 0;
    if (watch.stopper) {
        running = watch.stopper->whileRunning([&process] { process.kill(); });
        if (watch.stopper->stopped())
            process.kill();
    }
    process.write(input.data(), static_cast<qint64>(input.size()));
    process.closeWriteChannel();
    co_await qCoro(process).waitForFinished(-1);
    if (watch.stopper)
        watch.stopper->finished(running);

    services::RunResult result;
    if (process.exitStatus() == QProcess::NormalExit)
        result.code = process.exitCode();
    else
        result.signal = process.exitCode();
    result.stdoutLines = linesOf(output + process.readAllStandardOutput());
    result.stderrLines = linesOf(process.readAllStandardError());
    co_return result;
}

} // namespace vantelo::platform
