#pragma once

#include <cstdint>
#include <string_view>

namespace vantelo::content {

/**
 * How the asset scheme answers a request's Range header for a file of `size` bytes. The web engine
 * answers a single range itself (206 with Content-Range, from the reply's device) and the whole file
 * for any other header; but it starts a last-bytes range ("bytes=-N") wherever the device stands, and
 * it fails on a range that starts past the end. So the device is put where the range starts, and
 * such a range is refused before the engine sees it.
 */
struct RangeReply {
    enum class Kind { Whole, FromOffset, Unsatisfiable };
    Kind kind = Kind::Whole;
    /** For FromOffset: the first byte served. */
    std::int64_t offset = 0;
};

RangeReply rangeReply(std::string_view header, std::int64_t size);

} // namespace vantelo::content
