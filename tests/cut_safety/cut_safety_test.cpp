// The three ways clips leave the program: the quick export, the Export window's batch and
// `vantelo-cli export`, each cutting real clips with the real tools. Each case checks which files
// are left (the clip, never a partial file, never a damaged source) and what the caller reported.
#include <csignal>
#include <filesystem>
#include <fstream>

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include "cli/tool_services.h"
#include "core/editor_store.h"
#include "core/export_window_controller.h"
#include "formats/project_file.h"
#include "formats/protected_encoding.h"
#include "scopes/command_scope.h"
#include "tests/support/fake_host_services.h"
#include "tests/support/run_task.h"
#include "vantelo/build_settings.h"

using namespace vantelo;
using core::Json;
using vantelo::testing::runTask;
namespace fs = std::filesystem;

namespace {

/**
 * The program's host with dialogs and its configuration from a script, and real files (those under
 * the test's folder) and real tools behind the command table.
 */
class DiskHost : public vantelo::testing::FakeHostServices {
public:
    // m_root is the prefix that marks on-disk paths. The fake's videos folder is set to
    // root/Videos/, which holds the test's output folder.
    explicit DiskHost(fs::path root)
        : m_root(root.string())
    {
        videos = (root / "Videos/").string();
    }

    /** Runs when a cut's tool first reports progress: the moment to stop or kill it. */
    std::function<void(const std::string& partial)> whileCutting;

    // Only absolute paths under the test's root go to disk; configuration and other base-folder
    // paths stay in the fake's memory.
    QCoro::Task<> writeText(std::string path, std::string text, services::BaseFolder base) override
    {
        if (onDisk(path, base))
            co_await m_disk.writeText(std::move(path), std::move(text), base);
        else
            co_await FakeHostServices::writeText(std::move(path), std::move(text), base);
    }
    QCoro::Task<> createFolder(std::string path, services::BaseFolder base, bool recursive) override
    {
        if (onDisk(path, base))
            co_await m_disk.createFolder(std::move(path), base, recursive);
        else
            co_await FakeHostServices::createFolder(std::move(path), base, recursive);
    }
    // Deleting, renaming, regular-file checks, private folders and sameFile always go to disk,
    // because the clips they act on are real files.
    QCoro::Task<> deleteFile(std::string path, services::BaseFolder base) override
    {
        co_await m_disk.deleteFile(std::move(path), base);
    }
    QCoro::Task<> renameFile(std::string from, std::string to) override
    {
        co_await m_disk.renameFile(std::move(from), std::move(to));
    }
    QCoro::Task<bool> isRegularFile(std::string path) override { co_return co_await m_disk.isRegularFile(path); }
    QCoro::Task<bool> exists(std::string path, services::BaseFolder base) override
    {
        if (onDisk(path, base))
            co_return co_await m_disk.exists(path, base);
        co_return co_await FakeHostServices::exists(path, base);
    }
    QCoro::Task<std::string> makePrivateFolderBeside(std::string output) override
    {
        co_return co_await m_disk.makePrivateFolderBeside(std::move(output));
    }
    QCoro::Task<> removePrivateFolder(std::string folder) override
    {
        co_await m_disk.removePrivateFolder(std::move(folder));
    }
    QCoro::Task<bool> sameFile(std::string first, std::string second) override
    {
        co_return co_await m_disk.sameFile(first, second);
    }
    // Resolves the command through the real command table and runs it for real. The output watcher
    // is wrapped so that the first line the tool prints calls whileCutting.
    QCoro::Task<services::RunResult> runCommand(std::string name, std::vector<std::string> args, bool localTool,
        std::string input, services::RunWatch watch) override
    {
        const auto command = m_table.resolve(name, args, localTool);
        // The last argument is taken as the file the tool writes, the text killTool matches.
        const std::string partial = args.back();
        // Shared, so every copy of the wrapped watcher sees one flag and whileCutting fires once
        // per run.
        auto reported = std::make_shared<bool>(false);
        const auto onLine = watch.onOutputLine;
        watch.onOutputLine = [this, onLine, partial, reported](const std::string& line) {
            if (!*reported && whileCutting)
                whileCutting(partial);
            *reported = true;
            if (onLine)
                onLine(line);
        };
        co_return co_await m_disk.runCommand(
            command.program, command.arguments, localTool, std::move(input), std::move(watch));
    }

private:
    bool onDisk(const std::string& path, services::BaseFolder base) const
    {
        return base == services::BaseFolder::None && path.starts_with(m_root);
    }

