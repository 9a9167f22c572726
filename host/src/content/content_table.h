#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace vantelo::content {

/** One file of the ui build output, brotli-compressed, with the CSP hashes of a page's inline code. */
struct ContentEntry {
    std::string_view path;
    std::span<const unsigned char> compressed;
    std::vector<std::string_view> scriptHashes;
    std::vector<std::string_view> styleHashes;
};

/** The compiled-in table, generated at build time from the ui build output. */
const std::vector<ContentEntry>& contentTable();

} // namespace vantelo::content
