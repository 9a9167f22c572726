#pragma once

#include <string>
#include <string_view>

namespace vantelo::cli {

/**
 * Text as vantelo-cli shows it on a terminal: control characters (C0, DEL and C1) and malformed
 * bytes are written as \xHH or \u00HH, so that nothing a project, a file name or a path holds can
 * move the cursor, retitle the window or otherwise command the terminal.
 */
std::string terminalSafe(std::string_view text);

/** Whether the text holds what terminalSafe would escape. */
bool holdsControls(std::string_view text);

/** A word in the shell's $'…' quoting, its control characters and malformed bytes as \xHH escapes. */
std::string ansiCQuoted(std::string_view word);

} // namespace vantelo::cli
