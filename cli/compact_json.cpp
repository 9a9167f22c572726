#include "cli/compact_json.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <simdjson.h>

#include "formats/json_text.h"

namespace vantelo::cli {
namespace {

/** The tree path's rule: integers below 2^53 as digits, every other number as JavaScript writes it. */
template <typename Integer>
void appendInteger(std::string& out, Integer value)
{
    constexpr double kLargestExactInteger = 9007199254740992.0;
    if (std::fabs(static_cast<double>(value)) < kLargestExactInteger)
        out += std::to_string(value);
    else
        formats::appendJsonNumber(out, static_cast<double>(value));
}

bool hasRepeatedKey(simdjson::dom::object object)
{
    std::vector<std::string_view> keys;
    keys.reserve(object.size());
    for (auto field : object)
        keys.push_back(field.key);
    // Sorted, a repeated key sits next to itself: n log n, where a search per key took n².
    std::sort(keys.begin(), keys.end());
    return std::adjacent_find(keys.begin(), keys.end()) != keys.end();
}

/** Appends the element; false where the tree would differ (a repeated key). */
bool append(std::string& out, simdjson::dom::element element)
{
    using simdjson::dom::element_type;
    switch (element.type()) {
    case element_type::OBJECT: {
        const simdjson::dom::object object = element.get_object().value_unsafe();
        // The tree path refuses an object this large, with its message; and it keeps one value of a repeated key.
        if (object.size() > formats::kMaxJsonMembers || (object.size() > 1 && hasRepeatedKey(object)))
            return false;
        out.push_back('{');
        bool first = true;
        for (auto field : object) {
            if (!first)
                out.push_back(',');
            first = false;
            formats::appendJsonString(out, field.key);
            out.push_back(':');
            if (!append(out, field.value))
                return false;
        }
        out.push_back('}');
        return true;
    }
    case element_type::ARRAY: {
        const simdjson::dom::array array = element.get_array().value_unsafe();
        out.push_back('[');
        bool first = true;
        for (simdjson::dom::element item : array) {
            if (!first)
                out.push_back(',');
            first = false;
            if (!append(out, item))
                return false;
        }
        out.push_back(']');
        return true;
    }
    case element_type::STRING:
        formats::appendJsonString(out, element.get_string().value_unsafe());
        return true;
    case element_type::INT64:
        appendInteger(out, element.get_int64().value_unsafe());
        return true;
    case element_type::UINT64:
        appendInteger(out, element.get_uint64().value_unsafe());
        return true;
    case element_type::DOUBLE:
        formats::appendJsonNumber(out, element.get_double().value_unsafe());
        return true;
    case element_type::BOOL:
        out += element.get_bool().value_unsafe() ? "true" : "false";
        return true;
    case element_type::NULL_VALUE:
        out += "null";
        return true;
    }
    return false;
}

} // namespace

std::optional<std::string> compactJsonText(std::string_view text)
{
    simdjson::dom::parser parser;
    // Deeper documents take the tree path, which refuses them with its message.
    if (parser.allocate(text.size(), formats::kMaxJsonDepth) != simdjson::SUCCESS)
        return std::nullopt;
    simdjson::dom::element root;
    if (parser.parse(simdjson::padded_string(text)).get(root) != simdjson::SUCCESS)
        return std::nullopt;
    std::string out;
    out.reserve(text.size());
    if (!append(out, root))
        return std::nullopt;
    return out;
}

} // namespace vantelo::cli
