/*
 * Computes Content-Security-Policy hash sources for a page's inline code. elementHashes finds
 * opening tags of one element name in a lowercased copy of the page, cuts the text up to the
 * closing tag from the original page so its case is kept, and hashes it with cspHash. Scripts with
 * a src attribute and empty bodies are skipped.
 */
#include "inline_hashes.h"

#include <algorithm>
#include <cctype>

#include <openssl/evp.h>
#include <openssl/sha.h>

namespace vantelo::pack {
namespace {

std::string lowerCase(std::string_view text)
{
    std::string lower(text);
    std::transform(
        lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

bool hasSrcAttribute(std::string_view openingTag)
{
    const std::string tag = lowerCase(openingTag);
    // A "src" match counts only after whitespace and before an optional-whitespace '=', so
    // data-src="x" and srcset= are not taken as src.
    for (std::size_t at = tag.find("src"); at != std::string::npos; at = tag.find("src", at + 1)) {
        const bool startsAttribute = at > 0 && std::isspace(static_cast<unsigned char>(tag[at - 1]));
        const std::size_t after = tag.find_first_not_of(" \t\r\n", at + 3);
        if (startsAttribute && after != std::string::npos && tag[after] == '=')
            return true;
    }
    return false;
}

/** Collects the text of every `<name>` element; `skipWithSrc` drops external scripts. */
std::vector<std::string> elementHashes(std::string_view html, std::string_view name, bool skipWithSrc)
{
    const std::string lowerHtml = lowerCase(html);
    const std::string open = "<" + std::string(name);
    const std::string close = "</" + std::string(name);
    std::vector<std::string> hashes;
    std::size_t at = 0;
    while ((at = lowerHtml.find(open, at)) != std::string::npos) {
        const std::size_t nameEnd = at + open.size();
        // The name must end at '>' or whitespace, so "<scripts>" does not match "<script".
        const bool wholeName = nameEnd < lowerHtml.size()
            && (lowerHtml[nameEnd] == '>' || std::isspace(static_cast<unsigned char>(lowerHtml[nameEnd])));
        const std::size_t tagEnd = lowerHtml.find('>', nameEnd);
        if (!wholeName || tagEnd == std::string::npos) {
            at = nameEnd;
            continue;
        }
        const std::size_t bodyEnd = lowerHtml.find(close, tagEnd);
        // An element with no closing tag ends the scan, and no later element is hashed.
        if (bodyEnd == std::string::npos)
            break;
        // Offsets found in lowerHtml index html directly because lowercasing keeps the length byte
        // for byte.
        const std::string_view body = html.substr(tagEnd + 1, bodyEnd - tagEnd - 1);
        if (!(skipWithSrc && hasSrcAttribute(html.substr(at, tagEnd - at))) && !body.empty())
            hashes.push_back(cspHash(body));
        at = bodyEnd + close.size();
    }
    return hashes;
}

} // namespace

std::string cspHash(std::string_view bytes)
{
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    // The 32 digest bytes give 4 × ((32 + 2) / 3) = 44 Base64 characters, ending in one '=' pad.
    std::string base64(4 * ((SHA256_DIGEST_LENGTH + 2) / 3), '\0');
    EVP_EncodeBlock(reinterpret_cast<unsigned char*>(base64.data()), digest, SHA256_DIGEST_LENGTH);
    return "sha256-" + base64;
}

InlineHashes inlineHashes(std::string_view html)
{
    return {elementHashes(html, "script", true), elementHashes(html, "style", false)};
}

} // namespace vantelo::pack
