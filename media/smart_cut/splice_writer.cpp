/*
 * Writes the result of a smart cut. For each clip, the output holds re-encoded head packets, a
 * range of packets copied from the source, and re-encoded tail packets, in that order, with an
 * optional prepared sound track. SpliceWriter builds the parts and the rewriting rule of each
 * part. From the source presentation times it places every packet on one even frame grid and
 * derives the decode delay. It then sets up a video stream whose sample description carries the
 * sets that playback needs first. write emits the parts in order; writeVideo restamps each packet
 * and first flushes the sound due by its decode time, so the two streams interleave.
 * freeParameterSetId finds an id above every one the H.264 source uses.
 */
#include "media/smart_cut/splice_writer.h"

#include <algorithm>
#include <cstring>

namespace vantelo::media::smart {
namespace {

// The hev1 sample entry allows parameter sets inside samples, which HEVC parts rely on when they
// send their own sets before their first picture.
constexpr std::uint32_t kHevcInBandTag = MKTAG('h', 'e', 'v', '1');
// A two-byte HEVC NAL header: the end-of-sequence type shifted into the first byte, and a second
// byte of 1 for layer 0 and temporal id 0.
constexpr char kHevcEndOfSequence[] = {static_cast<char>(nal::kHevcEos << 1), 1};

std::string_view extradataOf(const AVCodecParameters& parameters)
{
    // A zero extradata size gives an empty view.
    return {reinterpret_cast<const char*>(parameters.extradata), static_cast<std::size_t>(parameters.extradata_size)};
}

/** The parameter sets in an encoder's Annex B headers. */
std::vector<std::string> parameterSetsOf(VideoCodec codec, std::string_view annexB)
{
    // Keeps the sets in their order in the headers and drops every other unit, such as SEI.
    std::vector<std::string> sets;
    for (std::string_view unit : annexBUnits(annexB)) {
        const int type = nalUnitType(codec, unit);
        if (codec == VideoCodec::H264 ? type == nal::kH264Sps || type == nal::kH264Pps
                                      : type >= nal::kHevcVps && type <= nal::kHevcPps)
            sets.emplace_back(unit);
    }
    return sets;
}

bool isAccessUnitDelimiter(VideoCodec codec, std::string_view unit)
{
    return nalUnitType(codec, unit) == (codec == VideoCodec::H264 ? nal::kH264Aud : nal::kHevcAud);
}

/** How one part's packets are rewritten on their way into the clip. */
struct PartRule {
    /** Parameter sets sent before the part's first picture. */
    std::vector<std::string> openingSets;
    /** The part ends with an end of sequence, so that the next starts a new one. */
    bool endsSequence = false;
};

/** The sample as the clip stores it: length-prefixed units, with the sets and end its place asks for. */
std::string clipSample(VideoCodec codec, const std::vector<std::string_view>& units, int lengthSize,
    const std::vector<std::string>& openingSets, bool endsSequence)
{
    // An access unit delimiter has to stay first, so opening sets go after it. For units [AUD,
    // slice] and sets [VPS, SPS, PPS] the sample is AUD, VPS, SPS, PPS, slice, each prefixed with
    // lengthSize bytes.
    std::string sample;
    std::size_t next = 0;
    if (!units.empty() && isAccessUnitDelimiter(codec, units[0]))
        appendLengthPrefixed(sample, units[next++], lengthSize);
    for (const std::string& set : openingSets)
        appendLengthPrefixed(sample, set, lengthSize);
    for (; next < units.size(); ++next)
        appendLengthPrefixed(sample, units[next], lengthSize);
    // The end-of-sequence unit is the HEVC one; partsInOrder sets endsSequence only for HEVC
    // parts.
    if (endsSequence)
        appendLengthPrefixed(sample, std::string_view(kHevcEndOfSequence, 2), lengthSize);
    return sample;
}

void setExtradata(AVCodecParameters& parameters, const std::string& bytes)
{
    // Old extradata is freed, and the new buffer is zeroed with FFmpeg's input padding past its
    // end.
    av_freep(&parameters.extradata);
    parameters.extradata = static_cast<std::uint8_t*>(av_mallocz(bytes.size() + AV_INPUT_BUFFER_PADDING_SIZE));
    if (!parameters.extradata)
        throw std::bad_alloc();
    std::memcpy(parameters.extradata, bytes.data(), bytes.size());
    parameters.extradata_size = static_cast<int>(bytes.size());
}

/** The sample description of an H.264 clip: the source's sets and the re-encoded ends' sets, each under its id. */
std::string avcRecord(std::string_view source, const std::string& encodedSets, bool anyEncoded)
{
    // The encoder's sets are appended after the source's. H.264 sets that share an id replace each
    // other, so both kinds of part can be decoded only with distinct ids.
    AvcConfig config = parseAvcConfig(source);
    if (anyEncoded)
        for (std::string& unit : parameterSetsOf(VideoCodec::H264, encodedSets))
            (nalUnitType(VideoCodec::H264, unit) == nal::kH264Sps ? config.sequenceSets : config.pictureSets)
                .push_back(std::move(unit));
    return avcConfigBytes(config);
}

/** The sample description of an HEVC clip: the source's fields with the first part's sets, not complete. */
std::string hevcRecord(std::string_view source, const std::vector<std::string>& firstSets)
{
    // Source arrays are dropped and rebuilt from the first part's sets alone, one array each for
    // VPS, SPS and PPS; later parts bring their sets in their samples.
    HevcConfig config = parseHevcConfig(source);
    config.arrays.clear();
    for (int type : {nal::kHevcVps, nal::kHevcSps, nal::kHevcPps}) {
        HevcConfig::Array array{false, type, {}};
        for (const std::string& unit : firstSets)
            if (nalUnitType(VideoCodec::HEVC, unit) == type)
                array.units.push_back(unit);
        config.arrays.push_back(std::move(array));
    }
    return hevcConfigBytes(config);
}

/** One part of the output, in order: re-encoded packets, or a range copied from the source. */
struct Part {
    // The clip the part belongs to, which supplies the copied range and timeline.
    const SplicedClip* clip = nullptr;
    /** Null for the copied range. */
    const std::vector<EncodedPacket>* encoded = nullptr;
    /** The first frame shown by the part, as the source timed it. */
    std::int64_t firstPts = 0;
    /** Frames shown before the part's first one in the output. */
    std::int64_t shownBefore = 0;
    PartRule rule;
};

class SpliceWriter {
public:
    // The order of steps is needed: the presentation places read m_order, and the delay reads the
    // places. Both streams exist before the header is written.
    SpliceWriter(const std::string& output, SourceFile& source, const SpliceParts& parts)
        : m_source(source)
        , m_parts(parts)
        , m_codec(source.codec())
        , m_frameDuration(parts.clips.front().plan->frameDuration)
    {
        // The output has one even timestamp grid, so every clip must share the first clip's frame
        // duration.
        for (const SplicedClip& clip : parts.clips)
            if (clip.plan->frameDuration != m_frameDuration)
                throw CannotCutExactly("the clips are timed differently");
        m_order = partsInOrder();
        AVFormatContext* made = nullptr;
        checked(avformat_alloc_output_context2(&made, nullptr, nullptr, output.c_str()), "cannot write " + output);
        m_output.reset(made);
        m_presentation = presentationInDecodeOrder();
        // The delay is the largest lead of decode index over presentation place. For places [0, 3,
        // 1, 2] the leads are 0, -2, 1 and 1, so the delay is 1 and each packet's decode time
        // stays at or before its presentation time.
        for (std::size_t k = 0; k < m_presentation.size(); ++k)
            m_delay = std::max(m_delay, static_cast<std::int64_t>(k) - m_presentation[k]);
        addVideoStream();
        if (parts.sound)
            addAudioStream();
        checked(avio_open(&m_output->pb, output.c_str(), AVIO_FLAG_WRITE), "cannot write " + output);
        checked(avformat_write_header(m_output.get(), nullptr), "cannot write " + output);
    }

