#pragma once

#include <iosfwd>
#include <string>

namespace vantelo::cli {

/** The bytes of `file`, or of `in` when `file` is "-"; throws std::runtime_error naming the file. */
std::string readInput(const std::string& file, std::istream& in);

} // namespace vantelo::cli
