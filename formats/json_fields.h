#pragma once

#include <stdexcept>
#include <string>

#include "formats/json_text.h"

namespace vantelo::formats::detail {

// Reading records from outside JSON: each refusal names the member that is wrong.

inline const Json& member(const Json& object, const char* name, const std::string& where)
{
    if (!object.is_object())
        throw std::invalid_argument(where + " is not an object");
    const auto found = object.find(name);
    if (found == object.end())
        throw std::invalid_argument(where + " has no " + name);
    return *found;
}

inline std::string textMember(const Json& object, const char* name, const std::string& where)
{
    const Json& value = member(object, name, where);
    if (!value.is_string())
        throw std::invalid_argument(where + "." + name + " is not a text");
    return value.get<std::string>();
}

inline double numberMember(const Json& object, const char* name, const std::string& where)
{
    const Json& value = member(object, name, where);
    if (!value.is_number())
        throw std::invalid_argument(where + "." + name + " is not a number");
    return value.get<double>();
}

inline long long integerMember(const Json& object, const char* name, const std::string& where)
{
    const double value = numberMember(object, name, where);
    if (value != static_cast<double>(static_cast<long long>(value)))
        throw std::invalid_argument(where + "." + name + " is not a whole number");
    return static_cast<long long>(value);
}

inline const Json& listValue(const Json& value, const std::string& where)
{
    if (!value.is_array())
        throw std::invalid_argument(where + " is not a list");
    return value;
}

} // namespace vantelo::formats::detail
