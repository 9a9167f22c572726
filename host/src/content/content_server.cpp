/*
 * Resolves percent-encoded request paths against a table of brotli-compressed files and builds the
 * reply. serve decodes and trims the path and looks it up with find. On a miss it tries the same
 * name plus ".html" and then the index page. It then decompresses the entry and picks a content
 * type from the entry's extension. For HTML it fills two placeholders with the security policy and
 * the body classes. The policy joins a fixed directive list with the page's own script and style
 * hashes. A damaged entry is reported to the diagnostic sink and answered with nothing.
 */
#include "content/content_server.h"

#include <array>
#include <stdexcept>
#include <utility>

#include <brotli/decode.h>

namespace vantelo::content {
namespace {

// These are markers in the built HTML. replaceFirst substitutes only the first occurrence of each,
// and a page without them is left unchanged.
constexpr std::string_view kPolicyPlaceholder = "__VANTELO_CSP__";
constexpr std::string_view kBodyClassesPlaceholder = "__VANTELO_BODY_CLASSES__";
constexpr std::string_view kIndexPage = "/index.html";

struct Directive {
    std::string_view name;
    std::vector<std::string_view> sources;
};

// The asset origins: the scheme itself, its secure https form and the loopback-hosted form.
const std::array<Directive, 3> kConfiguredPolicy{{
    {"default-src", {"'self'"}},
    {"img-src", {"'self'", "asset:", "https://asset.localhost"}},
    {"media-src", {"'self'", "asset:", "https://asset.localhost", "asset://localhost", "http://localhost:1420"}},
}};

// Sources are joined with single spaces and each hash is wrapped in single quotes. For example,
// "script-src" with {"'self'"} and {"sha256-S"} gives "script-src 'self' 'sha256-S'".
std::string directiveText(std::string_view name, const std::vector<std::string_view>& sources,
    const std::vector<std::string_view>& hashes = {})
{
    std::string text(name);
    for (auto source : sources)
        text.append(" ").append(source);
    for (auto hash : hashes)
        text.append(" '").append(hash).append("'");
    return text;
}

bool endsWith(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

void replaceFirst(std::string& text, std::string_view placeholder, const std::string& value)
{
    const auto at = text.find(placeholder);
    if (at != std::string::npos)
        text.replace(at, placeholder.size(), value);
}

// Returns -1 for anything that is not a hex digit, and percentDecode takes that as a malformed
// escape.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::string percentDecode(std::string_view text)
{
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An escape needs two characters after the '%', so a trailing "%4" or a "%zz" is copied as
        // written. Worked: "a%20b" gives "a b"; "%2F" gives a '/', and "%00" gives a NUL byte.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                decoded.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        decoded.push_back(text[i]);
    }
    return decoded;
}

std::string brotliDecompress(std::span<const unsigned char> compressed)
{
    BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
    std::string out;
    std::array<uint8_t, 64 * 1024> buffer{};
    std::size_t availableIn = compressed.size();
    const uint8_t* nextIn = compressed.data();
    BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
    // Output comes in 64 KiB chunks. The loop runs while the decoder reports a full buffer, and
    // each pass appends only the bytes written, which is buffer size minus availableOut.
    while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
        std::size_t availableOut = buffer.size();
        uint8_t* nextOut = buffer.data();
        result = BrotliDecoderDecompressStream(state, &availableIn, &nextIn, &availableOut, &nextOut, nullptr);
        out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - availableOut);
    }
    BrotliDecoderDestroyInstance(state);
    // Any end other than success throws after the state is freed. That includes input that stops
    // mid-stream, which ends the loop with a needs-more-input result.
    if (result != BROTLI_DECODER_RESULT_SUCCESS)
        throw std::runtime_error("damaged content entry");
    return out;
}

