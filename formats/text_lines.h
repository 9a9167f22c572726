#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vantelo::formats {

/**
 * A program's output as lines without their terminators (LF or CR LF); the text after the last line
 * break is a line only when it is not empty.
 */
std::vector<std::string> outputLines(std::string_view output);

} // namespace vantelo::formats
