/*
 * Runs the real Qt host services against the current user's folders and checks the rules they
 * enforce. File access is limited to granted scopes, and grants survive a restart through a record
 * in the app data folder. Other tests cover credentials in the system secret store, shared
 * storage, commands through a table, and private folders for writing cut output. Each test builds
 * a RunningHost, whose members depend on those declared before them: paths, the scopes over them,
 * the grant keeper given the file scope and the app data folder, the window manager, and finally
 * the services. A second RunningHost in the same test stands for the program starting again.
 */
#include "shell/qt_host_services.h"

#include <filesystem>
#include <fstream>

#include <QProcess>
#include <QTimer>
#include <QTest>
#include <QMessageBox>
#include <QApplication>
#include <QWebEngineProfile>

#include <gtest/gtest.h>

#include "services/errors.h"
#include "shell/host_scopes.h"
#include "shell/window_manager.h"
#include "tests/support/error_text.h"
#include "tests/support/run_task.h"

using namespace vantelo;
using vantelo::testing::runTask;
namespace fs = std::filesystem;

namespace {

/** The real services over the current user's folders (a throw-away HOME under with_display.sh). */
struct RunningHost {
    platform::AppPaths paths = platform::AppPaths::forCurrentUser();
    QWebEngineProfile profile;
    host::HostScopes scopes{paths, "http://127.0.0.1:9/v1/audio/transcriptions"};
    // Built after scopes because it takes scopes.files. Destroying one host and building another
    // over the same app data folder is how the tests make a grant outlive a run.
    host::GrantKeeper grants{scopes.files, paths.appData.toStdString()};
    host::WindowManager windows{&profile,
        [](const services::WindowOptions&) { return std::make_unique<core::WindowController>(); },
        [this](const QString& path) { scopes.grant(path.toStdString()); }};
    host::QtHostServices services{windows, scopes, paths};
};

// Runs the task to its end and returns the text of the error it throws, for checks that a service
// refuses a path.
std::string refusal(QCoro::Task<std::string> task)
{
    return vantelo::testing::errorTextOf([&] { runTask(std::move(task)); });
}

// Starts a helper script detached, passing the dialog's title, the kind of answer and the value to
// enter. The script can then answer a dialog that the test opens and waits on, because this call
// returns before the dialog appears.
void answerDialogLater(const QString& title, const QString& action, const QString& value)
{
    QProcess::startDetached(
        QStringLiteral(VANTELO_SOURCE_DIR "/tests/support/answer_dialog.sh"), {title, action, value});
}

} // namespace

TEST(HostServices, ChosenFile_IsReadableAndPlayableInThisRunAndReadableAfterARestart)
{
    const fs::path video = fs::path(qEnvironmentVariable("HOME").toStdString()) / "elsewhere/talk.mp4";
    fs::create_directories(video.parent_path());
    std::ofstream(video) << "video bytes";

    std::string appData;
    {
        RunningHost host;
        appData = host.paths.appData.toStdString();
        // Before any dialog, a path outside every scope is refused, and the message repeats the
        // path.
        EXPECT_EQ(refusal(host.services.readBytes(video.string(), services::BaseFolder::None)),
            "path not allowed on the configured scope: " + video.string());
        answerDialogLater(
            QStringLiteral("Select a video"), QStringLiteral("file"), QString::fromStdString(video.string()));
        const auto chosen
            = runTask(host.services.openDialog({"Select a video", {{"video", {"mp4", "mov"}}}, false, false}));
        ASSERT_EQ(chosen, video.string());
        EXPECT_EQ(runTask(host.services.readBytes(video.string(), services::BaseFolder::None)), "video bytes");
        // Choosing a file through the dialog grants the media scope that single file, not its
        // folder.
        EXPECT_TRUE(host.scopes.media.admits(video.string()));
        EXPECT_FALSE(host.scopes.media.admits((video.parent_path() / "other.mp4").string()));
    }
    RunningHost restarted;
    EXPECT_EQ(runTask(restarted.services.readBytes(video.string(), services::BaseFolder::None)), "video bytes");
    // After the restart the file stays readable through the saved record, but the media scope
    // starts out empty again.
    EXPECT_FALSE(restarted.scopes.media.admits(video.string())) << "media grants last one run";
    const std::string grantFile = appData + ".persisted-scope";
    ASSERT_TRUE(fs::exists(grantFile));
    // The record file itself is refused, so the services cannot read their own grants through
    // readBytes.
    EXPECT_EQ(refusal(restarted.services.readBytes(grantFile, services::BaseFolder::None)),
        "path not allowed on the configured scope: " + grantFile);
}

