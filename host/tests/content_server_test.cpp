/*
 * Tests the asset server over a table of Brotli-compressed entries: path resolution with percent
 * decoding and page fallbacks, the security policy and body classes filled into pages at serve
 * time, MIME types by extension, failure on damaged data, and HTTP Range parsing. The serve helper
 * builds a fresh server for each call and collects its diagnostic lines.
 */
#include "content/byte_range.h"
#include "content/content_server.h"

#include <string>
#include <vector>

#include <brotli/encode.h>
#include <gtest/gtest.h>

using namespace vantelo::content;

namespace {

std::vector<unsigned char> compress(const std::string& text)
{
    // The maximum compressed size bounds the buffer; size goes in as its capacity and comes back
    // as the bytes written, and the vector shrinks to that.
    std::vector<unsigned char> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
    std::size_t size = out.size();
    BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
        reinterpret_cast<const uint8_t*>(text.data()), &size, out.data());
    out.resize(size);
    return out;
}

// Each page carries the policy placeholder, which the server replaces with that entry's policy.
const std::string kPage = R"(<meta http-equiv="Content-Security-Policy" content="__VANTELO_CSP__">)";
const auto kIndex = compress(kPage + "index");
const auto kExport = compress(kPage + "export");
const auto kScript = compress("console.log(1)");
const auto kSpaced = compress("spaced");

// The third field holds script hashes and the fourth style hashes; only the index entry has any.
const std::vector<ContentEntry> kTable{
    {"/assets/a b.js", kSpaced, {}, {}},
    {"/assets/main-1.js", kScript, {}, {}},
    {"/index.html", kIndex, {"sha256-S"}, {"sha256-T1", "sha256-T2"}},
    {"/win-export.html", kExport, {}, {}},
};

// The policy every entry starts from; hashes add script-src and style-src directives after it.
const std::string kConfiguredPolicy
    = "default-src 'self'; img-src 'self' asset: https://asset.localhost; "
      "media-src 'self' asset: https://asset.localhost asset://localhost http://localhost:1420";

struct Served {
    std::string key;
    std::vector<std::string> diagnostics;
};

Served serve(std::string_view path)
{
    Served served;
    ContentServer server(kTable, [&](const std::string& line) { served.diagnostics.push_back(line); });
    const auto response = server.serve(path);
    served.key = response ? response->key : "<none>";
    return served;
}

} // namespace

TEST(ContentServer, RequestPaths_ResolveWithFallbacks)
{
    struct Case {
        std::string_view path;
        std::string key;
        std::vector<std::string> diagnostics;
    };
    // "/nope/x.js" misses, logs that it tries "nope/x.js.html", misses again and gets the main
    // page, with only the one line logged.
    const std::vector<Case> cases{
        // Direct hits, percent-decoded, one trailing slash dropped.
        {"/assets/main-1.js", "/assets/main-1.js", {}},
        {"/assets/a%20b.js", "/assets/a b.js", {}},
        {"/win-export.html/", "/win-export.html", {}},
        // An empty path is the main page.
        {"", "/index.html", {}},
        {"/", "/index.html", {}},
        // A missing key tries the page of that name, then the main page.
        {"/win-export", "/win-export.html", {"Asset `win-export` not found; fallback to win-export.html"}},
        {"/nope/x.js", "/index.html", {"Asset `nope/x.js` not found; fallback to nope/x.js.html"}},
    };
    for (const auto& c : cases) {
        const Served served = serve(c.path);
        EXPECT_EQ(served.key, c.key) << c.path;
        EXPECT_EQ(served.diagnostics, c.diagnostics) << c.path;
    }
}

TEST(ContentServer, EmptyTable_FailsTheRequest)
{
    ContentServer server({}, [](const std::string&) {});
    // An empty table serves nothing, not even the main page.
    EXPECT_FALSE(server.serve("/index.html"));
}

TEST(ContentServer, Page_CarriesItsPolicyInTheMetaElement)
{
    ContentServer server(kTable, [](const std::string&) {});
    const auto index = server.serve("/index.html");
    ASSERT_TRUE(index);
    EXPECT_EQ(index->mimeType, "text/html");
    // The placeholder becomes the index entry's policy, and the rest of the page is kept.
    EXPECT_EQ(index->body,
        R"(<meta http-equiv="Content-Security-Policy" content=")" + securityPolicy(kTable[2]) + R"(">index)");
}

TEST(ContentServer, Page_StartsWithTheBodyClassesAskedForAtEachServe)
{
    const auto page = compress(R"(<body class="__VANTELO_BODY_CLASSES__">)");
    const auto script = compress("__VANTELO_BODY_CLASSES__");
    const std::vector<ContentEntry> table{{"/index.html", page, {}, {}}, {"/assets/a.js", script, {}, {}}};
    std::string theme = "theme-dark bp6-dark surfaces-dark";
    // The third argument is called at each serve, so a theme changed since the last request
    // applies to the next page; without it the classes are empty.
    ContentServer server(
        table, [](const std::string&) {}, [&theme] { return theme; });

    EXPECT_EQ(server.serve("/index.html")->body, R"(<body class="theme-dark bp6-dark surfaces-dark">)");
    theme = "theme-light";
    EXPECT_EQ(server.serve("/index.html")->body, R"(<body class="theme-light">)") << "a theme saved since applies";
    EXPECT_EQ(server.serve("/assets/a.js")->body, "__VANTELO_BODY_CLASSES__") << "only pages are filled in";
    EXPECT_EQ(ContentServer(table, [](const std::string&) {}).serve("/index.html")->body, R"(<body class="">)");
}

