#pragma once

#include <string>

namespace vantelo::platform {

/** Removes the partial files a crash or kill left in `folder` (UTF-8); answers how many went. */
int removeUnfinishedFiles(const std::string& folder);

} // namespace vantelo::platform