    void write(const std::function<void()>& packetWritten)
    {
        // Parts are written in m_order, clip by clip: head, copied range, tail.
        for (const Part& part : m_order) {
            if (part.encoded)
                writeEncoded(*part.encoded, part.rule, packetWritten);
            else
                writeCopied(*part.clip, part.rule, packetWritten);
        }
        // Writes every sound packet still left after the last picture.
        writeAudioUntil(INT64_MAX);
        checked(av_write_trailer(m_output.get()), "cannot finish the clip");
    }

private:
    bool anyEncoded() const
    {
        return std::any_of(m_order.begin(), m_order.end(), [](const Part& part) { return part.encoded != nullptr; });
    }

    /** The parts of every clip in the order they are shown, each with how it is rewritten. */
    std::vector<Part> partsInOrder() const
    {
        // The encoder's sets come from its Annex B headers; the source record is parsed only for
        // HEVC, whose copied parts resend it.
        const std::vector<std::string> encodedSets = parameterSetsOf(m_codec, m_parts.encodedParameterSets);
        HevcConfig sourceConfig;
        if (m_codec == VideoCodec::HEVC)
            sourceConfig = parseHevcConfig(extradataOf(*m_source.video()->codecpar));
        const bool hevc = m_codec == VideoCodec::HEVC;
        std::vector<Part> parts;
        std::int64_t shownBefore = 0;
        for (const SplicedClip& clip : m_parts.clips) {
            const CutPlan& plan = *clip.plan;
            // H.264 parts start at IDR pictures, which start new sequences; HEVC parts bring their own
            // parameter sets, and each but the last ends its sequence.
            if (!clip.head.empty())
                parts.push_back({&clip, &clip.head, plan.head->firstPts, shownBefore,
                    {hevc ? encodedSets : std::vector<std::string>{}, hevc}});
            // A copied part is shown after the clip's head frames, and for HEVC it opens with the
            // source record's own sets.
            if (plan.copy)
                parts.push_back({&clip, nullptr, plan.copy->firstPts, shownBefore + (plan.head ? plan.head->frames : 0),
                    {hevc ? sourceConfig.parameterSets() : std::vector<std::string>{}, hevc}});
            // The tail's frames are the clip's last ones, so it starts that many frames before the
            // clip's end.
            if (!clip.tail.empty())
                parts.push_back({&clip, &clip.tail, plan.tail->firstPts, shownBefore + plan.frames - plan.tail->frames,
                    {hevc ? encodedSets : std::vector<std::string>{}, hevc}});
            // The next clip is shown after all of this clip's frames.
            shownBefore += plan.frames;
        }
        // Nothing follows the last part, so it does not end its sequence.
        parts.back().rule.endsSequence = false;
        return parts;
    }

