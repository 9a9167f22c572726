#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace vantelo::cli {

/**
 * Runs one command line (without the program name); answers the exit status. `outIsTerminal`
 * lets long commands show progress that updates in place.
 */
int runCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
    bool outIsTerminal = false);

} // namespace vantelo::cli
