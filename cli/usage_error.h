#pragma once

#include <stdexcept>

namespace vantelo::cli {

/** A mistake in the command line: the usage text and status 2. */
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace vantelo::cli
