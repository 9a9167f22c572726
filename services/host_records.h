#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vantelo::services {

/** The look of a native message box; Plain has no pictogram. */
enum class MessageKind { Plain, Info, Warning, Error };

/** A per-user folder that a relative file path is taken inside. */
enum class BaseFolder { None, AppConfig, Video };

/** One file-type filter of a dialog: a name and extensions without dots. */
struct FileFilter {
    std::string name;
    std::vector<std::string> extensions;
};

struct OpenDialogOptions {
    std::string title;
    std::vector<FileFilter> filters;
    bool multiple = false;
    bool directory = false;
};

/** A finished run of a named command; the lines are without their terminators. */
struct RunResult {
    std::optional<int> code;
    std::optional<int> signal;
    std::vector<std::string> stdoutLines;
    std::vector<std::string> stderrLines;
};

/** Lets a caller stop the commands it runs, one or several at once; the host ends their processes. */
class RunStopper {
public:
    void stop()
    {
        m_stopped = true;
        const auto running = m_ends;
        for (const auto& [id, end] : running)
            end();
    }
    bool stopped() const { return m_stopped; }
    /** For the host: how to end a process that now runs, until `finished` forgets it. */
    std::size_t whileRunning(std::function<void()> end)
    {
        m_ends.emplace(++m_lastId, std::move(end));
        return m_lastId;
    }
    void finished(std::size_t id) { m_ends.erase(id); }

private:
    bool m_stopped = false;
    std::size_t m_lastId = 0;
    std::map<std::size_t, std::function<void()>> m_ends;
};

/** What a caller watches of a running command. */
struct RunWatch {
    /** Each line of standard output as it arrives, without its terminator. */
    std::function<void(const std::string& line)> onOutputLine;
    std::shared_ptr<RunStopper> stopper;
    /** A long run such as a clip's cut yields the processor to the windows. */
    bool yieldsToWindows = false;
};

/** The operating system as the host reports it. */
struct SystemInfo {
    std::string type;
    std::string arch;
    std::string version;
    std::string platform;
};

} // namespace vantelo::services
