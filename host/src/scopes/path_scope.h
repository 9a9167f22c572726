#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vantelo::host::scopes {

/**
 * The paths an operation may reach: allowed patterns, minus forbidden ones, which win. Paths are
 * compared in canonical form (symbolic links and ".." resolved as far as the path exists), so a
 * link or a ".." cannot lead out of a granted folder.
 */
class PathScope {
public:
    /** Called after every new allowed pattern (the grant file is saved then). */
    using AllowListener = std::function<void()>;

    void allowPattern(const std::string& pattern);
    void forbidPattern(const std::string& pattern);

    /** A file, escaped as a literal pattern. */
    void allowFile(const std::string& path);
    /** A folder itself and its direct entries, or everything below it when `recursive`. */
    void allowDirectory(const std::string& path, bool recursive);
    void forbidFile(const std::string& path);
    void forbidDirectory(const std::string& path, bool recursive);

    bool admits(const std::string& path) const;
    /** The canonical form of `path` when admitted: the path to operate on, so that what was checked is used. */
    std::optional<std::string> admitted(const std::string& path) const;

    const std::vector<std::string>& allowedPatterns() const { return m_allowed; }
    const std::vector<std::string>& forbiddenPatterns() const { return m_forbidden; }

    void onAllow(AllowListener listener) { m_onAllow = std::move(listener); }

private:
    void addAllowed(const std::string& pattern);

    std::vector<std::string> m_allowed;
    std::vector<std::string> m_forbidden;
    AllowListener m_onAllow;
};

/** The canonical form a scope compares: absolute, links and ".." resolved, no trailing separator. */
std::string canonicalPath(const std::string& path);

} // namespace vantelo::host::scopes