    /** The copied packets a clip's timeline lists, in decode order. */
    static std::vector<TimelinePacket> copiedPackets(const SplicedClip& clip)
    {
        std::vector<TimelinePacket> copied;
        const CopiedRange& range = *clip.plan->copy;
        // The dts bounds select the copied range; the pts bound drops leading pictures decoded
        // inside it but shown before its first frame.
        for (const TimelinePacket& packet : clip.timeline->packets)
            if (packet.dts >= range.firstDts && packet.dts <= range.lastDts && packet.pts >= range.firstPts)
                copied.push_back(packet);
        return copied;
    }

    /** Each output packet's place in presentation order, listed in decode order. */
    std::vector<std::int64_t> presentationInDecodeOrder() const
    {
        // place = shownBefore + (pts − firstPts) / frameDuration. With a duration of 512, a copied
        // part after 15 frames, and a pts of firstPts + 1024, the place is 17.
        std::vector<std::int64_t> places;
        for (const Part& part : m_order) {
            if (part.encoded)
                for (const EncodedPacket& packet : *part.encoded)
                    places.push_back(part.shownBefore + (packet.pts - part.firstPts) / m_frameDuration);
            else
                for (const TimelinePacket& packet : copiedPackets(*part.clip))
                    places.push_back(part.shownBefore + (packet.pts - part.firstPts) / m_frameDuration);
        }
        return places;
    }

