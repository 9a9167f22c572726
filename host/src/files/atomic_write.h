#pragma once

#include <string>
#include <string_view>

namespace vantelo::host::files {

/**
 * Replaces the file at `path` with `bytes` only once they are all written: they go to a temporary
 * file beside it, which is then renamed over the target. A failed write leaves the old file as it
 * was. Throws std::runtime_error with the system's message.
 */
void writeFileAtomically(const std::string& path, std::string_view bytes);

} // namespace vantelo::host::files
