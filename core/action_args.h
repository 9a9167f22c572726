/*
 * Reads a typed argument of an action call from its JSON arguments. A missing argument, or one of
 * the wrong kind, is refused with std::invalid_argument naming both the argument and the action.
 * The requested type picks the check at compile time. actionArgOr makes an argument optional but
 * still checks one that is present.
 */
#pragma once

#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/editor_types.h"
#include "core/window_controller.h"

namespace vantelo::core {

/** The named argument of an action call, checked; a missing or mistyped one is refused. */
template <typename T>
T actionArg(const Json& args, const char* name, const std::string& action)
{
    const auto value = args.find(name);
    // refuse is typed to return T so each branch can use it inside a conditional expression; it
    // always throws.
    const auto refuse = [&]() -> T {
        throw std::invalid_argument("invalid args `" + std::string(name) + "` for command `" + action + "`");
    };
    if (value == args.end())
        return refuse();
    if constexpr (std::is_same_v<T, bool>)
        return value->is_boolean() ? value->template get<bool>() : refuse();
    else if constexpr (std::is_same_v<T, double>)
        return value->is_number() && std::isfinite(value->template get<double>()) ? value->template get<double>()
                                                                                  : refuse();
    else if constexpr (std::is_same_v<T, long long>)
        return value->is_number_integer() ? value->template get<long long>() : refuse();
    else if constexpr (std::is_same_v<T, std::string>)
        return value->is_string() ? value->template get<std::string>() : refuse();
    else if constexpr (std::is_same_v<T, std::vector<long long>>) {
        if (!value->is_array())
            return refuse();
        std::vector<long long> numbers;
        // A single non-integer element refuses the whole array.
        for (const Json& item : *value) {
            if (!item.is_number_integer())
                return refuse();
            numbers.push_back(item.template get<long long>());
        }
        return numbers;
    } else {
        // An enumeration, named by its text.
        const auto parsed = value->is_string() ? fromText<T>(value->template get<std::string>()) : std::nullopt;
        return parsed ? *parsed : refuse();
    }
}

/** Like actionArg, with a default when the argument is absent. */
template <typename T>
T actionArgOr(const Json& args, const char* name, const std::string& action, T fallback)
{
    // A member that is present but null is still checked and refused; only a missing member takes
    // the fallback.
    return args.contains(name) ? actionArg<T>(args, name, action) : fallback;
}

} // namespace vantelo::core
