#pragma once

#include <exception>
#include <string>

namespace vantelo::testing {

/** The message of what the call throws, or "<accepted>" when it throws nothing. */
template <typename Call>
std::string errorTextOf(Call&& call)
{
    try {
        call();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "<accepted>";
}

} // namespace vantelo::testing
