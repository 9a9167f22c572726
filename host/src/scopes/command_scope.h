#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantelo::host::scopes {

/** One position of a command's argument pattern: a fixed text, or a free one checked by a regex. */
struct ArgumentRule {
    std::string text;
    bool free = false;

    static ArgumentRule fixed(std::string value) { return {std::move(value), false}; }
    static ArgumentRule validated(std::string regex) { return {std::move(regex), true}; }
};

struct ScopedCommand {
    std::string name;
    /** Set for the media tool, which lies in the executable's folder. */
    bool localTool = false;
    /** For a system program: its name on the search path. For a local tool: its file name. */
    std::string program;
    std::vector<ArgumentRule> arguments;
    /** Older keys the entry answers to as well ("../bin/ffmpeg"): callers and stored checks use them. */
    std::vector<std::string> aliases = {};
};

/** What to start once a call passed the table. */
struct ResolvedCommand {
    /** The program's file name: for a local tool relative to the executable's folder. */
    std::string program;
    bool localTool = false;
    std::vector<std::string> arguments;
};

/** The programs that may be started, each only with its own argument pattern. */
class CommandScope {
public:
    explicit CommandScope(std::vector<ScopedCommand> commands);

    /** The product's table; `transcriptionEndpoint` is the address curl posts to. */
    static CommandScope standard(const std::string& transcriptionEndpoint);

    /** Builds the argument list of a call or throws std::invalid_argument with the refusal text. */
    ResolvedCommand resolve(const std::string& name, const std::vector<std::string>& args, bool localTool) const;

private:
    ResolvedCommand validate(const ScopedCommand& command, const std::vector<std::string>& args) const;
    const ScopedCommand* find(std::string_view name) const;

    std::vector<ScopedCommand> m_commands;
};

/** The opener rule: mail, telephone and web addresses only; throws std::invalid_argument otherwise. */
void checkOpenerAddress(const std::string& address);

} // namespace vantelo::host::scopes
