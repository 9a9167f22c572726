#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/content_table.h"

namespace vantelo::content {

/** A resolved content request: the decompressed bytes and how to send them. */
struct ContentResponse {
    std::string key;
    std::string mimeType;
    std::string body;
};

/**
 * Serves the content table: path fall-backs, content types, and each page's security policy and
 * starting body classes.
 */
class ContentServer {
public:
    using DiagnosticSink = std::function<void(const std::string&)>;
    /** The classes a page's body starts with, asked for each page served; none without it. */
    using BodyClasses = std::function<std::string()>;

    ContentServer(const std::vector<ContentEntry>& table, DiagnosticSink diagnostics, BodyClasses bodyClasses = {});

    /** Answers a request path (still percent-encoded, as the URL carries it); nothing when no entry fits. */
    std::optional<ContentResponse> serve(std::string_view requestPath) const;

private:
    const ContentEntry* find(std::string_view key) const;

    void fillPlaceholders(const ContentEntry& page, std::string& html) const;

    const std::vector<ContentEntry>& m_table;
    DiagnosticSink m_diagnostics;
    BodyClasses m_bodyClasses;
};

/** The configured policy extended with a page's inline-code hashes. */
std::string securityPolicy(const ContentEntry& page);

/** Content type by the key's extension. */
std::string mimeTypeFor(std::string_view key);

/** Decodes %XX escapes; malformed escapes stay as written. */
std::string percentDecode(std::string_view text);

/** Decompresses one brotli stream; throws std::runtime_error on damaged data. */
std::string brotliDecompress(std::span<const unsigned char> compressed);

} // namespace vantelo::content
