#pragma once

#include <string>
#include <string_view>

namespace vantelo::host::scopes {

/** How a system spells paths: POSIX separates with "/" only; Windows also with "\\" and ignores case. */
enum class PathFlavour { Posix, Windows };

#ifdef _WIN32
inline constexpr PathFlavour kNativePathFlavour = PathFlavour::Windows;
#else
inline constexpr PathFlavour kNativePathFlavour = PathFlavour::Posix;
#endif

bool isSeparator(char c, PathFlavour flavour = kNativePathFlavour);

/**
 * Whole-path glob matching: "*" matches a run of characters within one path component, "**" as a
 * component matches any number of components, "[...]" a character of the set; the rest matches
 * itself. Separators and case follow `flavour`.
 */
bool matchesPattern(std::string_view pattern, std::string_view path, PathFlavour flavour = kNativePathFlavour);

/** A literal path as a pattern: "[" → "[[]", "]" → "[]]", "?" → "[?]", "*" → "[*]". */
std::string escapeGlob(std::string_view path);

/** The inverse of escapeGlob. */
std::string unescapeGlob(std::string_view pattern);

} // namespace vantelo::host::scopes
