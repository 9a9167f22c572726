// Request paths against a content table with a sound page, an asset and a damaged entry.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <brotli/encode.h>

#include "content/content_server.h"

namespace {

// Brotli-compresses text so the table holds entries that serve decompresses the same way as
// compiled-in ones.
std::vector<unsigned char> compressed(std::string_view text)
{
    std::vector<unsigned char> out(BrotliEncoderMaxCompressedSize(text.size()));
    // size goes in as the capacity and comes back as the stream's length, which the resize then
    // keeps.
    std::size_t size = out.size();
    BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, text.size(),
        reinterpret_cast<const std::uint8_t*>(text.data()), &size, out.data());
    out.resize(size);
    return out;
}

const std::vector<unsigned char> kPage = compressed("<html>page</html>");
const std::vector<unsigned char> kScript = compressed("console.log(1)");
// Four raw bytes that were not produced by compressed(); they drive serve's damaged-entry path.
const std::vector<unsigned char> kDamaged{1, 2, 3, 4};

// The server keeps this table by reference, so it lives at namespace scope. The space in the first
// path lets a decoded %20 reach it.
const std::vector<vantelo::content::ContentEntry> kTable{
    {"/assets/a b.js", kScript, {}, {}},
    {"/broken.css", kDamaged, {}, {}},
    {"/index.html", kPage, {"sha256-S"}, {}},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Built once for all inputs, with a sink that discards every diagnostic.
    static const vantelo::content::ContentServer server(kTable, [](const std::string&) {});
    server.serve(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
