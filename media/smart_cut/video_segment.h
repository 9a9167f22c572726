#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "media/smart_cut/cut_plan.h"
#include "media/smart_cut/source_file.h"

namespace vantelo::media::smart {

/** A re-encoded frame as the encoder wrote it (Annex B), with its source timestamp. */
struct EncodedPacket {
    std::string data;
    std::int64_t pts = 0;
};

/** How the ranges are encoded: fast, where they meet copied frames; or for a whole clip. */
enum class Quality { Seams, Whole };

/**
 * Re-encodes ranges of the source's frames with the source's codec, profile, level, size, pixel
 * format and colour tags, each range opening with an IDR picture and holding no B-frames, so that
 * its packets sit beside copied ones in one stream. Every range shares one set of parameter sets.
 */
class SegmentEncoder {
public:
    /** `parameterSetId` is the SPS and PPS id of H.264 ranges; HEVC ranges carry theirs in-band. */
    SegmentEncoder(const SourceFile& source, std::int64_t frameDuration, int parameterSetId, Quality quality);

    /** The encoder's parameter sets, as an Annex B stream. */
    const std::string& parameterSets() const { return m_parameterSets; }

    /** The range's frames, decoded from its keyframe and re-encoded, in decode order; `frameDone` hears each. */
    std::vector<EncodedPacket> encode(
        SourceFile& source, const EncodedRange& range, const std::function<void()>& frameDone) const;

private:
    Codec openEncoder() const;

    const AVCodec* m_encoder = nullptr;
    std::string m_profile;
    std::string m_parameters;
    AVCodecParameters* m_source;
    AVRational m_timeBase;
    std::int64_t m_frameDuration;
    Quality m_quality;
    std::string m_parameterSets;
};

} // namespace vantelo::media::smart
