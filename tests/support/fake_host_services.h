/*
 * Stands in for the host services in tests, keeping every effect in public members that a test
 * fills before a call and inspects afterwards. Paths become map keys through resolve, so files,
 * folders and failing writes all use the absolute form a relative path takes under the video or
 * config folder. Dialogs and questions take queued answers front first, and an empty queue gives
 * the cancelling or refusing answer. Commands are recorded and then passed to onRun, and a local
 * tool that succeeds leaves its output file behind so later file checks find it. Every credential
 * call checks the store's state first.
 */
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "services/errors.h"
#include "services/host_services.h"

namespace vantelo::testing {

/**
 * A scripted HostServices: files live in memory, dialogs and questions answer from queues the
 * test fills, commands answer through a handler, and every request is recorded.
 */
class FakeHostServices : public services::HostServices {
public:
    struct Message {
        std::string text;
        std::string title;
        services::MessageKind kind;
    };
    struct Event {
        std::string name;
        nlohmann::ordered_json payload;
    };
    // A command request as recorded; onRun receives this same record after it has been stored in
    // runs.
    struct Run {
        std::string name;
        std::vector<std::string> args;
        bool localTool;
        std::string input;
    };
    using RunHandler = std::function<services::RunResult(const Run&)>;

    // Folder prefixes end in a slash because resolve joins them to relative paths by plain
    // concatenation, so "a.mp4" under the video base becomes "/home/u/Videos/a.mp4".
    std::string videos = "/home/u/Videos/";
    std::string cache = "/home/u/.cache/com.dervalon.vantelo/";
    std::string config = "/home/u/.config/com.dervalon.vantelo/";

    // Contents keyed by resolved path; readBytes fails for any path not here, and writes, renames
    // and deletes all change this map.
    std::map<std::string, std::string> files;
    // Folder paths exactly as they were created, including the trailing slash of private folders;
    // exists and isRegularFile compare them by plain equality.
    std::set<std::string> folders;
    // Resolved paths whose writes throw a disk-full HostError; the attempt is still recorded in
    // writes, and the file keeps its old content.
    std::set<std::string> failingWrites;
    // Answers handed out front first to both open and save dialogs; a nullopt entry answers like
    // an empty queue, as a cancelled dialog.
    std::deque<std::optional<std::string>> dialogAnswers;
    // Answers to ask, taken front first; once the queue is empty every question is answered false.
    std::deque<bool> askAnswers;
    /** Runs while a question is open, as the user might act meanwhile. */
    std::function<void()> whileAsking;
    // By default every command succeeds with exit code 0 and no output lines.
    RunHandler onRun = [](const Run&) { return services::RunResult{0, std::nullopt, {}, {}}; };
    // Secrets keyed as service, slash, account, so readSecret("s", "a") looks up "s/a".
    std::map<std::string, std::string> secrets;
    // When cleared, credential calls throw CredentialStoreUnavailable, unless
    // credentialStoreFailure is also set, which takes precedence.
    bool credentialStoreAvailable = true;
    /** Set, every credential request fails with this text, as when the desktop's D-Bus cannot be reached. */
    std::optional<std::string> credentialStoreFailure;
    std::map<std::string, std::string> storage;

    // Each request is recorded here in arrival order for the test to inspect; the fake never
    // clears these records.
    std::vector<Message> messages;
    std::vector<Message> questions;
    std::vector<services::OpenDialogOptions> openDialogs;
    std::vector<std::pair<std::string, std::vector<services::FileFilter>>> saveDialogs;
    std::vector<Event> events;
    std::vector<Run> runs;
    std::vector<services::WindowOptions> createdWindows;
    std::vector<std::string> shownWindows;
    std::vector<std::pair<std::string, std::string>> titles;
    std::vector<std::string> openedUrls;
    std::vector<std::string> revealed;
    // Resolved targets of every write attempt, failed ones included.
    std::vector<std::string> writes;

    // Absolute paths pass through unchanged; a relative path gets the config or video prefix, and
    // under any other base it is returned as given.
    std::string resolve(const std::string& path, services::BaseFolder base) const
    {
        if (!path.empty() && path[0] == '/')
            return path;
        if (base == services::BaseFolder::AppConfig)
            return config + path;
        if (base == services::BaseFolder::Video)
            return videos + path;
        return path;
    }

