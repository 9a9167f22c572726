#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace vantelo::formats {

using Json = nlohmann::ordered_json;

/**
 * A number as JavaScript writes it: the shortest digits that read back as the same double, plain
 * decimal for 1e-7 <= |x| < 1e21 ("5", "12.5", "100000", "2145.0000000000014"), exponent form
 * beyond ("1e+21", "1e-7"). Used for JSON, reports and command-line seconds alike.
 */
std::string numberText(double value);

/** JavaScript's Math.round: the nearest integer, halves towards +∞. */
double jsRound(double value);

/** Compact JSON: members in their order, numbers by numberText, non-ASCII written as itself. */
std::string jsonText(const Json& value);

/** A string as jsonText writes it, quoted, appended to `out`. */
void appendJsonString(std::string& out, std::string_view text);

/** A number as jsonText writes a double (null for NaN and the infinities), appended to `out`. */
void appendJsonNumber(std::string& out, double value);

// Limits on JSON read from outside: deeper nesting would exhaust the stack of a recursive reader
// or writer, and an object's members are found by a linear search, so their count is kept small.
constexpr int kMaxJsonDepth = 512;
constexpr std::size_t kMaxJsonMembers = 10000;

/**
 * Reads JSON that came from outside: a discarded value when the text is no JSON; throws
 * std::invalid_argument, saying which, when it nests deeper than kMaxJsonDepth or an object
 * holds more than kMaxJsonMembers members.
 */
Json parseOutsideJson(std::string_view text);

/** JSON laid out as JavaScript's `JSON.stringify(value, null, indent)` lays it out. */
std::string jsonTextIndented(const Json& value, int indent);

} // namespace vantelo::formats
