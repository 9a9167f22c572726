#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace vantelo::cli {

/**
 * `vantelo-cli export PROJECT.vnl [options]`: cuts the project's clips as the program does
 * (PROJECT "-" reads `in`).
 * `live` prints a percent line that updates in place (for a terminal); otherwise one line per
 * clip. Answers 0, or 1 when any clip failed (naming them on `err`). Throws UsageError.
 */
int runExport(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err, bool live);

} // namespace vantelo::cli
