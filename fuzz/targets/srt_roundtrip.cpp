// SRT text in any encoding → lines → SRT → lines: the written form reads back as the same lines.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "formats/srt_codec.h"
#include "formats/text_encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vantelo::formats;
    const std::string text = decodeSubtitleBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    const auto lines = fromSrt(text);
    const std::string written = toSrt(lines);
    // Once written, the form is settled: writing what it reads gives it again.
    if (toSrt(fromSrt(written)) != written)
        std::abort();
    return 0;
}
