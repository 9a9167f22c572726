#include "scopes/path_pattern.h"

#include <vector>

namespace vantelo::host::scopes {
namespace {

bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

std::vector<std::string_view> components(std::string_view path)
{
    std::vector<std::string_view> parts;
    std::size_t begin = 0;
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || isSeparator(path[i])) {
            parts.push_back(path.substr(begin, i - begin));
            begin = i + 1;
        }
    }
    return parts;
}

/** Matches "[set]" at pattern[at]; answers the index after "]" or npos when it is no set. */
std::size_t matchSet(std::string_view pattern, std::size_t at, char c, bool& matched)
{
    std::size_t i = at + 1;
    const bool negated = i < pattern.size() && pattern[i] == '!';
    if (negated)
        ++i;
    bool found = false;
    bool first = true;
    for (; i < pattern.size() && (first || pattern[i] != ']'); ++i, first = false) {
        if (i + 2 < pattern.size() && pattern[i + 1] == '-' && pattern[i + 2] != ']') {
            found = found || (c >= pattern[i] && c <= pattern[i + 2]);
            i += 2;
        } else {
            found = found || c == pattern[i];
        }
    }
    if (i >= pattern.size())
        return std::string_view::npos;
    matched = found != negated;
    return i + 1;
}

/** One component against one component pattern ("*", "?", "[...]" and literals). */
bool matchComponent(std::string_view pattern, std::string_view text)
{
    if (pattern.empty())
        return text.empty();
    if (pattern[0] == '*') {
        for (std::size_t skip = 0; skip <= text.size(); ++skip)
            if (matchComponent(pattern.substr(1), text.substr(skip)))
                return true;
        return false;
    }
    if (text.empty())
        return false;
    if (pattern[0] == '[') {
        bool matched = false;
        const std::size_t next = matchSet(pattern, 0, text[0], matched);
        if (next != std::string_view::npos)
            return matched && matchComponent(pattern.substr(next), text.substr(1));
    }
    return (pattern[0] == '?' || pattern[0] == text[0]) && matchComponent(pattern.substr(1), text.substr(1));
}

bool matchComponents(const std::vector<std::string_view>& pattern, std::size_t p,
    const std::vector<std::string_view>& path, std::size_t q)
{
    if (p == pattern.size())
        return q == path.size();
    if (pattern[p] == "**") {
        for (std::size_t skip = q; skip <= path.size(); ++skip)
            if (matchComponents(pattern, p + 1, path, skip))
                return true;
        return false;
    }
    return q < path.size() && matchComponent(pattern[p], path[q]) && matchComponents(pattern, p + 1, path, q + 1);
}

} // namespace

bool matchesPattern(std::string_view pattern, std::string_view path)
{
    const auto patternParts = components(pattern);
    const auto pathParts = components(path);
    // "dir/**" means what lies below dir, not dir itself.
    if (!patternParts.empty() && patternParts.back() == "**" && pathParts.size() < patternParts.size())
        return false;
    return matchComponents(patternParts, 0, pathParts, 0);
}

std::string escapeGlob(std::string_view path)
{
    std::string escaped;
    for (char c : path) {
        switch (c) {
        case '[':
            escaped += "[[]";
            break;
        case ']':
            escaped += "[]]";
            break;
        case '?':
            escaped += "[?]";
            break;
        case '*':
            escaped += "[*]";
            break;
        default:
            escaped.push_back(c);
        }
    }
    return escaped;
}

std::string unescapeGlob(std::string_view pattern)
{
    std::string plain;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const std::string_view rest = pattern.substr(i);
        if (rest.starts_with("[[]") || rest.starts_with("[]]") || rest.starts_with("[?]") || rest.starts_with("[*]")) {
            plain.push_back(rest[1]);
            i += 2;
        } else {
            plain.push_back(pattern[i]);
        }
    }
    return plain;
}

} // namespace vantelo::host::scopes
