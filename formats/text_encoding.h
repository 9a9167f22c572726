#pragma once

#include <string>
#include <string_view>

namespace vantelo::formats {

/**
 * The text of a subtitle file as UTF-8, whatever encoding it was saved in: a UTF-16 or UTF-32
 * byte-order mark decides the decoding; otherwise valid UTF-8 is taken as it is, and anything
 * else is read as Windows-1252, the usual legacy encoding of such files.
 */
std::string decodeSubtitleBytes(std::string_view bytes);
/** The same, taking over `bytes` when they are already UTF-8 without a mark. */
std::string decodeOwnedSubtitleBytes(std::string&& bytes);

} // namespace vantelo::formats
