#pragma once

#include <optional>
#include <string>

namespace vantelo::platform {

/** The whole file's bytes; nothing when it cannot be read (errno then tells why). */
std::optional<std::string> readWholeFile(const std::string& path);

} // namespace vantelo::platform
