#pragma once

#include <string>
#include <string_view>

namespace vantelo::host::scopes {

/**
 * Whole-path glob matching: "*" matches a run of characters within one path component, "**" as a
 * component matches any number of components, "[...]" a character of the set; the rest matches
 * itself. Separators are "/" (and "\" on Windows paths).
 */
bool matchesPattern(std::string_view pattern, std::string_view path);

/** A literal path as a pattern: "[" → "[[]", "]" → "[]]", "?" → "[?]", "*" → "[*]". */
std::string escapeGlob(std::string_view path);

/** The inverse of escapeGlob. */
std::string unescapeGlob(std::string_view pattern);

} // namespace vantelo::host::scopes
