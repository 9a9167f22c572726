/*
 * Implements glob matching of whole paths and the escaping that turns a literal path into a
 * pattern. matchesPattern splits pattern and path into components at separators. It matches the
 * component lists with "**" as the star, and each component character by character with "*" as the
 * star; both levels share matchWithStars. matchOne handles one character element, using matchSet
 * for bracket sets, and folded makes Windows comparisons case-insensitive for ASCII letters.
 */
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
    // Splits at every separator and keeps empty parts: "/a/b" gives "", "a", "b", and "a//b" gives
    // "a", "", "b".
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
    // The first character after "[" or "[!" counts as a member even when it is "]", which is how
    // "[]]" matches "]"; "x-y" is a range unless y is the closing "]".
    for (; i < pattern.size() && (first || pattern[i] != ']'); ++i, first = false) {
        if (i + 2 < pattern.size() && pattern[i + 1] == '-' && pattern[i + 2] != ']') {
            found = found || (c >= folded(pattern[i], flavour) && c <= folded(pattern[i + 2], flavour));
            i += 2;
        } else {
            found = found || c == folded(pattern[i], flavour);
        }
    }
    // No closing "]": the caller then treats "[" as a literal character.
    if (i >= pattern.size())
        return std::string_view::npos;
    matched = found != negated;
    return i + 1;
}

/** The pattern element at `p` against one character: the index after the element, or npos. */
std::size_t matchOne(std::string_view pattern, std::size_t p, char c, PathFlavour flavour)
{
    if (p >= pattern.size())
        return std::string_view::npos;
    if (pattern[p] == '[') {
        bool matched = false;
        const std::size_t next = matchSet(pattern, p, c, flavour, matched);
        if (next != std::string_view::npos)
            return matched ? next : std::string_view::npos;
    }
    // Also reached for an unterminated set, where "[" must equal the character itself.
    const bool same = pattern[p] == '?' || folded(pattern[p], flavour) == folded(c, flavour);
    return same ? p + 1 : std::string_view::npos;
}

/**
 * Matches `items` against `pattern`, where `isStar` marks elements that match any run of items.
 * On a mismatch only the last star takes one more item, which keeps the work linear in the number
 * of stars rather than exponential.
 */
template <typename Items, typename IsStar, typename MatchOne>
bool matchWithStars(std::size_t patternSize, const Items& items, IsStar isStar, MatchOne matchOne)
{
    constexpr std::size_t none = std::string_view::npos;
    std::size_t p = 0;
    std::size_t t = 0;
    std::size_t afterStar = none;
    std::size_t starItem = 0;
    // Example: "a*c" against "abc": the star records item 1, "c" fails on "b", so the star takes
    // "b" and "c" then matches "c".
    while (t < items.size()) {
        if (p < patternSize && isStar(p)) {
            afterStar = ++p;
            starItem = t;
            continue;
        }
        if (const std::size_t next = matchOne(p, items[t]); next != none) {
            p = next;
            ++t;
            continue;
        }
        if (afterStar == none)
            return false;
        p = afterStar;
        t = ++starItem;
    }
    // Trailing stars match nothing, so "ab*" also matches "ab".
    while (p < patternSize && isStar(p))
        ++p;
    return p == patternSize;
}

/** One component against one component pattern ("*", "?", "[...]" and literals). */
bool matchComponent(std::string_view pattern, std::string_view text, PathFlavour flavour)
{
    return matchWithStars(
        pattern.size(), text, [&](std::size_t p) { return pattern[p] == '*'; },
        [&](std::size_t p, char c) { return matchOne(pattern, p, c, flavour); });
}

bool matchComponents(
    const std::vector<std::string_view>& pattern, const std::vector<std::string_view>& path, PathFlavour flavour)
{
    return matchWithStars(
        pattern.size(), path, [&](std::size_t p) { return pattern[p] == "**"; },
        [&](std::size_t p, std::string_view component) {
            // Each pattern component other than "**" must match exactly one path component.
            return p < pattern.size() && matchComponent(pattern[p], component, flavour) ? p + 1
                                                                                        : std::string_view::npos;
        });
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
    return matchComponents(patternParts, pathParts, flavour);
}

// Each special character becomes a one-character set holding only itself, so the pattern matches
// the path literally.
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
        // Only the four exact escape forms are turned back; any other "[" is copied as it is.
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