TEST(HostServices, Files_StayInsideTheirScope)
{
    RunningHost host;
    runTask(host.services.createFolder("Vantelo", services::BaseFolder::Video, true));
    runTask(host.services.writeText("Vantelo/a.srt", "text", services::BaseFolder::Video));
    EXPECT_EQ(
        runTask(host.services.readText(host.paths.videos.toStdString() + "Vantelo/a.srt", services::BaseFolder::None)),
        "text");
    EXPECT_TRUE(runTask(host.services.exists("app.conf", services::BaseFolder::AppConfig)) == false);
    const auto refusedExists = [&](const std::string& path) {
        return vantelo::testing::errorTextOf([&] { runTask(host.services.exists(path, services::BaseFolder::None)); });
    };
    EXPECT_EQ(refusedExists("/etc/passwd"), "path not allowed on the configured scope: /etc/passwd");
    const std::string direct = host.paths.videos.toStdString() + "direct.mp4";
    // A file directly in Videos is refused even though Vantelo below it is allowed. A path that
    // climbs out with ".." is refused once it has been resolved.
    EXPECT_EQ(refusedExists(direct), "path not allowed on the configured scope: " + direct);
    const std::string escape = host.paths.videos.toStdString() + "Vantelo/../../.bashrc";
    EXPECT_EQ(refusedExists(escape), "path not allowed on the configured scope: " + escape);
}

TEST(HostServices, Credentials_AreWrittenReadAndDeletedInTheSecretService)
{
    RunningHost host;
    EXPECT_EQ(runTask(host.services.readSecret("Vantelo", "openAIKey")), std::nullopt);
    runTask(host.services.writeSecret("Vantelo", "openAIKey", "sk-test-123"));
    EXPECT_EQ(runTask(host.services.readSecret("Vantelo", "openAIKey")), "sk-test-123");
    runTask(host.services.deleteSecret("Vantelo", "openAIKey"));
    EXPECT_EQ(runTask(host.services.readSecret("Vantelo", "openAIKey")), std::nullopt);
    runTask(host.services.deleteSecret("Vantelo", "openAIKey"));
}

TEST(HostServices, SharedStorage_KeepsValuesForTheNextRun)
{
    {
        RunningHost host;
        EXPECT_EQ(host.services.storageGet("videoPath"), std::nullopt);
        host.services.storageSet("videoPath", "/v/Été.mp4");
        host.services.storageSet("clips", "[]");
        EXPECT_EQ(host.services.storageGet("videoPath"), "/v/Été.mp4");
    }
    RunningHost next;
    EXPECT_EQ(next.services.storageGet("videoPath"), "/v/Été.mp4");
    EXPECT_EQ(next.services.storageGet("clips"), "[]");
}

TEST(HostServices, Commands_RunOnlyThroughTheTable)
{
    RunningHost host;
    const auto refused = [&](const std::string& name, bool localTool) {
        return vantelo::testing::errorTextOf([&] {
            runTask(host.services.runCommand(name, {"-c", "id"}, localTool, {}, {}));
        });
    };
    // A program name that is not in the command table is refused. A local tool given as a path
    // with ".." is reported as not configured.
    EXPECT_EQ(refused("sh", false), "program not allowed on the configured shell scope: sh");
    EXPECT_EQ(refused("../bin/sh", true), "local tool not configured: ../bin/sh");
    try {
        runTask(host.services.openUrl("file:///etc/passwd"));
        FAIL() << "a file address opened";
    } catch (const services::HostError& error) {
        // A file address fails the address pattern the opener checks, so the message names regex
        // validation.
        EXPECT_NE(std::string(error.what()).find("failed regex validation"), std::string::npos);
    }
}

TEST(HostServices, UnusualDropsAndGrantFiles_EndNothing)
{
    RunningHost host;
    // A dropped path the system cannot even look at (too long) is granted as a file, not thrown on.
    const std::string tooLong = "/" + std::string(5000, 'a');
    // A path too long to examine is still granted, as a single file, instead of throwing.
    EXPECT_NO_THROW(host.scopes.grant(tooLong));
    // A grant record that is no JSON, or that cannot be read, counts as empty.
    const std::string record = host.paths.appData.toStdString() + ".persisted-scope";
    fs::create_directories(host.paths.appData.toStdString());
    std::ofstream(record) << "{not json";
    // A record that is not JSON, and then a folder standing where the record file should be, both
    // load as empty grants without throwing.
    EXPECT_NO_THROW(host::GrantKeeper(host.scopes.files, host.paths.appData.toStdString()));
    fs::remove(record);
    fs::create_directories(record);
    EXPECT_NO_THROW(host::GrantKeeper(host.scopes.files, host.paths.appData.toStdString()));
    fs::remove(record);
}