    std::string m_root;
    cli::CliToolServices m_disk;
    host::scopes::CommandScope m_table = host::scopes::CommandScope::standard("http://127.0.0.1:9/");
};

// Runs a program to its end, waiting at most 180000 ms (three minutes), and answers its exit code.
int run(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    process.waitForFinished(180000);
    return process.exitCode();
}

/** Kills the tool writing `partial`, as a crash or the system would. */
void killTool(const std::string& partial)
{
    // pkill -f matches whole command lines, so the process whose arguments contain the partial
    // path gets SIGKILL, with no chance to clean up.
    run(QStringLiteral("pkill"), {QStringLiteral("-KILL"), QStringLiteral("-f"), QString::fromStdString(partial)});
}

// None cuts to the end, Stop asks the caller to cancel, and Kill ends the tool from outside.
enum class Interruption { None, Stop, Kill };

/** What a caller made of a batch of clips. */
struct Report {
    // File names or clip ids reported finished, depending on the caller.
    std::vector<std::string> done;
    // Error texts the caller showed or returned.
    std::vector<std::string> failures;
    // Texts of the yes/no questions asked; only the quick export collects them.
    std::vector<std::string> questions;
};

struct Export {
    std::string video;
    std::string outputFolder;
    std::vector<formats::Clip> clips;
    media::CutMode mode = media::CutMode::SMART;
    Interruption interruption = Interruption::None;
    /** Whether each clip's subtitles are written beside it. */
    bool subtitles = false;
};

formats::Clip clipOf(const std::string& id, double start, double end, std::optional<std::string> title)
{
    // The seventh value is (end − start) × 1000: for 2.5 to 6 that is 3500.
    return {id, "words", 0, 1, start, end, (end - start) * 1000, std::move(title)};
}

Json appSettings(const Export& setup)
{
    // The settings each caller reads: output folder, cut mode as text and whether subtitles are
    // written.
    return Json{{"outputDir", setup.outputFolder}, {"cutMode", std::string(media::toText(setup.mode))},
        {"writeSubtitles", setup.subtitles}};
}

Report quickExport(const Export& setup, const fs::path& root)
{
    // The store needs view effects; none matter here, so each does nothing.
    class NoEffects : public core::ViewEffects {
        void pauseLinePlayer() override { }
        void centreRow(long long) override { }
        void activatePlayButton(long long) override { }
        void scrollOutlineTo(long long) override { }
        void showNotice(const std::string&) override { }
    } effects;
    DiskHost host(root);
    core::EditorStore store(host, effects, {"passphrase"});
    store.apply(core::Update().set(&core::EditorState::appConfig, appSettings(setup)));
    // Queued as the answer to the file dialog, so newVideo loads the test's video.
    host.dialogAnswers.push_back(setup.video);
    runTask(store.newVideo());
    // Set after the video is loaded, so only commands run by the exports below can fire it.
    host.whileCutting = [&](const std::string& partial) {
        if (setup.interruption == Interruption::Stop)
            store.cancelExportClip();
        else if (setup.interruption == Interruption::Kill)
            killTool(partial);
    };
    Report report;
    for (const formats::Clip& clip : setup.clips) {
        // One Yes per clip, so a question about replacing a file is answered by replacing it.
        host.askAnswers.push_back(true);
        // exportClip answers the written path, or nothing when the clip was not written; only the
        // file name is kept.
        if (const auto written = runTask(store.exportClip(std::make_shared<formats::Clip>(clip))))
            report.done.push_back(fs::path(*written).filename().string());
    }
    // Every message box counts as a failure here.
    for (const auto& message : host.messages)
        report.failures.push_back(message.text);
    for (const auto& question : host.questions)
        report.questions.push_back(question.text);
    return report;
}

Report batchExport(const Export& setup, const fs::path& root)
{
    DiskHost host(root);
    // The batch reads its settings from the fake's configuration file and its video and clips from
    // shared storage.
    host.files[host.config + "app.conf"] = appSettings(setup).dump();
    host.storage["videoPath"] = setup.video;
    host.storage["clips"] = formats::toJson(setup.clips).dump();
    core::ExportWindowController controller(host);
    controller.start();
    // Dispatched before exporting, so the controller holds the settings written above.
    runTask(controller.dispatch("getAppConfig", Json::object()));
    host.whileCutting = [&](const std::string& partial) {
        if (setup.interruption == Interruption::Stop)
            runTask(controller.dispatch("cancelExport", Json::object()));
        else if (setup.interruption == Interruption::Kill)
            killTool(partial);
    };
    // Every clip is checked, then the selection is exported in one batch.
    runTask(controller.dispatch("selectAll", Json{{"checked", true}}));
    runTask(controller.dispatch("exportSelection", Json::object()));
    const Json state = controller.state();
    Report report;
    // completedIds are clip ids, not file names; failedIds maps each id to its reason.
    for (const Json& id : state["completedIds"])
        report.done.push_back(id.get<std::string>());
    for (const auto& [id, reason] : state["failedIds"].items())
        report.failures.push_back(reason.get<std::string>());
    // A failed host request stops the batch with the error box.
    for (const auto& message : host.messages)
        if (message.title == "Error")
            report.failures.push_back(message.text);
    return report;
}

Report commandLine(const Export& setup, const fs::path& root)
{
    // The CLI reads a protected project file, encoded with the build's passphrase, that names the
    // video and clips.
    const fs::path project = root / "project.vnl";
    const formats::ProjectDocument document{setup.video, {}, setup.clips};
    std::ofstream(project) << formats::encodeProtected(
        formats::buildProjectDocument({"1.0.0", 0, {}}, document), build::kProjectPassphrase);
    // Only smart and reencode are tried. --srt asks for subtitles, and the project path goes last.
    QStringList args{QStringLiteral("export"), QStringLiteral("--out"), QString::fromStdString(setup.outputFolder),
        QStringLiteral("--mode"),
        setup.mode == media::CutMode::SMART ? QStringLiteral("smart") : QStringLiteral("reencode")};
    if (setup.subtitles)
        args << QStringLiteral("--srt");
    QProcess cli;
    cli.start(QStringLiteral(VANTELO_CLI_BIN), args << QString::fromStdString(project.string()));
    // An interruption waits for the tool to have started writing.
    if (setup.interruption != Interruption::None) {
        QElapsedTimer waited;
        waited.start();
        fs::path partial;
        // Polls every 20 ms, for up to 20 s, for a file whose path holds .part. anywhere under the
        // output folder, the sign that the tool is writing.
        while (partial.empty() && waited.elapsed() < 20000) {
            QThread::msleep(20);
            for (const auto& entry : fs::recursive_directory_iterator(setup.outputFolder))
                if (entry.path().string().find(".part.") != std::string::npos)
                    partial = entry.path();
        }
        // Stop is SIGINT to the CLI itself, as Ctrl+C would be. Kill goes to the tool, leaving the
        // CLI to see its child die.
        if (setup.interruption == Interruption::Stop)
            ::kill(static_cast<pid_t>(cli.processId()), SIGINT);
        else
            killTool(partial.string());
    }
    cli.waitForFinished(180000);
    Report report;
    // Each line holding "] done " names a finished clip; the 7 skips that marker's own length.
    for (const QByteArray& line : cli.readAllStandardOutput().split('\n'))
        if (line.contains("] done "))
            report.done.push_back(line.mid(line.indexOf("] done ") + 7).toStdString());
    const std::string err = cli.readAllStandardError().toStdString();
    // Status 1 says some clip failed; an interruption has a status of its own.
    if (cli.exitCode() == 1) {
        // The whole standard error becomes one failure text.
        report.failures.push_back(err);
    } else if (setup.interruption == Interruption::Stop) {
        // Expects 128 + SIGINT, 130 where SIGINT is 2: the status a shell reports for a run ended
        // by that signal.
        EXPECT_EQ(cli.exitCode(), 128 + SIGINT) << err;
    }
    return report;
}

using Caller = Report (*)(const Export&, const fs::path&);

class CutSafetyTest : public ::testing::Test {
protected:
    // Made once for the suite: 20 seconds of test pattern and a 440 Hz tone, with a keyframe every
    // 30 frames, so a full re-encode lasts long enough to interrupt.
    static void SetUpTestSuite()
    {
        s_source = fs::temp_directory_path() / "vantelo-cut-safety-source.mp4";
        // Long enough for a full re-encode to be stopped or killed while it runs.
        run(QStringLiteral("ffmpeg"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                QStringLiteral("-i"), QStringLiteral("testsrc2=size=640x360:rate=30:duration=20"), QStringLiteral("-f"),
                QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=frequency=440:duration=20"),
                QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-g"), QStringLiteral("30"),
                QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("aac"),
                QStringLiteral("-y"), QString::fromStdString(s_source.string())});
    }
    static void TearDownTestSuite() { fs::remove(s_source); }

