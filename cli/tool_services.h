#pragma once

#include <QString>

#include "services/host_services.h"

namespace vantelo::cli {

/**
 * The tool runs and file work of an export from the command line: the user's own files and the
 * program's tools (FFmpeg and vantelo-cut beside vantelo-cli, else FFmpeg on the search path),
 * without the program's scopes: the user names every file on the command line.
 */
class CliToolServices : public services::ToolServices {
public:
    QCoro::Task<> writeText(std::string path, std::string text, services::BaseFolder base) override;
    QCoro::Task<> createFolder(std::string path, services::BaseFolder base, bool recursive) override;
    QCoro::Task<> deleteFile(std::string path, services::BaseFolder base) override;
    QCoro::Task<> renameFile(std::string from, std::string to) override;
    QCoro::Task<bool> isRegularFile(std::string path) override;
    QCoro::Task<bool> exists(std::string path, services::BaseFolder base) override;
    QCoro::Task<bool> sameFile(std::string first, std::string second) override;
    QCoro::Task<std::string> makePrivateFolderBeside(std::string output) override;
    QCoro::Task<> removePrivateFolder(std::string folder) override;
    QCoro::Task<services::RunResult> runCommand(std::string name, std::vector<std::string> args, bool localTool,
        std::string input, services::RunWatch watch) override;
};

/** A tool of the program by the last part of its name: beside this program, else on the search path. */
QString toolProgram(const std::string& name);

} // namespace vantelo::cli
