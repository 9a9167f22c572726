/*
 * Keeps a list of allowed and a list of forbidden glob patterns, and checks paths against them
 * after converting both the path and granted paths to canonical form. Files and folders are turned
 * into escaped patterns, so characters such as "*" in a name match only themselves. A path is
 * admitted when some allowed pattern matches it and no forbidden one does.
 */
#include "scopes/path_scope.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/utf8_path.h"
#include "scopes/path_pattern.h"

namespace vantelo::host::scopes {
namespace {

bool anyMatches(const std::vector<std::string>& patterns, const std::string& path)
{
    return std::any_of(
        patterns.begin(), patterns.end(), [&](const std::string& pattern) { return matchesPattern(pattern, path); });
}

std::string folderPattern(const std::string& path, bool recursive)
{
    std::string folder = escapeGlob(canonicalPath(path));
    // The root ends in its separator already.
    if (!folder.empty() && isSeparator(folder.back()))
        folder.pop_back();
    return folder + (recursive ? "/**" : "/*");
}

} // namespace

std::string canonicalPath(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path given = platform::pathFromUtf8(path);
    // Each step falls back on error: a path that cannot be made absolute is used as given, and a
    // failed weakly_canonical gives the lexically normalised path.
    fs::path absolute = fs::absolute(given, error);
    if (error)
        absolute = given;
    fs::path canonical = fs::weakly_canonical(absolute, error);
    if (error)
        canonical = absolute.lexically_normal();
    std::string text = platform::utf8Of(canonical);
    while (text.size() > 1 && isSeparator(text.back()))
        text.pop_back();
    return text;
}

void PathScope::addAllowed(const std::string& pattern)
{
    if (std::find(m_allowed.begin(), m_allowed.end(), pattern) == m_allowed.end())
        m_allowed.push_back(pattern);
}

void PathScope::allowPattern(const std::string& pattern)
{
    addAllowed(pattern);
    if (m_onAllow)
        m_onAllow();
}

void PathScope::forbidPattern(const std::string& pattern)
{
    if (std::find(m_forbidden.begin(), m_forbidden.end(), pattern) == m_forbidden.end())
        m_forbidden.push_back(pattern);
}

void PathScope::allowFile(const std::string& path)
{
    allowPattern(escapeGlob(canonicalPath(path)));
}

void PathScope::allowDirectory(const std::string& path, bool recursive)
{
    // The folder itself is added without notifying, so the listener runs once per directory grant,
    // after both patterns are in.
    addAllowed(escapeGlob(canonicalPath(path)));
    allowPattern(folderPattern(path, recursive));
}

void PathScope::forbidFile(const std::string& path)
{
    forbidPattern(escapeGlob(canonicalPath(path)));
}

void PathScope::forbidDirectory(const std::string& path, bool recursive)
{
    forbidPattern(escapeGlob(canonicalPath(path)));
    forbidPattern(folderPattern(path, recursive));
}

bool PathScope::admits(const std::string& path) const
{
    return admitted(path).has_value();
}

std::optional<std::string> PathScope::admitted(const std::string& path) const
{
    std::string canonical = canonicalPath(path);
    if (!anyMatches(m_allowed, canonical) || anyMatches(m_forbidden, canonical))
        return std::nullopt;
    return canonical;
}

} // namespace vantelo::host::scopes