    // Each test gets its own copy of the source, so a case that damages the video cannot spoil the
    // next test.
    CutSafetyTest()
    {
        fs::create_directories(m_output);
        fs::copy_file(s_source, m_video);
    }
    ~CutSafetyTest() override { fs::remove_all(m_root); }

    /** The output folder's files after a run, partial ones included. */
    std::set<std::string> outputFiles() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_output))
            names.insert(entry.path().filename().string());
        return names;
    }

    static inline fs::path s_source;
    fs::path m_root = fs::temp_directory_path() / ("vantelo-cut-safety-" + std::to_string(::getpid()));
    // The folder every case cuts into, inside the host's video folder root/Videos/.
    fs::path m_output = m_root / "Videos" / "Vantelo";
    fs::path m_video = m_root / "talk.mp4";
};

struct Caller3 {
    const char* name;
    Caller cut;
};

// Each test runs every case through all three callers.
const Caller3 kCallers[] = {{"quick export", quickExport}, {"batch export", batchExport}, {"vantelo-cli", commandLine}};

bool mentions(const std::vector<std::string>& texts, const std::string& part)
{
    return std::any_of(
        texts.begin(), texts.end(), [&](const std::string& text) { return text.find(part) != std::string::npos; });
}

} // namespace

TEST_F(CutSafetyTest, EveryCaller_LeavesTheClipOrNothingAndSaysWhich)
{
    const formats::Clip intro = clipOf("1", 2.5, 6, "Intro");
    struct Case {
        const char* what;
        std::vector<formats::Clip> clips;
        media::CutMode mode;
        Interruption interruption;
        bool damagedVideo;
        std::set<std::string> files;
        bool reported;
        std::string failure;
    };
    // In the ok case, the title Intro gives intro.mp4. A damaged video makes the tool fail and
    // report a failure. A stopped long re-encode leaves nothing and reports no failure; a killed
    // one leaves nothing and reports a failure.
    const std::vector<Case> cases{
        {"ok", {intro}, media::CutMode::SMART, Interruption::None, false, {"intro.mp4"}, true, ""},
        {"the tool fails", {intro}, media::CutMode::SMART, Interruption::None, true, {}, false, "intro"},
        {"stopped", {clipOf("1", 0.5, 19, "Intro")}, media::CutMode::REENCODE, Interruption::Stop, false, {}, false,
            ""},
        {"killed mid-cut", {clipOf("1", 0.5, 19, "Intro")}, media::CutMode::REENCODE, Interruption::Kill, false, {},
            false, "intro"},
    };
    for (const Caller3& caller : kCallers)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(caller.name) + ": " + c.what);
            // Each case starts from an empty output folder.
            fs::remove_all(m_output);
            fs::create_directories(m_output);
            // Overwrites the video in place; it is restored from the source at the end of the
            // case.
            if (c.damagedVideo)
                std::ofstream(m_video) << "not a video";
            const Report report
                = caller.cut({m_video.string(), m_output.string() + "/", c.clips, c.mode, c.interruption}, m_root);
            // Whatever happens, the output holds the finished clip or nothing, never a partial
            // file.
            EXPECT_EQ(outputFiles(), c.files);
            EXPECT_EQ(!report.done.empty(), c.reported);
            if (c.failure.empty())
                EXPECT_TRUE(report.failures.empty()) << report.failures.front();
            else
                EXPECT_FALSE(report.failures.empty());
            fs::copy_file(s_source, m_video, fs::copy_options::overwrite_existing);
        }
}

