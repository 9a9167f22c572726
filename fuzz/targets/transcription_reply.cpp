// What the transcription service may answer: subtitles in any encoding, an error document, anything.
#include <cstdint>
#include <string_view>

#include "media/transcription_reply.h"
#include "services/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        vantelo::media::subtitlesFromReply(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const vantelo::services::AppError&) {
    }
    return 0;
}
