#pragma once

#include <string>

namespace vantelo::platform {

/**
 * Opens `path` (UTF-8) for reading only when its last component is a regular file and not a
 * symbolic link, so a link swapped in after a check cannot redirect the read. Answers a file
 * descriptor, or -1.
 */
int openRegularFileNoFollow(const std::string& path);

} // namespace vantelo::platform