TEST_F(CutSafetyTest, AClipNamedAsItsVideo_IsRefusedAndTheVideoKept)
{
    // The video lies in the output folder, and the clip's title makes its file name the video's.
    const fs::path inside = m_output / "talk.mp4";
    // The video is moved into the output folder, so a clip titled Talk would be written as
    // talk.mp4 over it.
    fs::rename(m_video, inside);
    const auto size = fs::file_size(inside);
    for (const Caller3& caller : kCallers) {
        SCOPED_TRACE(caller.name);
        const Report report
            = caller.cut({inside.string(), m_output.string() + "/", {clipOf("1", 1, 3, "Talk")}}, m_root);
        EXPECT_TRUE(report.done.empty());
        EXPECT_TRUE(mentions(report.failures, "would replace its own video"))
            << ::testing::PrintToString(report.failures);
        // Same size: the video was not replaced.
        EXPECT_EQ(fs::file_size(inside), size);
        EXPECT_EQ(outputFiles(), std::set<std::string>{"talk.mp4"});
    }
}

TEST_F(CutSafetyTest, ClipsWithOneName_AreNumberedOrAskedAbout)
{
    // The titles differ only in case and punctuation, so both clips map to one base name, intro_.
    const std::vector<formats::Clip> twins{clipOf("1", 1, 2, "Intro!"), clipOf("2", 3, 4, "intro?")};
    for (const Caller3& caller : kCallers) {
        SCOPED_TRACE(caller.name);
        fs::remove_all(m_output);
        fs::create_directories(m_output);
        const Report report = caller.cut({m_video.string(), m_output.string() + "/", twins}, m_root);
        EXPECT_TRUE(report.failures.empty());
        EXPECT_EQ(report.done.size(), 2u);
        // The quick export writes one clip per call, so the second clip, with Yes queued, replaces
        // the first and a single file remains.
        if (caller.cut == quickExport) {
            // One clip at a time: the second asks before it replaces the first.
            EXPECT_EQ(outputFiles(), std::set<std::string>{"intro_.mp4"});
            EXPECT_EQ(report.questions,
                std::vector<std::string>{"\"intro_.mp4\" already exists. Do you want to replace it?"});
        } else {
            // The batch and the CLI number the second clip instead of replacing the first.
            EXPECT_EQ(outputFiles(), (std::set<std::string>{"intro_.mp4", "intro__2.mp4"}));
        }
    }
}

