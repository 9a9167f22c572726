/*
 * Opens an MP4 or MOV source, checks that it can be cut exactly (H.264 or HEVC video, progressive,
 * parameter sets in the sample description), and reads its video and audio packets by timestamp.
 * The first constructor probes the file and picks the streams; the second reopens it and takes the
 * same stream indexes. window turns the requested seconds into video timestamps. readTimeline uses
 * those timestamps to seek back to a keyframe and record each packet's times and picture kind.
 * After seekVideo, readVideo skips packets until it meets the planned decode time. readOf shares
 * one demuxer between both streams and drops packets of any other stream.
 */
#include "media/smart_cut/source_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vantelo::media::smart {
namespace {

/** Packets read past the clip's end: more than any reorder depth, so its last frames' order is known. */
constexpr int kPacketsPastEnd = 32;

// An unknown field order counts as progressive, so only files that declare interlacing are
// declined.
bool isProgressive(AVFieldOrder order)
{
    return order == AV_FIELD_UNKNOWN || order == AV_FIELD_PROGRESSIVE;
}

/** The type of the first picture NAL unit of an HEVC sample. */
std::optional<int> hevcPictureType(std::string_view sample, int lengthSize)
{
    // Types below the VPS type are picture units in HEVC, so delimiters, parameter sets and SEI
    // ahead of the picture are skipped; a sample with no picture unit gives nullopt.
    for (std::string_view unit : lengthPrefixedUnits(sample, lengthSize))
        if (const int type = nalUnitType(VideoCodec::HEVC, unit); type < nal::kHevcVps)
            return type;
    return std::nullopt;
}

std::int64_t microseconds(double seconds)
{
    // Rounds to the nearest microsecond, since AV_TIME_BASE counts microseconds per second: 1.98 s
    // becomes 1980000.
    return std::llround(seconds * AV_TIME_BASE);
}

} // namespace