TEST(QtHostServices, ABoxClosedTwiceBeforeItsWaitResumes_AnswersItsFirstResultAndEndsNothing)
{
    // Escape then Return, faster than the event loop turns: done() runs twice. The monkey found this
    // crash: the second finished() reached a wait that was already over.
    RunningHost host;
    QTimer::singleShot(300, [] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                // Two done() calls arrive before the waiting coroutine resumes. The answer must be
                // the first one, Yes, which ask reports as true.
                box->done(QMessageBox::Yes);
                box->done(QMessageBox::No);
            }
    });
    EXPECT_TRUE(runTask(host.services.ask("Proceed?", "Question", services::MessageKind::Warning)));
    // Whatever the second close queued is delivered now, and must reach nothing.
    QTest::qWait(200);
}

TEST(HostServices, CutsIntoAChosenFolderOrFile_WriteThroughTheirPrivateFolder)
{
    RunningHost host;
    const fs::path home = qEnvironmentVariable("HOME").toStdString();
    const fs::path chosenFolder = home / "chosen clips";
    const fs::path savedAs = home / "reels" / "reel.mp4";
    fs::create_directories(chosenFolder);
    fs::create_directories(savedAs.parent_path());
    // As the folder and save dialogs grant them: a folder's entries, or one file.
    host.scopes.grant(chosenFolder.string());
    host.scopes.grant(savedAs.string());
    for (const fs::path& output : {chosenFolder / "clip.mp4", savedAs}) {
        SCOPED_TRACE(output.string());
        // Each output gets a private folder beside it. Writing there and then renaming into place
        // is how a cut reaches a folder or file the user granted.
        const std::string folder = runTask(host.services.makePrivateFolderBeside(output.string()));
        std::ofstream(folder + "clip.part.mp4") << "clip";
        runTask(host.services.renameFile(folder + "clip.part.mp4", output.string()));
        // Its subtitles land beside it, though a dialog granted the output alone; nothing else does.
        fs::path subtitles = output;
        subtitles.replace_extension(".srt");
        runTask(host.services.writeText(folder + "clip.srt", "1", services::BaseFolder::None));
        runTask(host.services.renameFile(folder + "clip.srt", subtitles.string()));
        runTask(host.services.writeText(folder + "clip.sh", "1", services::BaseFolder::None));
        const std::string other = (output.parent_path() / "clip.sh").string();
        // The refused rename is checked only for savedAs, whose grant covers that one file and its
        // subtitles. The chosen folder admits any of its entries.
        if (output == savedAs) {
            EXPECT_EQ(
                vantelo::testing::errorTextOf([&] { runTask(host.services.renameFile(folder + "clip.sh", other)); }),
                "path not allowed on the configured scope: " + other);
        }
        // Removing the private folder also takes whatever is left in it, such as clip.sh, so the
        // folder must be gone afterwards.
        runTask(host.services.removePrivateFolder(folder));
        EXPECT_EQ(runTask(host.services.readText(output.string(), services::BaseFolder::None)), "clip");
        EXPECT_TRUE(fs::exists(subtitles));
        EXPECT_FALSE(fs::exists(folder));
    }
    const std::string elsewhere = (savedAs.parent_path() / "other.mp4").string();
    // A sibling of the saved file lies outside its single-file grant, so no private folder is made
    // beside it.
    EXPECT_EQ(refusal(host.services.makePrivateFolderBeside(elsewhere)),
        "path not allowed on the configured scope: " + elsewhere);
    const std::string notMade = (chosenFolder / "plain").string();
    fs::create_directories(notMade);
    // Only a folder made by makePrivateFolderBeside in this run can be removed this way; any other
    // folder is refused and left in place.
    EXPECT_EQ(vantelo::testing::errorTextOf([&] { runTask(host.services.removePrivateFolder(notMade)); }),
        "not a private folder of this run: " + notMade);
    EXPECT_TRUE(fs::exists(notMade));
}