TEST_F(CutSafetyTest, LinksInTheOutputFolder_AreReplacedOrRefusedButNeverFollowed)
{
    // Another user's links, as they could plant them in a shared folder; only a superuser can make them here.
    const fs::path victim = m_root / "victim.txt";
    // Plants a symbolic link to victim. For a foreign link it also hands the link to another user
    // id, which only a superuser may do, and answers whether that worked.
    const auto plant = [&](const char* name, bool foreign) {
        fs::create_symlink(victim, m_output / name);
        return !foreign || ::lchown((m_output / name).c_str(), 65534, 65534) == 0;
    };
    struct Case {
        const char* what;
        const char* link;
        bool foreign;
        bool refused;
    };
    const Case cases[] = {
        {"the user's own link where the clip goes", "intro.mp4", false, false},
        {"another user's link where the clip goes", "intro.mp4", true, true},
        {"another user's link where the subtitles go", "intro.srt", true, true},
    };
    for (const Caller3& caller : kCallers)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(caller.name) + ": " + c.what);
            fs::remove_all(m_output);
            fs::create_directories(m_output);
            // A folder everyone may write to, as /tmp is: with the sticky bit.
            fs::permissions(m_output, fs::perms::all | fs::perms::sticky_bit);
            std::ofstream(victim) << "precious";
            if (!plant(c.link, c.foreign))
                GTEST_SKIP() << "only a superuser can make a link another user owns";
            Export setup{m_video.string(), m_output.string() + "/", {clipOf("1", 1, 3, "Intro")}};
            setup.subtitles = true;
            const Report report = caller.cut(setup, m_root);
            std::ifstream kept(victim);
            // The link was never followed: its target keeps its contents.
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "precious");
            EXPECT_EQ(mentions(report.failures, "a link that another user made"), c.refused)
                << ::testing::PrintToString(report.failures);
            if (!c.refused) {
                // symlink_status does not follow links, so a regular file here means the link
                // itself was replaced.
                EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(m_output / c.link))) << "the clip replaced the link";
            }
            // No run, refused or finished, may leave behind a private folder that a cut was
            // written through.
            for (const std::string& name : outputFiles())
                EXPECT_FALSE(name.starts_with(".vantelo-cut-")) << "a private folder was left: " << name;
        }
}
