// The smart cut's readers of a video's own bytes: a first byte chooses the reader, the rest is its
// input: an avcC or hvcC record (rebuilt and read again), NAL units of a sample or an Annex B
// stream with the ids and types read from them, or a packet timeline planned as a cut.
#include <cstdint>
#include <cstring>
#include <string_view>

#include "media/smart_cut/bitstream.h"
#include "media/smart_cut/cut_plan.h"

using namespace vantelo::media::smart;

namespace {

void readUnits(const std::vector<std::string_view>& units, VideoCodec codec)
{
    for (std::string_view unit : units) {
        if (unit.empty())
            continue;
        const int type = nalUnitType(codec, unit);
        if (codec == VideoCodec::H264 && (type == nal::kH264Sps || type == nal::kH264Pps))
            h264ParameterSetId(unit);
    }
}

/** Packets of 17 bytes: pts and dts (8 each, small numbers) and a byte of flags. */
void planFrom(std::string_view bytes)
{
    Timeline timeline;
    for (std::size_t at = 0; at + 17 <= bytes.size(); at += 17) {
        std::int32_t pts = 0;
        std::int32_t dts = 0;
        std::memcpy(&pts, bytes.data() + at, sizeof pts);
        std::memcpy(&dts, bytes.data() + at + 8, sizeof dts);
        const auto flags = static_cast<std::uint8_t>(bytes[at + 16]);
        timeline.packets.push_back({pts, dts, (flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0, (flags & 8) != 0});
    }
    timeline.endOfStream = !bytes.empty() && (bytes.back() & 1);
    planCut(timeline, 0, 1 << 20);
    planCut(timeline, 1000, 5000);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        switch (data[0] % 5) {
        case 0: {
            const AvcConfig config = parseAvcConfig(input);
            parseAvcConfig(avcConfigBytes(config));
            break;
        }
        case 1: {
            const HevcConfig config = parseHevcConfig(input);
            parseHevcConfig(hevcConfigBytes(config));
            break;
        }
        case 2:
            for (int lengthSize : {1, 2, 4})
                readUnits(lengthPrefixedUnits(input, lengthSize), VideoCodec::H264);
            break;
        case 3:
            readUnits(annexBUnits(input), (size & 1) ? VideoCodec::HEVC : VideoCodec::H264);
            break;
        default:
            planFrom(input);
        }
    } catch (const BitstreamError&) {
    }
    return 0;
}
