#pragma once

#include <string>

namespace vantelo::platform {

/**
 * Makes a new folder beside the file `output` (UTF-8) that only the user may enter, with a name
 * nobody can guess, and answers its path with a trailing separator. A tool writing there cannot be
 * led through a link that another user planted. Throws std::runtime_error with the system's message.
 */
std::string makePrivateFolderBeside(const std::string& output);

/** Removes a folder that makePrivateFolderBeside made, with what is left in it; refuses any other folder. */
void removePrivateFolder(const std::string& folder);

/**
 * Moves `from` to `to` (both UTF-8, on one file system). Where `to` is a symbolic link, the link
 * itself is replaced, never the file it points to; a link that another user owns is refused.
 * Throws std::runtime_error with the reason.
 */
void moveReplacingLinks(const std::string& from, const std::string& to);

} // namespace vantelo::platform
