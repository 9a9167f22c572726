/*
 * Reads typed members out of parsed JSON records, throwing std::invalid_argument with a message
 * naming the record's position and the member at fault. member checks the object and the name's
 * presence; textMember and numberMember build on it, and integerMember on numberMember.
 * listFromJson applies a per-record reader to each element, extending the position with its index;
 * listToJson writes lists back.
 */
#pragma once

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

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
    // The object and presence checks run first, so a missing member is reported as "has no" before
    // any type is checked.
    const Json& value = member(object, name, where);
    if (!value.is_string())
        throw std::invalid_argument(where + "." + name + " is not a text");
    return value.get<std::string>();
}

inline double numberMember(const Json& object, const char* name, const std::string& where)
{
    const Json& value = member(object, name, where);
    // Integers and floating numbers both pass; every one is returned as a double.
    if (!value.is_number())
        throw std::invalid_argument(where + "." + name + " is not a number");
    return value.get<double>();
}

inline long long integerMember(const Json& object, const char* name, const std::string& where)
{
    const double value = numberMember(object, name, where);
    // 0.5 is refused here; 4.4e40 is whole, passes, and is refused by the range check below.
    if (std::trunc(value) != value)
        throw std::invalid_argument(where + "." + name + " is not a whole number");
    // Converting a number beyond the integer's range is undefined, so the range is checked first.
    constexpr double kLimit = 9223372036854775808.0; // 2^63
    // -2^63 is exactly the smallest long long and is accepted; 2^63 is one past the largest, hence
    // the >=.
    if (value < -kLimit || value >= kLimit)
        throw std::invalid_argument(where + "." + name + " is out of range");
    return static_cast<long long>(value);
}

/** Reads a list of records; each element is named in errors as where[i]. */
template <typename Record, typename ReadOne>
std::vector<Record> listFromJson(const Json& value, const std::string& where, ReadOne readOne)
{
    if (!value.is_array())
        throw std::invalid_argument(where + " is not a list");
    std::vector<Record> records;
    for (const auto& element : value)
        records.push_back(readOne(element, where + "[" + std::to_string(records.size()) + "]"));
    return records;
}

template <typename Record>
Json listToJson(const std::vector<Record>& records)
{
    Json list = Json::array();
    for (const auto& record : records)
        list.push_back(toJson(record));
    return list;
}

} // namespace vantelo::formats::detail