    void addVideoStream()
    {
        const AVStream& source = *m_source.video();
        AVStream* stream = avformat_new_stream(m_output.get(), nullptr);
        if (!stream)
            throw std::bad_alloc();
        // The video stream starts from the source's parameters; only the tag, record, frame rate,
        // side data and metadata are set below.
        checked(avcodec_parameters_copy(stream->codecpar, source.codecpar), "cannot describe the clip's video");
        const std::string_view record = extradataOf(*source.codecpar);
        if (m_codec == VideoCodec::H264) {
            // A zero tag lets the muxer pick its default H.264 tag.
            stream->codecpar->codec_tag = 0;
            setExtradata(*stream->codecpar, avcRecord(record, m_parts.encodedParameterSets, anyEncoded()));
        } else {
            stream->codecpar->codec_tag = kHevcInBandTag;
            setExtradata(*stream->codecpar, hevcRecord(record, m_order.front().rule.openingSets));
        }
        stream->time_base = source.time_base;
        // Frames per second = time base denominator / (numerator × frame duration). With a time
        // base of 1/15360 and a duration of 512, that is 30/1.
        av_reduce(&stream->avg_frame_rate.num, &stream->avg_frame_rate.den, source.time_base.den,
            source.time_base.num * m_frameDuration, 1 << 30);
        std::size_t size = 0;
        // The display matrix is copied so a rotated source plays rotated the same way.
        if (const std::uint8_t* matrix = av_stream_get_side_data(&source, AV_PKT_DATA_DISPLAYMATRIX, &size)) {
            std::uint8_t* copy = av_stream_new_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, size);
            if (!copy)
                throw std::bad_alloc();
            std::memcpy(copy, matrix, size);
        }
        av_dict_copy(&stream->metadata, source.metadata, 0);
        m_videoStream = stream;
    }

    void addAudioStream()
    {
        AVStream* stream = avformat_new_stream(m_output.get(), nullptr);
        if (!stream)
            throw std::bad_alloc();
        // Codec parameters and time base come from the prepared sound; only the metadata is taken
        // from the source's audio stream.
        checked(avcodec_parameters_copy(stream->codecpar, m_parts.sound->parameters.get()),
            "cannot describe the clip's audio");
        stream->codecpar->codec_tag = 0;
        stream->time_base = m_parts.sound->timeBase;
        av_dict_copy(&stream->metadata, m_source.audio()->metadata, 0);
        m_audioStream = stream;
    }

    void writeEncoded(
        const std::vector<EncodedPacket>& packets, const PartRule& rule, const std::function<void()>& packetWritten)
    {
        // Each Annex B packet is rewritten with the source's length prefix size. Opening sets go
        // only on the first packet and an end of sequence only on the last. Only the first packet
        // is marked key.
        for (std::size_t i = 0; i < packets.size(); ++i) {
            const std::vector<std::string_view> units = annexBUnits(packets[i].data);
            const std::vector<std::string> none;
            const std::string sample = clipSample(m_codec, units, m_source.lengthSize(),
                i == 0 ? rule.openingSets : none, rule.endsSequence && i + 1 == packets.size());
            writeVideo(sample, i == 0);
            packetWritten();
        }
    }

    void writeCopied(const SplicedClip& clip, const PartRule& rule, const std::function<void()>& packetWritten)
    {
        const CopiedRange& range = *clip.plan->copy;
        const std::vector<TimelinePacket> expected = copiedPackets(clip);
        Packet packet = newPacket();
        // readVideo returns exactly the packet at firstDts first, or throws.
        m_source.seekVideo(range.firstDts);
        for (std::size_t i = 0; i < expected.size();) {
            if (!m_source.readVideo(packet.get()))
                throw CutError("the video ends before the clip's copied frames");
            // Leading pictures are read and dropped without advancing i. Every other packet must
            // match the timeline read earlier and keeps the source's key flag.
            const bool leading = packet->pts < range.firstPts;
            if (!leading) {
                if (packet->pts != expected[i].pts || packet->dts != expected[i].dts)
                    throw CutError("the video reads differently the second time");
                const std::string_view data(
                    reinterpret_cast<const char*>(packet->data), static_cast<std::size_t>(packet->size));
                writeVideo(
                    copiedSample(data, rule, i == 0, i + 1 == expected.size()), (packet->flags & AV_PKT_FLAG_KEY) != 0);
                ++i;
                packetWritten();
            }
            av_packet_unref(packet.get());
        }
    }

    /** A copied sample as the clip stores it; the first picture of an HEVC part becomes a splice point. */
    std::string copiedSample(std::string_view data, const PartRule& rule, bool first, bool last) const
    {
        // Bytes are passed through unchanged unless opening sets or an end of sequence have to be
        // added.
        if (!(first && !rule.openingSets.empty()) && !(last && rule.endsSequence))
            return std::string(data);
        std::vector<std::string> units;
        for (std::string_view unit : lengthPrefixedUnits(data, m_source.lengthSize()))
            units.push_back(first && m_codec == VideoCodec::HEVC ? hevcSpliceStart(unit) : std::string(unit));
        return clipSample(m_codec, std::vector<std::string_view>(units.begin(), units.end()), m_source.lengthSize(),
            first ? rule.openingSets : std::vector<std::string>{}, last && rule.endsSequence);
    }

