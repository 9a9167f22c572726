// WebVTT and ASS/SSA text in any encoding → lines: numbered in order, times that run forwards, no
// empty text, and lines that SubRip writes in a form that settles.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "formats/srt_codec.h"
#include "formats/subtitle_readers.h"
#include "formats/text_encoding.h"

namespace {

void check(const std::vector<vantelo::formats::SubtitleLine>& lines)
{
    using namespace vantelo::formats;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const SubtitleLine& line = lines[i];
        if (line.id != std::to_string(i + 1) || line.text.empty() || !std::isfinite(line.startSeconds)
            || line.startSeconds < 0 || line.endSeconds < line.startSeconds)
            std::abort();
    }
    const std::string written = toSrt(lines);
    if (toSrt(fromSrt(written)) != written)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vantelo::formats;
    const std::string text = decodeSubtitleBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    check(fromWebVtt(text));
    check(fromAss(text));
    return 0;
}
