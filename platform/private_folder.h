#pragma once

#include <string>

namespace vantelo::platform {

/**
 * Whether `folder` (UTF-8) is a folder of the current user's that nobody else may enter: not a
 * symbolic link, owned by the user, with no permission for group or others. A shared or foreign
 * folder would let another user listen where this user's programs talk. On Windows, where
 * folders carry access lists instead, every existing folder counts.
 */
bool isPrivateFolder(const std::string& folder);

} // namespace vantelo::platform