    QCoro::Task<std::string> readBytes(std::string path, services::BaseFolder base) override
    {
        const auto found = files.find(resolve(path, base));
        if (found == files.end())
            throw services::HostError("failed to read " + resolve(path, base) + ": No such file or directory");
        // A copy: QCoro moves from a non-const lvalue that is co_returned.
        co_return std::string(found->second);
    }
    QCoro::Task<std::string> readText(std::string path, services::BaseFolder base) override
    {
        co_return co_await readBytes(std::move(path), base);
    }
    QCoro::Task<> writeBytes(std::string path, std::string bytes, services::BaseFolder base) override
    {
        const std::string target = resolve(path, base);
        // The target is recorded before the failure check, so a test can see that a write was
        // attempted even when it throws.
        writes.push_back(target);
        if (failingWrites.contains(target))
            throw services::HostError("failed to write " + target + ": No space left on device");
        files[target] = std::move(bytes);
        co_return;
    }
    QCoro::Task<> writeText(std::string path, std::string text, services::BaseFolder base) override
    {
        co_await writeBytes(std::move(path), std::move(text), base);
    }
    QCoro::Task<> createFolder(std::string path, services::BaseFolder base, bool) override
    {
        folders.insert(resolve(path, base));
        co_return;
    }
    QCoro::Task<> deleteFile(std::string path, services::BaseFolder base) override
    {
        files.erase(resolve(path, base));
        co_return;
    }
    // Unlike the other file calls, these paths get no base and are used as given, so both must
    // match the keys in files; a missing source throws and leaves files unchanged.
    QCoro::Task<> renameFile(std::string from, std::string to) override
    {
        const auto found = files.find(from);
        if (found == files.end())
            throw services::HostError("failed to rename " + from + ": No such file or directory");
        files[to] = std::move(found->second);
        files.erase(from);
        co_return;
    }
    /** Any path is a regular file unless a test names it missing here or made it a folder. */
    std::set<std::string> missingFiles;
    QCoro::Task<bool> isRegularFile(std::string path) override
    {
        co_return !missingFiles.contains(path) && !folders.contains(path);
    }
    // A counter on the instance numbers each new folder, so "/home/u/Videos/a.mp4" gives
    // "/home/u/Videos/.vantelo-cut-1/" and the next call gives "-2/". An output with no slash gets
    // a folder with no directory part, because npos plus one is zero.
    QCoro::Task<std::string> makePrivateFolderBeside(std::string output) override
    {
        std::string folder = output.substr(0, output.find_last_of('/') + 1) + ".vantelo-cut-"
            + std::to_string(++m_privateFolders) + "/";
        folders.insert(folder);
        co_return folder;
    }
    // Every file whose path starts with the folder string is erased; the trailing slash keeps
    // ".vantelo-cut-1/" from also matching files under ".vantelo-cut-10/".
    QCoro::Task<> removePrivateFolder(std::string folder) override
    {
        folders.erase(folder);
        std::erase_if(files, [&](const auto& file) { return file.first.starts_with(folder); });
        co_return;
    }
    /** Pairs of paths that name one file though spelt apart (a link, another letter case). */
    std::set<std::pair<std::string, std::string>> sameFiles;
    QCoro::Task<bool> sameFile(std::string first, std::string second) override
    {
        co_return first == second || sameFiles.contains({first, second}) || sameFiles.contains({second, first});
    }
    // A folder counts only if it was created through this fake, and only under its exact spelling.
    QCoro::Task<bool> exists(std::string path, services::BaseFolder base) override
    {
        const std::string target = resolve(path, base);
        co_return files.contains(target) || folders.contains(target);
    }

    std::string videoFolder() const override { return videos; }
    std::string cacheFolder() const override { return cache; }

    QCoro::Task<std::optional<std::string>> openDialog(services::OpenDialogOptions options) override
    {
        openDialogs.push_back(std::move(options));
        co_return nextDialogAnswer();
    }
    QCoro::Task<std::optional<std::string>> saveDialog(
        std::string title, std::vector<services::FileFilter> filters) override
    {
        saveDialogs.emplace_back(std::move(title), std::move(filters));
        co_return nextDialogAnswer();
    }
    QCoro::Task<> message(std::string text, std::string title, services::MessageKind kind) override
    {
        messages.push_back({std::move(text), std::move(title), kind});
        co_return;
    }
    // The question is recorded and whileAsking runs before an answer is taken, so a test can
    // change state, or even queue the answer, while the question is open.
    QCoro::Task<bool> ask(std::string text, std::string title, services::MessageKind kind) override
    {
        questions.push_back({std::move(text), std::move(title), kind});
        if (whileAsking)
            whileAsking();
        bool answer = false;
        if (!askAnswers.empty()) {
            answer = askAnswers.front();
            askAnswers.pop_front();
        }
        co_return answer;
    }