TEST(SecurityPolicy, InlineHashes_ExtendScriptAndStyleSources)
{
    // With no hashes, the policy is the configured one unchanged.
    EXPECT_EQ(securityPolicy(kTable[3]), kConfiguredPolicy);
    EXPECT_EQ(securityPolicy(kTable[2]),
        kConfiguredPolicy + "; script-src 'self' 'sha256-S'" + "; style-src 'self' 'sha256-T1' 'sha256-T2'");
}

TEST(MimeTypeFor, Extensions_MapToTheirTypes)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"/index.html", "text/html"},
        {"/assets/main-1.js", "text/javascript"},
        {"/assets/main-1.css", "text/css"},
        {"/assets/i.svg", "image/svg+xml"},
        {"/assets/f.woff2", "font/woff2"},
        {"/assets/f.woff", "font/woff"},
        {"/assets/f.ttf", "font/ttf"},
        {"/assets/f.eot", "application/vnd.ms-fontobject"},
        {"/x.unknown", "application/octet-stream"},
    };
    for (const auto& [key, type] : cases)
        EXPECT_EQ(mimeTypeFor(key), type) << key;
}

TEST(PercentDecode, Escapes_DecodeAndMalformedStay)
{
    // A percent sign without two hex digits after it stays as written, so "100%" and "%zz%4" come
    // back unchanged.
    EXPECT_EQ(percentDecode("/a%2Fb%20c"), "/a/b c");
    EXPECT_EQ(percentDecode("100%"), "100%");
    EXPECT_EQ(percentDecode("%zz%4"), "%zz%4");
}

TEST(BrotliDecompress, DamagedData_Throws)
{
    const std::vector<unsigned char> damaged{0x1b, 0xff, 0x00, 0x12};
    // Data that Brotli cannot decode throws rather than yielding partial output.
    EXPECT_THROW(brotliDecompress(damaged), std::runtime_error);
}

TEST(ContentServer, DamagedEntry_IsNotFoundWithADiagnosticLine)
{
    const std::vector<unsigned char> damaged{0x1b, 0x03, 0x00, 0xf8, 0x25, 0x11};
    const std::vector<ContentEntry> table{{"/index.html", damaged, {}, {}}};
    std::vector<std::string> diagnostics;
    ContentServer server(table, [&](const std::string& line) { diagnostics.push_back(line); });
    // A damaged entry fails the request and logs exactly one line naming the key.
    EXPECT_FALSE(server.serve("/index.html").has_value());
    ASSERT_EQ(diagnostics.size(), 1u);
    EXPECT_EQ(diagnostics[0], "Asset `/index.html` cannot be read: damaged content entry");
}

TEST(RangeReply, SingleRangesStartTheDeviceAndRangesPastTheEndAreRefused)
{
    using vantelo::content::RangeReply;
    using vantelo::content::rangeReply;
    using enum RangeReply::Kind;
    struct Case {
        std::string header;
        RangeReply::Kind kind;
        std::int64_t offset;
    };
    // With a size of 1000: "bytes=-10" is the last ten bytes and starts at 990, a suffix longer
    // than the file starts at 0, and a start at 1000 or past it is unsatisfiable. An end beyond
    // the file still starts at the given offset. Spaces and letter case are tolerated.
    const std::vector<Case> cases{
        {"", Whole, 0},
        {"bytes=0-", FromOffset, 0},
        {"bytes=100-199", FromOffset, 100},
        {"bytes=100-5000", FromOffset, 100},
        {" Bytes = 100 - 199 ", FromOffset, 100},
        {"bytes=-10", FromOffset, 990},
        {"bytes=-5000", FromOffset, 0},
        {"bytes=1000-", Unsatisfiable, 0},
        {"bytes=4000-4999", Unsatisfiable, 0},
        // What the engine ignores, serving the whole file: several ranges, bad ones, other units.
        {"bytes=0-1,5-6", Whole, 0},
        {"bytes=-0", Whole, 0},
        {"bytes=200-100", Whole, 0},
        {"bytes=-10x", Whole, 0},
        {"bytes=--10", Whole, 0},
        {"bytes=a-", Whole, 0},
        {"items=0-", Whole, 0},
    };
    for (const Case& c : cases) {
        const RangeReply reply = rangeReply(c.header, 1000);
        EXPECT_EQ(reply.kind, c.kind) << c.header;
        EXPECT_EQ(reply.offset, c.offset) << c.header;
    }
    // For a size of 0 even "bytes=0-" gives Whole rather than a refusal.
    EXPECT_EQ(rangeReply("bytes=0-", 0).kind, Whole) << "an empty file is served whole";
}
