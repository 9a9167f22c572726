#include "scopes/path_pattern.h"

#include <vector>

namespace vantelo::host::scopes {
namespace {

char folded(char c, PathFlavour flavour)
{
    return flavour == PathFlavour::Windows && c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::vector<std::string_view> components(std::string_view path, PathFlavour flavour)
{
    std::vector<std::string_view> parts;
    std::size_t begin = 0;
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || isSeparator(path[i], flavour)) {
            parts.push_back(path.substr(begin, i - begin));
            begin = i + 1;
        }
    }
    return parts;
}

/** Matches "[set]" at pattern[at]; answers the index after "]" or npos when it is no set. */
std::size_t matchSet(std::string_view pattern, std::size_t at, char c, PathFlavour flavour, bool& matched)
{
    c = folded(c, flavour);
    std::size_t i = at + 1;
    const bool negated = i < pattern.size() && pattern[i] == '!';
    if (negated)
        ++i;
    bool found = false;
    bool first = true;
    for (; i < pattern.size() && (first || pattern[i] != ']'); ++i, first = false) {
        if (i + 2 < pattern.size() && pattern[i + 1] == '-' && pattern[i + 2] != ']') {
            found = found || (c >= folded(pattern[i], flavour) && c <= folded(pattern[i + 2], flavour));
            i += 2;
        } else {
            found = found || c == folded(pattern[i], flavour);
        }
    }
    if (i >= pattern.size())
        return std::string_view::npos;
    matched = found != negated;
    return i + 1;
}

/** One component against one component pattern ("*", "?", "[...]" and literals). */
bool matchComponent(std::string_view pattern, std::string_view text, PathFlavour flavour)
{
    if (pattern.empty())
        return text.empty();
    if (pattern[0] == '*') {
        for (std::size_t skip = 0; skip <= text.size(); ++skip)
            if (matchComponent(pattern.substr(1), text.substr(skip), flavour))
                return true;
        return false;
    }
    if (text.empty())
        return false;
    if (pattern[0] == '[') {
        bool matched = false;
        const std::size_t next = matchSet(pattern, 0, text[0], flavour, matched);
        if (next != std::string_view::npos)
            return matched && matchComponent(pattern.substr(next), text.substr(1), flavour);
    }
    return (pattern[0] == '?' || folded(pattern[0], flavour) == folded(text[0], flavour))
        && matchComponent(pattern.substr(1), text.substr(1), flavour);
}

bool matchComponents(const std::vector<std::string_view>& pattern, std::size_t p,
    const std::vector<std::string_view>& path, std::size_t q, PathFlavour flavour)
{
    if (p == pattern.size())
        return q == path.size();
    if (pattern[p] == "**") {
        for (std::size_t skip = q; skip <= path.size(); ++skip)
            if (matchComponents(pattern, p + 1, path, skip, flavour))
                return true;
        return false;
    }
    return q < path.size() && matchComponent(pattern[p], path[q], flavour)
        && matchComponents(pattern, p + 1, path, q + 1, flavour);
}

} // namespace

bool isSeparator(char c, PathFlavour flavour)
{
    return c == '/' || (flavour == PathFlavour::Windows && c == '\\');
}

bool matchesPattern(std::string_view pattern, std::string_view path, PathFlavour flavour)
{
    const auto patternParts = components(pattern, flavour);
    const auto pathParts = components(path, flavour);
    // "dir/**" means what lies below dir, not dir itself.
    if (!patternParts.empty() && patternParts.back() == "**" && pathParts.size() < patternParts.size())
        return false;
    return matchComponents(patternParts, 0, pathParts, 0, flavour);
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
