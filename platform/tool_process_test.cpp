/*
 * Runs real programs through runProcess and drives each task to its end with runTask. Two programs
 * that cannot start must throw HostError naming the program and where it was looked for. A shell
 * run must report its exit code and its lines per stream, and a yielding run must start at a
 * higher niceness.
 */
#include "platform/tool_process.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "services/errors.h"
#include "tests/support/run_task.h"

using vantelo::platform::runProcess;
using vantelo::testing::runTask;
namespace fs = std::filesystem;

TEST(RunProcess, AProgramThatCannotStart_IsNamedWithWhereItWasLookedFor)
{
    const fs::path folder = fs::temp_directory_path() / ("vantelo-tool-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::ofstream(folder / "ffmpeg") << "not a program";
    // Readable but not executable, so the file exists and the not-executable message is expected
    // rather than the missing one.
    fs::permissions(folder / "ffmpeg", fs::perms::owner_read);
    const struct {
        fs::path program;
        std::string message;
    } cases[] = {
        {folder / "missing" / "ffmpeg",
            "ffmpeg is missing: Vantelo looks for it at " + (folder / "missing" / "ffmpeg").string() + "."},
        {folder / "ffmpeg", "ffmpeg cannot be started: " + (folder / "ffmpeg").string() + " is not executable."},
    };
    for (const auto& c : cases) {
        try {
            runTask(runProcess(QString::fromStdString(c.program.string()), {}, {}, {}));
            // Reached only when runProcess returned, which means the program started.
            ADD_FAILURE() << "started " << c.program;
        } catch (const vantelo::services::HostError& error) {
            EXPECT_EQ(error.what(), c.message);
        }
    }
    fs::remove_all(folder);
}

TEST(RunProcess, ARun_GivesItsStatusAndLines)
{
    // The shell writes one line to each stream and exits with 3, so code holds 3.
    const auto result = runTask(runProcess(
        QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("echo one; echo two >&2; exit 3")}, {}, {}));
    EXPECT_EQ(result.code, 3);
    EXPECT_EQ(result.stdoutLines, std::vector<std::string>{"one"});
    EXPECT_EQ(result.stderrLines, std::vector<std::string>{"two"});
}

TEST(RunProcess, ARunThatYieldsToTheWindows_RunsBelowTheirPriority)
{
    const int own = getpriority(PRIO_PROCESS, 0);
    const struct {
        bool yields;
        int niceness;
    } cases[]{{false, own}, {true, std::min(own + 10, 19)}};
    for (const auto& c : cases) {
        vantelo::services::RunWatch watch;
        watch.yieldsToWindows = c.yields;
        // With no command, `nice` prints the niceness it runs at.
        const auto result = runTask(runProcess(QStringLiteral("nice"), {}, {}, watch));
        EXPECT_EQ(result.stdoutLines, std::vector<std::string>{std::to_string(c.niceness)}) << c.yields;
    }
}
