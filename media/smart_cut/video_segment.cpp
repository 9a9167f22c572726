/*
 * Re-encodes chosen frame ranges of the source so their packets can stand beside copied ones. The
 * constructor checks that libx264 or libx265 accepts the source's pixel format and profile, then
 * opens one probe encoder to fix the parameter sets. Each call to encode opens a fresh decoder and
 * encoder and refuses to go on if that encoder's sets differ from the probe's. All state is set at
 * construction, so encode is const and can run for many ranges.
 */
#include "media/smart_cut/video_segment.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace vantelo::media::smart {
namespace {

/** The encoder's preset and quality (CRF) for each codec. */
struct Settings {
    const char* preset;
    const char* h264;
    const char* hevc;
};

// Seams: the fastest preset at a quality that stays visually lossless (PSNR well above 40 dB against
// the source frames): the ends are short, so their few extra bytes cost less than the time. Whole
// clips are encoded for their size, still close to the source.
constexpr Settings kSeams{"ultrafast", "16", "18"};
constexpr Settings kWhole{"veryfast", "18", "20"};

// Maps FFmpeg's H.264 profile constant to the name libx264's profile option takes, with
// constrained baseline sharing baseline's name; any other profile throws CannotCutExactly naming
// the number.
std::string h264Profile(int profile)
{
    switch (profile) {
    case FF_PROFILE_H264_BASELINE:
    case FF_PROFILE_H264_CONSTRAINED_BASELINE:
        return "baseline";
    case FF_PROFILE_H264_MAIN:
        return "main";
    case FF_PROFILE_H264_HIGH:
        return "high";
    case FF_PROFILE_H264_HIGH_10:
        return "high10";
    case FF_PROFILE_H264_HIGH_422:
        return "high422";
    case FF_PROFILE_H264_HIGH_444_PREDICTIVE:
        return "high444";
    default:
        throw CannotCutExactly("the H.264 profile " + std::to_string(profile));
    }
}

// Only Main and Main 10 map to a libx265 profile name; any other HEVC profile throws as above.
std::string hevcProfile(int profile)
{
    switch (profile) {
    case FF_PROFILE_HEVC_MAIN:
        return "main";
    case FF_PROFILE_HEVC_MAIN_10:
        return "main10";
    default:
        throw CannotCutExactly("the HEVC profile " + std::to_string(profile));
    }
}

/** Every range opens with an IDR picture and holds no B-frames, so none of its frames crosses a seam. */
std::string encoderParameters(VideoCodec codec, const AVCodecParameters& source, int parameterSetId)
{
    // For H.264 the given id goes into sps-id, and with an infinite keyframe interval and no scene
    // cuts only the range's first picture is a keyframe; for HEVC a source level_idc of 123
    // becomes 41.
    if (codec == VideoCodec::H264)
        return "sps-id=" + std::to_string(parameterSetId)
            + ":stitchable=1:bframes=0:keyint=infinite:scenecut=0:open-gop=0:sync-lookahead=0:rc-lookahead=0";
    // HEVC's level_idc is thirty times the level; x265 takes ten times it.
    return "keyint=-1:bframes=0:scenecut=0:open-gop=0:repeat-headers=0:info=0:log-level=error:level-idc="
        + std::to_string(source.level / 3);
}

// Walks the encoder's list, which ends at AV_PIX_FMT_NONE; an encoder with no list at all yields
// false, so the constructor refuses it.
bool encoderTakes(const AVCodec& encoder, AVPixelFormat format)
{
    for (const AVPixelFormat* offered = encoder.pix_fmts; offered && *offered != AV_PIX_FMT_NONE; ++offered)
        if (*offered == format)
            return true;
    return false;
}

// Every SPS and PPS in the stream must carry the requested id, because H.264 ends keep their sets
// beside the source's under that id; other unit types are skipped.
void checkParameterSetIds(const std::string& parameterSets, int parameterSetId)
{
    for (std::string_view unit : annexBUnits(parameterSets)) {
        const int type = nalUnitType(VideoCodec::H264, unit);
        if ((type == nal::kH264Sps || type == nal::kH264Pps)
            && h264ParameterSetId(unit) != static_cast<std::uint32_t>(parameterSetId))
            throw CannotCutExactly("the encoder ignored the parameter set id");
    }
}

} // namespace

