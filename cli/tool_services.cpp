/*
 * Does an export's file and process work for the command-line program directly on the local file
 * system. File errors become services::HostError: std::filesystem calls go through fileOperation,
 * and platform helpers go through services::asHostRequest. The BaseFolder and recursive arguments
 * go unused, because paths arrive as the user named them. runCommand is the only member that
 * awaits anything: it resolves the tool with toolProgram, then awaits platform::runProcess.
 */
#include "cli/tool_services.h"

#include <filesystem>

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/atomic_write.h"
#include "platform/export_files.h"
#include "platform/same_file.h"
#include "platform/tool_process.h"
#include "platform/utf8_path.h"
#include "services/errors.h"

namespace vantelo::cli {
namespace {

namespace fs = std::filesystem;
using platform::pathFromUtf8;

/** Runs a file operation, turning the system's error into the host's kind of failure. */
template <typename Operation>
void fileOperation(const std::string& what, const std::string& path, Operation operation)
{
    // The error_code overloads report failure here rather than throwing filesystem_error, so the
    // message can carry the operation and the path.
    std::error_code error;
    operation(error);
    if (error)
        throw services::HostError("failed to " + what + " " + path + ": " + error.message());
}

} // namespace

QString toolProgram(const std::string& name)
{
    // Only the last component of the name is kept, so "/usr/bin/ffmpeg" and "ffmpeg" both look for
    // "ffmpeg".
    const QString stem = QFileInfo(QString::fromStdString(name)).fileName();
    const QString beside = QCoreApplication::applicationDirPath() + QLatin1Char('/') + stem;
    // An executable beside vantelo-cli's own binary wins over any copy on the search path.
    if (QFileInfo(beside).isExecutable())
        return beside;
    const QString found = QStandardPaths::findExecutable(stem);
    if (found.isEmpty())
        throw services::HostError(stem.toStdString() + " cannot be found beside vantelo-cli or on the search path");
    return found;
}

QCoro::Task<> CliToolServices::writeText(std::string path, std::string text, services::BaseFolder)
{
    services::asHostRequest([&] { platform::writeFileAtomically(path, text); });
    co_return;
}

QCoro::Task<> CliToolServices::createFolder(std::string path, services::BaseFolder, bool)
{
    // create_directories makes any missing parents and reports no error for a folder that already
    // exists, so the recursive flag makes no difference.
    fileOperation("create", path, [&](std::error_code& error) { fs::create_directories(pathFromUtf8(path), error); });
    co_return;
}

QCoro::Task<> CliToolServices::deleteFile(std::string path, services::BaseFolder)
{
    // fs::remove on a missing path returns false without setting the error, so removing an absent
    // file is not a failure.
    fileOperation("remove", path, [&](std::error_code& error) { fs::remove(pathFromUtf8(path), error); });
    co_return;
}

QCoro::Task<> CliToolServices::renameFile(std::string from, std::string to)
{
    services::asHostRequest([&] { platform::moveReplacingLinks(from, to); });
    co_return;
}

QCoro::Task<std::string> CliToolServices::makePrivateFolderBeside(std::string output)
{
    co_return services::asHostRequest([&] { return platform::makePrivateFolderBeside(output); });
}

QCoro::Task<> CliToolServices::removePrivateFolder(std::string folder)
{
    services::asHostRequest([&] { platform::removePrivateFolder(folder); });
    co_return;
}

QCoro::Task<bool> CliToolServices::isRegularFile(std::string path)
{
    // Any error is dropped: a path that cannot be examined answers false, and exists below does
    // the same.
    std::error_code error;
    co_return fs::is_regular_file(pathFromUtf8(path), error);
}

QCoro::Task<bool> CliToolServices::exists(std::string path, services::BaseFolder)
{
    std::error_code error;
    co_return fs::exists(pathFromUtf8(path), error);
}

QCoro::Task<bool> CliToolServices::sameFile(std::string first, std::string second)
{
    co_return platform::namesSameFile(first, second);
}

QCoro::Task<services::RunResult> CliToolServices::runCommand(
    std::string name, std::vector<std::string> args, bool, std::string input, services::RunWatch watch)
{
    QStringList arguments;
    for (const std::string& argument : args)
        arguments << QString::fromStdString(argument);
    // localTool goes unused, so every name is resolved by toolProgram. That call throws HostError
    // before any process starts when the tool cannot be found.
    co_return co_await platform::runProcess(toolProgram(name), arguments, std::move(input), std::move(watch));
}

} // namespace vantelo::cli
