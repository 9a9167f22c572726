#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantelo::cli {

/**
 * formats::jsonText(Json::parse(text)) for a large document, written without building the tree:
 * simdjson reads it and the values are written with jsonText's rules. Nothing when simdjson
 * refuses the text or an object repeats a member name (the tree keeps only the last value there);
 * the caller then takes the tree path, which also gives the error.
 */
std::optional<std::string> compactJsonText(std::string_view text);

} // namespace vantelo::cli