// m_profile and m_parameters must be set before the probe, since openEncoder reads them. The probe
// exists only to capture the extradata that becomes the shared parameter sets. m_source points
// into the source's stream parameters, so the source must outlive this object.
SegmentEncoder::SegmentEncoder(
    const SourceFile& source, std::int64_t frameDuration, int parameterSetId, Quality quality)
    : m_source(source.video()->codecpar)
    , m_timeBase(source.video()->time_base)
    , m_frameDuration(frameDuration)
    , m_quality(quality)
{
    const bool h264 = source.codec() == VideoCodec::H264;
    m_encoder = avcodec_find_encoder_by_name(h264 ? "libx264" : "libx265");
    if (!m_encoder)
        throw CannotCutExactly(std::string("FFmpeg offers no ") + (h264 ? "libx264" : "libx265"));
    const auto format = static_cast<AVPixelFormat>(m_source->format);
    if (!encoderTakes(*m_encoder, format)) {
        const char* name = av_get_pix_fmt_name(format);
        throw CannotCutExactly(std::string("the pixel format ") + (name ? name : "unknown"));
    }
    m_profile = h264 ? h264Profile(m_source->profile) : hevcProfile(m_source->profile);
    m_parameters = encoderParameters(source.codec(), *m_source, parameterSetId);
    const Codec probe = openEncoder();
    m_parameterSets.assign(
        reinterpret_cast<const char*>(probe->extradata), static_cast<std::size_t>(probe->extradata_size));
    if (h264)
        checkParameterSetIds(m_parameterSets, parameterSetId);
}

Codec SegmentEncoder::openEncoder() const
{
    Codec encoder = newCodec(m_encoder, m_encoder->name);
    encoder->width = m_source->width;
    encoder->height = m_source->height;
    encoder->pix_fmt = static_cast<AVPixelFormat>(m_source->format);
    encoder->sample_aspect_ratio = m_source->sample_aspect_ratio;
    encoder->color_range = m_source->color_range;
    encoder->color_primaries = m_source->color_primaries;
    encoder->color_trc = m_source->color_trc;
    encoder->colorspace = m_source->color_space;
    encoder->chroma_sample_location = m_source->chroma_location;
    encoder->time_base = m_timeBase;
    // The frame rate is the time base's reciprocal over one frame duration: a 1/90000 time base
    // and a duration of 3000 give 90000/3000, reduced to 30/1, with both terms capped at 2^30.
    av_reduce(
        &encoder->framerate.num, &encoder->framerate.den, m_timeBase.den, m_timeBase.num * m_frameDuration, 1 << 30);
    encoder->level = m_source->level;
    // Global headers put the parameter sets in extradata, where the constructor and encode read
    // them, instead of in each packet.
    encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // The ends are short, and x264's threads cost more to start than they save on them: one thread,
    // with the decoder and the sound on the other cores. A whole clip takes them all.
    encoder->thread_count = m_quality == Quality::Seams ? 1 : 0;
    AVDictionary* options = nullptr;
    const Settings& settings = m_quality == Quality::Seams ? kSeams : kWhole;
    av_dict_set(&options, "preset", settings.preset, 0);
    // The CRF and the choice of x264-params or x265-params both follow the source codec id; the
    // dictionary is freed whether or not the open succeeds.
    av_dict_set(&options, "crf", m_source->codec_id == AV_CODEC_ID_H264 ? settings.h264 : settings.hevc, 0);
    av_dict_set(&options, "profile", m_profile.c_str(), 0);
    av_dict_set(
        &options, m_source->codec_id == AV_CODEC_ID_H264 ? "x264-params" : "x265-params", m_parameters.c_str(), 0);
    const int opened = avcodec_open2(encoder.get(), m_encoder, &options);
    av_dict_free(&options);
    if (opened < 0)
        throw CannotCutExactly(std::string("the encoder ") + m_encoder->name + " does not take the source's settings");
    return encoder;
}

