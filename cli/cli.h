#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace vantelo::cli {

/** Runs one command line (without the program name); answers the exit status. */
int runCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

} // namespace vantelo::cli
