#pragma once

#include <string>
#include <string_view>

namespace vantelo::platform {

/** Who may read a file that a write creates; an existing file keeps its own permissions. */
enum class NewFileAccess {
    Shared, ///< as the user's umask allows
    OwnerOnly, ///< the program's own records: readable by the user only
};

/**
 * Replaces the file at `path` (UTF-8) with `bytes` only once they are all on disk: they go to a
 * new hidden temporary file beside it, which is synced and then renamed over the target. A failed
 * write or a power cut leaves the old file as it was. A symbolic link keeps pointing at its file,
 * which is the one replaced. Temporaries left by a killed earlier write of the same target are
 * removed. Throws std::runtime_error with the system's message.
 */
void writeFileAtomically(const std::string& path, std::string_view bytes, NewFileAccess access = NewFileAccess::Shared);

} // namespace vantelo::platform
