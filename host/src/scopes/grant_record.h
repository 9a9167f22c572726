#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "scopes/path_scope.h"

namespace vantelo::host::scopes {

/** What ".persisted-scope" keeps: the file scope's allowed and forbidden patterns. */
struct GrantRecord {
    std::vector<std::string> allowedPaths;
    std::vector<std::string> forbiddenPatterns;

    bool operator==(const GrantRecord&) const = default;
};

/** Compact JSON: {"allowed_paths":[…],"forbidden_patterns":[…]}. */
std::string encodeGrantRecord(const GrantRecord& record);
/** A record that cannot be decoded counts as empty. */
GrantRecord decodeGrantRecord(std::string_view bytes);

GrantRecord recordOf(const PathScope& scope);

// Grants the record's patterns again: a pattern ending in "**" as the folder with everything
// below it, one ending in "*" as the folder and its direct entries, anything else as a single
// file; forbidden patterns likewise.
void restoreGrants(PathScope& scope, const GrantRecord& record);

/** "\\?\\\?\C:\x" → "\\?\C:\x": a repeated Windows extended-length prefix becomes one. */
std::string singleExtendedPrefix(std::string path);

} // namespace vantelo::host::scopes
