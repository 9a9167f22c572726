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

/** JSON laid out as JavaScript's `JSON.stringify(value, null, indent)` lays it out. */
std::string jsonTextIndented(const Json& value, int indent);

} // namespace vantelo::formats