std::string securityPolicy(const ContentEntry& page)
{
    std::string policy;
    for (const auto& directive : kConfiguredPolicy)
        policy.append(policy.empty() ? "" : "; ").append(directiveText(directive.name, directive.sources));
    const auto& self = kConfiguredPolicy.front().sources;
    if (!page.scriptHashes.empty())
        policy.append("; ").append(directiveText("script-src", self, page.scriptHashes));
    if (!page.styleHashes.empty())
        policy.append("; ").append(directiveText("style-src", self, page.styleHashes));
    return policy;
}

std::string mimeTypeFor(std::string_view key)
{
    static const std::array<std::pair<std::string_view, std::string_view>, 12> types{{
        {".html", "text/html"},
        {".js", "text/javascript"},
        {".mjs", "text/javascript"},
        {".css", "text/css"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".ttf", "font/ttf"},
        {".woff", "font/woff"},
        {".woff2", "font/woff2"},
        {".eot", "application/vnd.ms-fontobject"},
        {".json", "application/json"},
        {".ico", "image/x-icon"},
    }};
    for (const auto& [extension, type] : types)
        if (endsWith(key, extension))
            return std::string(type);
    // Used when no listed extension ends the key. Matching is case-sensitive, so ".HTML" gets this
    // type too.
    return "application/octet-stream";
}

// Only a reference to the table is kept, so the table must outlive the server. The body-class
// callback may be empty.
ContentServer::ContentServer(
    const std::vector<ContentEntry>& table, DiagnosticSink diagnostics, BodyClasses bodyClasses)
    : m_table(table)
    , m_diagnostics(std::move(diagnostics))
    , m_bodyClasses(std::move(bodyClasses))
{
}

void ContentServer::fillPlaceholders(const ContentEntry& page, std::string& html) const
{
    replaceFirst(html, kPolicyPlaceholder, securityPolicy(page));
    // The callback is asked for each page served, so the classes can differ between requests;
    // without a callback the placeholder becomes empty.
    replaceFirst(html, kBodyClassesPlaceholder, m_bodyClasses ? m_bodyClasses() : std::string());
}

const ContentEntry* ContentServer::find(std::string_view key) const
{
    // Linear scan in table order; the first entry whose path is exactly equal wins.
    for (const auto& entry : m_table)
        if (entry.path == key)
            return &entry;
    return nullptr;
}

std::optional<ContentResponse> ContentServer::serve(std::string_view requestPath) const
{
    // Decoding happens before trimming, so an encoded "%2F" at either end is trimmed as well. Only
    // one leading and one trailing slash are removed, and an empty path means the index page.
    std::string path = percentDecode(requestPath);
    if (!path.empty() && path.front() == '/')
        path.erase(0, 1);
    if (!path.empty() && path.back() == '/')
        path.pop_back();
    if (path.empty())
        path = "index.html";

    // Worked: "/about/" becomes "about", which is tried as "/about", then "/about.html", then
    // "/index.html". The diagnostic is sent whenever the first lookup misses.
    const ContentEntry* entry = find("/" + path);
    if (!entry) {
        m_diagnostics("Asset `" + path + "` not found; fallback to " + path + ".html");
        entry = find("/" + path + ".html");
    }
    if (!entry)
        entry = find(kIndexPage);
    // Reached only when the table holds no index page either.
    if (!entry)
        return std::nullopt;

    std::string body;
    try {
        body = brotliDecompress(entry->compressed);
    } catch (const std::runtime_error& damaged) {
        // A damaged entry is not found, never the end of the program.
        m_diagnostics("Asset `" + std::string(entry->path) + "` cannot be read: " + damaged.what());
        return std::nullopt;
    }
    ContentResponse response{std::string(entry->path), mimeTypeFor(entry->path), std::move(body)};
    // The type and the placeholder step go by the entry's path, not the request's, so a fallback
    // to the index page is served as HTML with its placeholders filled.
    if (endsWith(entry->path, ".html"))
        fillPlaceholders(*entry, response.body);
    return response;
}

} // namespace vantelo::content
