#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vantelo::pack {

/** The CSP hash sources ("sha256-<base64>") of a page's inline scripts and inline styles. */
struct InlineHashes {
    std::vector<std::string> scripts;
    std::vector<std::string> styles;
};

/** Finds `<script>` elements without `src` and `<style>` elements and hashes their text. */
InlineHashes inlineHashes(std::string_view html);

/** "sha256-" followed by the Base64 SHA-256 of the bytes, as a CSP hash source names them. */
std::string cspHash(std::string_view bytes);

} // namespace vantelo::pack
