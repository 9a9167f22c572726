#pragma once

#include <string>

namespace vantelo::platform {

/**
 * Whether two UTF-8 paths name one file: the same file on disk (a link or another spelling of an
 * existing one), or one canonical path, compared without letter case where the system ignores it.
 */
bool namesSameFile(const std::string& first, const std::string& second);

} // namespace vantelo::platform