    QCoro::Task<services::RunResult> runCommand(std::string name, std::vector<std::string> args, bool localTool,
        std::string input, services::RunWatch watch) override
    {
        runs.push_back({std::move(name), std::move(args), localTool, std::move(input)});
        services::RunResult result = onRun(runs.back());
        // A tool that succeeds has written its output, the last argument, as FFmpeg does.
        if (localTool && result.code == 0 && !runs.back().args.empty()) {
            std::string output = runs.back().args.back();
            // A "file:" prefix is dropped before the path becomes a key; a file that already
            // exists keeps whatever the handler or the test put there.
            if (output.starts_with("file:"))
                output.erase(0, 5);
            if (!files.contains(output))
                files[output] = "output";
        }
        // Output lines reach a watcher as they would while the command runs.
        if (watch.onOutputLine)
            for (const auto& line : result.stdoutLines)
                watch.onOutputLine(line);
        co_return result;
    }
    QCoro::Task<> openUrl(std::string address) override
    {
        openedUrls.push_back(std::move(address));
        co_return;
    }
    QCoro::Task<> showInFolder(std::string path) override
    {
        revealed.push_back(std::move(path));
        co_return;
    }

    // Labels must be unique; a duplicate label throws and is not recorded.
    QCoro::Task<> createWindow(services::WindowOptions options) override
    {
        for (const auto& window : createdWindows)
            if (window.label == options.label)
                throw services::HostError("a window with label `" + options.label + "` already exists");
        createdWindows.push_back(std::move(options));
        co_return;
    }
    bool hasWindow(const std::string& label) const override
    {
        for (const auto& window : createdWindows)
            if (window.label == label)
                return true;
        return false;
    }
    void showWindow(const std::string& label) override { shownWindows.push_back(label); }
    // Closing records nothing and does not drop the window, so hasWindow stays true and the label
    // still cannot be reused.
    void closeWindow(const std::string&) override { }
    void setWindowTitle(const std::string& label, const std::string& title) override
    {
        titles.emplace_back(label, title);
    }

    void emitEvent(const std::string& name, const nlohmann::ordered_json& payload) override
    {
        events.push_back({name, payload});
    }

    services::SystemInfo systemInfo() const override { return {"Linux", "x86_64", "12", "linux"}; }
    std::string appVersion() const override { return "1.0.0"; }
    std::string toMediaUrl(const std::string& path) const override { return "asset://localhost/" + path; }

    // Looked up under "service/account"; an absent entry gives nullopt rather than an error.
    QCoro::Task<std::optional<std::string>> readSecret(std::string service, std::string account) override
    {
        requireCredentialStore();
        const auto found = secrets.find(service + "/" + account);
        co_return found == secrets.end() ? std::nullopt : std::optional(found->second);
    }
    QCoro::Task<> writeSecret(std::string service, std::string account, std::string secret) override
    {
        requireCredentialStore();
        secrets[service + "/" + account] = std::move(secret);
        co_return;
    }
    QCoro::Task<> deleteSecret(std::string service, std::string account) override
    {
        requireCredentialStore();
        secrets.erase(service + "/" + account);
        co_return;
    }

    std::optional<std::string> storageGet(const std::string& key) const override
    {
        const auto found = storage.find(key);
        return found == storage.end() ? std::nullopt : std::optional(found->second);
    }
    void storageSet(const std::string& key, const std::string& value) override { storage[key] = value; }

private:
    int m_privateFolders = 0;

    // An empty queue answers like a cancelled dialog.
    std::optional<std::string> nextDialogAnswer()
    {
        if (dialogAnswers.empty())
            return std::nullopt;
        auto answer = dialogAnswers.front();
        dialogAnswers.pop_front();
        return answer;
    }

    // The failure text is checked first, so it takes precedence over an unavailable store; with
    // neither set, the call goes on.
    void requireCredentialStore() const
    {
        if (credentialStoreFailure)
            throw services::HostError(*credentialStoreFailure);
        if (!credentialStoreAvailable)
            throw services::CredentialStoreUnavailable("credential store: no Secret Service");
    }
};

} // namespace vantelo::testing
