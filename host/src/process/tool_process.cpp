/*
 * Runs an external program as a coroutine: starts it, writes the whole input to its standard input
 * and closes it, waits with no time limit, then splits standard output and error into lines. With
 * a line callback in the watch, standard output is also read as it arrives and each complete line
 * is passed on; an optional stopper can kill the process while it runs.
 */
#include "process/tool_process.h"

#include <QProcess>

#include <qcoro/qcoroprocess.h>

#include "services/errors.h"

namespace vantelo::host {

std::vector<std::string> linesOf(const QByteArray& output)
{
    std::vector<std::string> lines;
    // Each piece between line feeds is a line with one trailing carriage return removed:
    // "a\r\nb\n" gives "a", "b", and an empty output gives no lines.
    for (QByteArray line : output.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        lines.push_back(line.toStdString());
    }
    // The text after the last line break is a line only when it is not empty.
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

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
            // Only complete lines are passed on; text after the last line feed stays in
            // partialLine until a later chunk completes it.
            for (qsizetype end = partialLine.indexOf('\n'); end >= 0; end = partialLine.indexOf('\n')) {
                QByteArray line = partialLine.left(end);
                partialLine.remove(0, end + 1);
                if (line.endsWith('\r'))
                    line.chop(1);
                watch.onOutputLine(line.toStdString());
            }
        });
    if (!co_await qCoro(process).start(program, arguments))
        throw services::HostError(process.errorString().toStdString());
    std::size_t running = 0;
    if (watch.stopper) {
        running = watch.stopper->whileRunning([&process] { process.kill(); });
        // Checked after registering, so a stop requested before this point still kills the
        // process.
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

} // namespace vantelo::host