SourceFile::SourceFile(const std::string& path)
{
    AVFormatContext* opened = nullptr;
    // A damaged or unreadable file fails here or at the next line, before any exact-cut check, so
    // it is reported through checked rather than as CannotCutExactly.
    checked(avformat_open_input(&opened, path.c_str(), nullptr, nullptr), "cannot open the video");
    m_input.reset(opened);
    checked(avformat_find_stream_info(m_input.get(), nullptr), "cannot read the video's streams");
    // A substring match on the demuxer's name: FFmpeg's MP4 and MOV demuxer lists "mp4" among its
    // names, so both container kinds pass.
    if (!std::strstr(m_input->iformat->name, "mp4"))
        throw CannotCutExactly("the file is no MP4 or MOV");
    const int video = av_find_best_stream(m_input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (video < 0)
        throw CannotCutExactly("the file holds no video");
    m_video = m_input->streams[video];
    const AVCodecParameters& parameters = *m_video->codecpar;
    if (parameters.codec_id != AV_CODEC_ID_H264 && parameters.codec_id != AV_CODEC_ID_HEVC)
        throw CannotCutExactly(std::string("the video codec is ") + avcodec_get_name(parameters.codec_id));
    m_codec = parameters.codec_id == AV_CODEC_ID_H264 ? VideoCodec::H264 : VideoCodec::HEVC;
    if (!isProgressive(parameters.field_order))
        throw CannotCutExactly("interlaced video");
    // Null extradata gives an empty record, which the parse below rejects, so the file is
    // declined.
    const std::string_view record(reinterpret_cast<const char*>(parameters.extradata),
        parameters.extradata ? static_cast<std::size_t>(parameters.extradata_size) : 0);
    try {
        // Only the length field size is kept: the number of bytes that prefix each NAL unit in
        // this file's samples.
        m_lengthSize
            = m_codec == VideoCodec::H264 ? parseAvcConfig(record).lengthSize : parseHevcConfig(record).lengthSize;
    } catch (const BitstreamError&) {
        throw CannotCutExactly("the parameter sets are not in the sample description");
    }
    // Passing the video index as the related stream prefers audio that belongs with the video; no
    // audio stream gives a negative index and a null m_audio.
    const int audio = av_find_best_stream(m_input.get(), AVMEDIA_TYPE_AUDIO, -1, video, nullptr, 0);
    m_audio = audio >= 0 ? m_input->streams[audio] : nullptr;
}

// Codec and length size are copied from the probed file, and avformat_find_stream_info is not
// called again.
SourceFile::SourceFile(const std::string& path, const SourceFile& opened)
    : m_codec(opened.m_codec)
    , m_lengthSize(opened.m_lengthSize)
{
    AVFormatContext* reopened = nullptr;
    checked(avformat_open_input(&reopened, path.c_str(), nullptr, nullptr), "cannot open the video");
    m_input.reset(reopened);
    const auto same = [this](const AVStream* stream) -> AVStream* {
        if (!stream)
            return nullptr;
        // Streams are matched by index only, so a file that now holds fewer streams than the first
        // open found is rejected.
        if (static_cast<unsigned>(stream->index) >= m_input->nb_streams)
            throw CutError("the video changed while it was cut");
        return m_input->streams[stream->index];
    };
    m_video = same(opened.m_video);
    m_audio = same(opened.m_audio);
}

ClipWindow SourceFile::window(double startSeconds, double endSeconds) const
{
    // start_time is in microseconds; seconds are counted from it, and a file without one counts
    // from zero.
    const std::int64_t origin = m_input->start_time == AV_NOPTS_VALUE ? 0 : m_input->start_time;
    // A frame belongs to the clip when its time is at or after the start and before the end, exactly.
    const auto pts = [&](double seconds) {
        // Rounding up picks the first frame at or after the time. With a time base of 1/30, a
        // start of 1.98 s is 59.4 ticks and becomes 60, so frame 60 is first; an end of 3.98 s
        // becomes 120, excluding frame 120.
        return av_rescale_q_rnd(origin + microseconds(seconds), AV_TIME_BASE_Q, m_video->time_base, AV_ROUND_UP);
    };
    return {pts(startSeconds), pts(endSeconds)};
}

Timeline SourceFile::readTimeline(const ClipWindow& window)
{
    // avg_frame_rate is preferred, and r_frame_rate is used when the average is unset.
    const AVRational rate = m_video->avg_frame_rate.num > 0 ? m_video->avg_frame_rate : m_video->r_frame_rate;
    const std::int64_t second = av_rescale_q(1, AVRational{1, 1}, m_video->time_base);
    // One frame's duration in stream ticks, or zero without any rate, which leaves the one-second
    // margin alone.
    const std::int64_t frame = rate.num > 0 ? av_rescale_q(1, av_inv_q(rate), m_video->time_base) : 0;
    // Far enough back that the clip's first frame is never a leading picture of the keyframe found.
    checked(av_seek_frame(
                m_input.get(), m_video->index, window.startPts - std::max(second, 20 * frame), AVSEEK_FLAG_BACKWARD),
        "cannot seek in the video");
    // A pending seekVideo target is cleared so that readVideo returns packets from wherever the
    // backward seek landed.
    m_seekDts.reset();
    Timeline timeline;
    Packet packet = newPacket();
    // Only packets shown at or after the window's end count toward the margin, and they need not
    // be consecutive; every packet read is kept in the timeline.
    for (int pastEnd = 0; pastEnd < kPacketsPastEnd;) {
        if (!readVideo(packet.get())) {
            // The file ended before the margin was reached, so the last packets read are the
            // file's last.
            timeline.endOfStream = true;
            break;
        }
        timeline.packets.push_back(timelinePacket(*packet));
        if (packet->pts >= window.endPts)
            ++pastEnd;
        // Released so the same packet can be filled by the next read.
        av_packet_unref(packet.get());
    }
    return timeline;
}

TimelinePacket SourceFile::timelinePacket(const AVPacket& packet) const
{
    if (packet.pts == AV_NOPTS_VALUE || packet.dts == AV_NOPTS_VALUE)
        throw CannotCutExactly("video packets without timestamps");
    // Key and discard flags come from the container; the picture kind is read from the sample's
    // NAL units below.
    TimelinePacket entry{packet.pts, packet.dts, (packet.flags & AV_PKT_FLAG_KEY) != 0, false, false,
        (packet.flags & AV_PKT_FLAG_DISCARD) != 0};
    const std::string_view sample(reinterpret_cast<const char*>(packet.data), static_cast<std::size_t>(packet.size));
    try {
        if (m_codec == VideoCodec::H264) {
            // For H.264, random access means the sample holds an IDR unit; the container's key
            // flag is not consulted.
            entry.randomAccess = holdsH264Idr(sample, m_lengthSize);
        } else if (const std::optional<int> type = hevcPictureType(sample, m_lengthSize)) {
            // The BLA to IRAP range of types is random access; the RADL to RASL range marks
            // leading pictures. A sample with no picture unit leaves both false.
            entry.randomAccess = *type >= nal::kHevcBlaWLp && *type <= nal::kHevcIrapLast;
            entry.leading = *type >= nal::kHevcRadlN && *type <= nal::kHevcRaslR;
        }
    } catch (const BitstreamError&) {
        throw CannotCutExactly("damaged video packets near the clip");
    }
    return entry;
}

void SourceFile::seekVideo(std::int64_t dts)
{
    // The backward seek can land before dts; readVideo then skips forward to it.
    checked(av_seek_frame(m_input.get(), m_video->index, dts, AVSEEK_FLAG_BACKWARD), "cannot seek in the video");
    m_seekDts = dts;
}

bool SourceFile::readVideo(AVPacket* packet)
{
    while (readOf(m_video, packet)) {
        if (!m_seekDts)
            return true;
        // Only the packet decoded exactly at the target ends the skipping; packets before it are
        // released and dropped.
        if (packet->dts == *m_seekDts) {
            m_seekDts.reset();
            return true;
        }
        // A packet past the target means the seek landed after it, so the planned packet cannot be
        // reached.
        if (packet->dts > *m_seekDts)
            throw CutError("the video cannot be read from the keyframe it was planned from");
        av_packet_unref(packet);
    }
    return false;
}

void SourceFile::seekAudio(double seconds)
{
    // Seconds go to microseconds and then to audio ticks; the backward flag lands at or before the
    // target.
    const std::int64_t target = av_rescale_q(microseconds(seconds), AV_TIME_BASE_Q, m_audio->time_base);
    checked(av_seek_frame(m_input.get(), m_audio->index, target, AVSEEK_FLAG_BACKWARD), "cannot seek in the audio");
}

bool SourceFile::readAudio(AVPacket* packet)
{
    return readOf(m_audio, packet);
}

bool SourceFile::readOf(const AVStream* stream, AVPacket* packet)
{
    for (;;) {
        // Reads from the demuxer shared by both streams; packets of the other streams are released
        // and dropped.
        const int code = av_read_frame(m_input.get(), packet);
        if (code == AVERROR_EOF)
            return false;
        checked(code, "cannot read the video");
        if (packet->stream_index == stream->index)
            return true;
        av_packet_unref(packet);
    }
}

} // namespace vantelo::media::smart
