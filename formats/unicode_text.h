#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vantelo::formats {

/** One code point decoded from UTF-8; a malformed sequence decodes as U+FFFD over its maximal subpart. */
struct DecodedCodePoint {
    char32_t codePoint;
    std::size_t length;
};

DecodedCodePoint decodeUtf8(std::string_view text, std::size_t at);
void appendUtf8(std::string& out, char32_t codePoint);

/** True when the bytes are well-formed UTF-8. */
bool isValidUtf8(std::string_view text);

/** Replaces every malformed sequence by U+FFFD, as a browser's UTF-8 decoder does. */
std::string toValidUtf8(std::string_view text);

/** White space and line terminators as JavaScript's `String.prototype.trim` knows them. */
bool isJsWhiteSpace(char32_t codePoint);

/** Removes JavaScript white space and line terminators from both ends. */
std::string jsTrim(std::string_view text);

} // namespace vantelo::formats