    void writeVideo(const std::string& sample, bool key)
    {
        const std::int64_t duration = m_frameDuration;
        // Decode times run one frame apart from −delay frames, so with a delay of 1 the first
        // packet's dts is −duration.
        const std::int64_t dts = (static_cast<std::int64_t>(m_written) - m_delay) * duration;
        // Sound due up to this picture's decode time, in microseconds, is written first so the
        // muxer sees both streams advance together.
        writeAudioUntil(av_rescale_q(dts, m_source.video()->time_base, AV_TIME_BASE_Q));
        Packet packet = newPacket();
        checked(av_new_packet(packet.get(), static_cast<int>(sample.size())), "cannot write the clip");
        std::memcpy(packet->data, sample.data(), sample.size());
        // at() throws if more packets are written than were placed.
        packet->pts = m_presentation.at(m_written) * duration;
        packet->dts = dts;
        packet->duration = duration;
        packet->flags = key ? AV_PKT_FLAG_KEY : 0;
        packet->stream_index = m_videoStream->index;
        // Times are computed in the source's time base and rescaled to whatever time base the
        // muxer settled on when writing the header.
        av_packet_rescale_ts(packet.get(), m_source.video()->time_base, m_videoStream->time_base);
        checked(av_interleaved_write_frame(m_output.get(), packet.get()), "cannot write the clip");
        ++m_written;
    }

    /** Writes the sound up to `microseconds` into the clip, so that both streams advance together. */
    void writeAudioUntil(std::int64_t microseconds)
    {
        if (!m_audioStream)
            return;
        const AVRational timeBase = m_parts.sound->timeBase;
        // Sound packets are taken in their prepared order; the first one past the limit stops the
        // loop, and its index is kept for the next call.
        for (; m_audioWritten < m_parts.sound->packets.size(); ++m_audioWritten) {
            const AudioPacket& audio = m_parts.sound->packets[m_audioWritten];
            if (av_rescale_q(audio.pts, timeBase, AV_TIME_BASE_Q) > microseconds)
                return;
            Packet packet = newPacket();
            checked(av_new_packet(packet.get(), static_cast<int>(audio.data.size())), "cannot write the clip");
            std::memcpy(packet->data, audio.data.data(), audio.data.size());
            // Sound packets are written as key packets with equal decode and presentation times.
            packet->pts = packet->dts = audio.pts;
            packet->duration = audio.duration;
            packet->flags = AV_PKT_FLAG_KEY;
            packet->stream_index = m_audioStream->index;
            av_packet_rescale_ts(packet.get(), timeBase, m_audioStream->time_base);
            checked(av_interleaved_write_frame(m_output.get(), packet.get()), "cannot write the clip");
        }
    }

    SourceFile& m_source;
    const SpliceParts& m_parts;
    VideoCodec m_codec;
    std::int64_t m_frameDuration;
    std::vector<Part> m_order;
    Output m_output;
    AVStream* m_videoStream = nullptr;
    AVStream* m_audioStream = nullptr;
    std::vector<std::int64_t> m_presentation;
    std::int64_t m_delay = 0;
    std::size_t m_written = 0;
    std::size_t m_audioWritten = 0;
};

} // namespace

void writeSplice(
    const std::string& output, SourceFile& source, const SpliceParts& parts, const std::function<void()>& packetWritten)
{
    // The writer exists for this one call, which opens, fills and finishes the output file.
    SpliceWriter(output, source, parts).write(packetWritten);
}

int freeParameterSetId(const SourceFile& source)
{
    // Every SPS and PPS id in the source record is scanned, and the result is one above the
    // highest: a source using SPS 0 and PPS 0 gives 1.
    const AvcConfig config = parseAvcConfig(extradataOf(*source.video()->codecpar));
    std::uint32_t highest = 0;
    for (const auto* sets : {&config.sequenceSets, &config.pictureSets})
        for (const std::string& unit : *sets)
            highest = std::max(highest, h264ParameterSetId(unit));
    // x264 gives its SPS and PPS one id; an SPS id is at most 31.
    if (highest >= 31)
        throw CannotCutExactly("the source uses every parameter set id");
    return static_cast<int>(highest) + 1;
}

} // namespace vantelo::media::smart