std::vector<EncodedPacket> SegmentEncoder::encode(
    SourceFile& source, const EncodedRange& range, const std::function<void()>& frameDone) const
{
    Codec decoder = newCodec(avcodec_find_decoder(m_source->codec_id), "decoder for the video");
    checked(avcodec_parameters_to_context(decoder.get(), m_source), "cannot set up the video decoder");
    decoder->pkt_timebase = m_timeBase;
    // As many threads as the machine has cores; FFmpeg's own default is one.
    decoder->thread_count = 0;
    checked(avcodec_open2(decoder.get(), decoder->codec, nullptr), "cannot open the video decoder");
    // A fresh encoder per range makes each range open with an IDR picture; its extradata must
    // equal the probe's so that every range shares one set of parameter sets.
    const Codec encoder = openEncoder();
    if (std::string_view(
            reinterpret_cast<const char*>(encoder->extradata), static_cast<std::size_t>(encoder->extradata_size))
        != m_parameterSets)
        throw CannotCutExactly("the re-encoded ranges would need different parameter sets");

    std::vector<EncodedPacket> encoded;
    Packet packet = newPacket();
    Frame frame = newFrame();
    // Stores each finished packet's bytes and pts until the encoder wants more input or, after the
    // flush, has nothing left. It reuses the packet that reads the source, which is why each read
    // packet is unreferenced before frames are drained.
    const auto drainEncoder = [&] {
        for (;;) {
            const int code = avcodec_receive_packet(encoder.get(), packet.get());
            if (code == AVERROR(EAGAIN) || code == AVERROR_EOF)
                return;
            checked(code, "cannot encode the clip's ends");
            encoded.push_back(
                {std::string(reinterpret_cast<const char*>(packet->data), static_cast<std::size_t>(packet->size)),
                    packet->pts});
            av_packet_unref(packet.get());
        }
    };

    // Decoding starts at decodeFromDts so that frames before firstPts supply references; those
    // frames are decoded and dropped. Each pass sends one packet, or the flush once reading ends,
    // then takes every frame that is ready.
    std::int64_t nextPts = range.firstPts;
    source.seekVideo(range.decodeFromDts);
    bool flushed = false;
    while (nextPts <= range.lastPts) {
        // After the flush every frame has already come out on the previous pass, so still needing
        // one means the source ends too soon.
        if (flushed) {
            throw CutError("the video ends before the clip's last frame");
        } else if (source.readVideo(packet.get())) {
            checked(avcodec_send_packet(decoder.get(), packet.get()), "cannot decode the video");
            av_packet_unref(packet.get());
        } else {
            checked(avcodec_send_packet(decoder.get(), nullptr), "cannot decode the video");
            flushed = true;
        }
        for (;;) {
            const int code = avcodec_receive_frame(decoder.get(), frame.get());
            if (code == AVERROR(EAGAIN) || code == AVERROR_EOF)
                break;
            checked(code, "cannot decode the video");
            // Frames must arrive exactly one duration apart: with firstPts 9000, lastPts 15000 and
            // a duration of 3000, the expected frames are 9000, 12000 and 15000, and any gap
            // throws.
            if (frame->pts >= range.firstPts && frame->pts <= range.lastPts) {
                if (frame->pts != nextPts)
                    throw CutError("the video lacks a frame of the clip");
                nextPts += m_frameDuration;
                // The decoder's picture types are no orders for the encoder.
                frame->pict_type = AV_PICTURE_TYPE_NONE;
                checked(avcodec_send_frame(encoder.get(), frame.get()), "cannot encode the clip's ends");
                drainEncoder();
                frameDone();
            }
            av_frame_unref(frame.get());
        }
    }
    // Flushing gives the frames the encoder held back; with no B-frames its output is in
    // presentation order, and there must be exactly range.frames packets, three in the example
    // above.
    checked(avcodec_send_frame(encoder.get(), nullptr), "cannot encode the clip's ends");
    drainEncoder();
    if (encoded.size() != static_cast<std::size_t>(range.frames))
        throw CutError("the encoder did not give one packet per frame");
    return encoded;
}

} // namespace vantelo::media::smart
