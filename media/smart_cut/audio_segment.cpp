/*
 * Re-encodes chosen stretches of a source file's sound into one run of encoded packets for a clip,
 * cut to the sample. The constructor picks and opens the encoder once. encode opens a decoder and,
 * when sample formats differ, a converter, then hands each stretch to queueStretch, which seeks,
 * decodes, trims frames to the stretch's samples and fills gaps with silence into a FIFO.
 * encodeQueued cuts the FIFO into encoder-sized frames stamped from m_queuedPts, and drain
 * collects the packets. The encoder, FIFO and sample counter persist across stretches, so packet
 * times count samples from the clip's start.
 */
#include "media/smart_cut/audio_segment.h"

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

namespace vantelo::media::smart {
namespace {

// Used when the source gives no bit rate or the sound changes codec: 160 kb/s.
constexpr std::int64_t kDefaultBitRate = 160000;
// Frame size used when the encoder reports none (frame_size 0), and the FIFO's starting capacity,
// which grows on write.
constexpr int kUnsizedFrame = 1024;

bool offersRate(const AVCodec& encoder, int rate)
{
    // An encoder with no list accepts any rate; a listed one ends with a zero entry.
    if (!encoder.supported_samplerates)
        return true;
    for (const int* offered = encoder.supported_samplerates; *offered; ++offered)
        if (*offered == rate)
            return true;
    return false;
}

AVSampleFormat formatFor(const AVCodec& encoder, AVSampleFormat preferred)
{
    // Keeps the source's sample format when the encoder takes it, else the first it offers; with
    // no list the source's format stands.
    for (const AVSampleFormat* offered = encoder.sample_fmts; offered && *offered != AV_SAMPLE_FMT_NONE; ++offered)
        if (*offered == preferred)
            return preferred;
    return encoder.sample_fmts ? encoder.sample_fmts[0] : preferred;
}

/** The sample pointers of `frame` from sample `offset` on. */
std::vector<void*> samplesFrom(const AVFrame& frame, int offset)
{
    const auto format = static_cast<AVSampleFormat>(frame.format);
    const int bytes = av_get_bytes_per_sample(format);
    const int channels = frame.ch_layout.nb_channels;
    std::vector<void*> planes;
    // Planar audio has one plane per channel, so each plane gets the same offset; packed audio
    // interleaves channels, so the offset is scaled by the channel count: with 2 channels of
    // 2-byte samples, offset 10 moves 40 bytes.
    if (av_sample_fmt_is_planar(format))
        for (int channel = 0; channel < channels; ++channel)
            planes.push_back(frame.extended_data[channel] + offset * bytes);
    else
        planes.push_back(frame.extended_data[0] + offset * bytes * channels);
    return planes;
}

/**
 * The source's sound codec where the output's container takes it; AAC where it does not, as for
 * a camera's PCM sound in a clip named .mp4.
 */
AVCodecID soundCodecFor(AVCodecID source, const std::string& output)
{
    const AVOutputFormat* container = av_guess_format(nullptr, output.c_str(), nullptr);
    // Any answer other than 1 switches to AAC; when no container matches the name, the source
    // codec is kept.
    if (container && avformat_query_codec(container, source, FF_COMPLIANCE_NORMAL) != 1)
        return AV_CODEC_ID_AAC;
    return source;
}

} // namespace

AudioSegment::AudioSegment(const SourceFile& source, const std::string& output)
    : m_source(source.audio()->codecpar)
    , m_sourceTimeBase(source.audio()->time_base)
{
    const AVCodecID codecId = soundCodecFor(m_source->codec_id, output);
    const AVCodec* codec = avcodec_find_encoder(codecId);
    const std::string codecName = avcodec_get_name(codecId);
    // Checked before any set-up so the caller can fall back when the source's rate cannot be kept,
    // since the clip's times are counted at that rate.
    if (!codec || !offersRate(*codec, m_source->sample_rate))
        throw CannotCutExactly("the audio codec is " + codecName);
    m_encoder = newCodec(codec, codecName + " encoder");
    m_encoder->sample_rate = m_source->sample_rate;
    // An unordered layout gives only a channel count, so the default layout for that count is
    // used.
    if (m_source->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&m_encoder->ch_layout, m_source->ch_layout.nb_channels);
    else
        checked(av_channel_layout_copy(&m_encoder->ch_layout, &m_source->ch_layout), "cannot read the audio layout");
    m_encoder->sample_fmt = formatFor(*codec, static_cast<AVSampleFormat>(m_source->format));
    m_encoder->bit_rate
        = m_source->bit_rate > 0 && codecId == m_source->codec_id ? m_source->bit_rate : kDefaultBitRate;
    // A time base of one sample, so pts values and packet durations count samples.
    m_encoder->time_base = {1, m_source->sample_rate};
    // Puts the codec configuration in extradata, which encode copies into the clip's stream
    // parameters.
    m_encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    // FFmpeg's AAC encoder searches its best coding at half again the time it needs here.
    if (codecId == AV_CODEC_ID_AAC)
        av_dict_set(&options, "aac_coder", "fast", 0);
    const int opened = avcodec_open2(m_encoder.get(), codec, &options);
    // Freed before the result is checked, so the dictionary is released on failure too.
    av_dict_free(&options);
    if (opened < 0)
        throw CannotCutExactly("the audio cannot be encoded again as " + codecName);
    m_queue.reset(av_audio_fifo_alloc(m_encoder->sample_fmt, m_encoder->ch_layout.nb_channels, kUnsizedFrame));
    if (!m_queue)
        throw std::bad_alloc();
}

ClipSound AudioSegment::encode(
    SourceFile& source, const std::vector<SoundStretch>& stretches, const std::function<void(double seconds)>& progress)
{
    // A fresh decoder for each call; it is flushed between stretches.
    Codec decoder = newCodec(avcodec_find_decoder(m_source->codec_id), "decoder for the audio");
    checked(avcodec_parameters_to_context(decoder.get(), m_source), "cannot set up the audio decoder");
    // Lets decoded frames carry pts in the source stream's time base, which queueStretch rescales
    // to samples.
    decoder->pkt_timebase = m_sourceTimeBase;
    checked(avcodec_open2(decoder.get(), decoder->codec, nullptr), "cannot open the audio decoder");
    Resampler resampler;
    // Only the sample format needs converting: the encoder was given the source's rate and layout.
    if (decoder->sample_fmt != m_encoder->sample_fmt) {
        SwrContext* made = nullptr;
        checked(swr_alloc_set_opts2(&made, &m_encoder->ch_layout, m_encoder->sample_fmt, m_encoder->sample_rate,
                    &decoder->ch_layout, decoder->sample_fmt, decoder->sample_rate, 0, nullptr),
            "cannot convert the audio samples");
        resampler.reset(made);
        checked(swr_init(resampler.get()), "cannot convert the audio samples");
    }
    std::vector<AudioPacket> packets;
    double done = 0;
    // One encoder for every stretch: the sound runs on across the joins without a gap or a restart.
    for (const SoundStretch& stretch : stretches) {
        // Each stretch starts with a seek, so frames still buffered from the previous position
        // would land in the wrong place.
        avcodec_flush_buffers(decoder.get());
        queueStretch(
            source, *decoder, resampler.get(), stretch, packets, [&](double seconds) { progress(done + seconds); });
        // Progress counts output seconds whether samples came from the source or from silence:
        // 96000 samples at 48000 Hz add 2.
        done += static_cast<double>(stretch.samples) / m_encoder->sample_rate;
    }
    // Only here may a frame shorter than frame_size go out, as the last one; between stretches the
    // remainder waits in the FIFO for the next stretch's samples.
    encodeQueued(packets, true);
    // A null frame starts the encoder's flush; drain then gathers its held-back packets until end
    // of stream.
    checked(avcodec_send_frame(m_encoder.get(), nullptr), "cannot encode the audio");
    drain(packets);
    ClipSound sound{newParameters(), m_encoder->time_base, std::move(packets)};
    // Read after the flush so the description matches the finished encoder, extradata included.
    checked(
        avcodec_parameters_from_context(sound.parameters.get(), m_encoder.get()), "cannot describe the clip's sound");
    return sound;
}

void AudioSegment::queueStretch(SourceFile& source, AVCodecContext& decoder, SwrContext* resampler,
    const SoundStretch& stretch, std::vector<AudioPacket>& packets, const std::function<void(double)>& progress)
{
    const int rate = m_encoder->sample_rate;
    // Sample positions on the source's clock: fromSeconds 2.5 at 48000 Hz with 48000 samples gives
    // next 120000 and end 168000.
    std::int64_t next = std::llround(stretch.fromSeconds * rate);
    const std::int64_t end = next + stretch.samples;
    const std::int64_t first = next;
    Packet packet = newPacket();
    Frame decoded = newFrame();
    Frame converted = newFrame();
    // Seeking a second early makes decoding start before the first wanted sample; frames that end
    // before it give take ≤ 0 and are dropped.
    source.seekAudio(stretch.fromSeconds - 1);
    bool flushed = false;
    // Stops once the stretch is full, or once the file is exhausted and the decoder has been sent
    // its flush.
    while (next < end && !flushed) {
        if (source.readAudio(packet.get())) {
            // A damaged packet is skipped, as players do; the samples around it still line up by time.
            avcodec_send_packet(&decoder, packet.get());
            av_packet_unref(packet.get());
        } else {
            // At end of file a null packet makes the decoder give up its last frames, which the
            // inner loop still reads.
            avcodec_send_packet(&decoder, nullptr);
            flushed = true;
        }
        while (next < end && avcodec_receive_frame(&decoder, decoded.get()) >= 0) {
            // Frame start in samples; in the example above, pts 119808 means the frame begins 192
            // samples before next.
            const std::int64_t start = av_rescale_q(decoded->pts, m_sourceTimeBase, AVRational{1, rate});
            const AVFrame* samples = decoded.get();
            if (resampler) {
                // converted is reused; unref drops the previous frame's buffers so
                // swr_convert_frame allocates fresh ones.
                av_frame_unref(converted.get());
                checked(av_channel_layout_copy(&converted->ch_layout, &m_encoder->ch_layout), "cannot convert audio");
                converted->format = m_encoder->sample_fmt;
                converted->sample_rate = rate;
                checked(swr_convert_frame(resampler, converted.get(), decoded.get()), "cannot convert audio");
                samples = converted.get();
            }
            // A gap in the source's sound is kept as silence, so the sound stays in step with the picture.
            if (start > next) {
                queueSilence(std::min(start, end) - next);
                next = std::min(start, end);
            }
            // Samples of this frame already queued or before the stretch; never negative, since
            // next is at or past start here. A frame at 119808 of 1024 samples gives skip 192 and
            // take 832.
            const std::int64_t skip = next - start;
            const std::int64_t take = std::min<std::int64_t>(start + samples->nb_samples, end) - next;
            if (take > 0) {
                std::vector<void*> from = samplesFrom(*samples, static_cast<int>(skip));
                checked(av_audio_fifo_write(m_queue.get(), from.data(), static_cast<int>(take)), "cannot queue audio");
                next += take;
            }
            av_frame_unref(decoded.get());
            // Encodes as it goes, so the FIFO keeps fewer than one encoder frame of samples
            // between reads.
            encodeQueued(packets, false);
            progress(static_cast<double>(next - first) / rate);
        }
    }
    // Sound that ends before the picture is made up with silence, so the next stretch starts in step.
    if (next < end)
        queueSilence(end - next);
}

void AudioSegment::queueSilence(std::int64_t samples)
{
    Frame silence = newFrame();
    silence->format = m_encoder->sample_fmt;
    silence->nb_samples = static_cast<int>(samples);
    checked(av_channel_layout_copy(&silence->ch_layout, &m_encoder->ch_layout), "cannot make silence");
    // Allocates buffers for nb_samples in every plane; av_samples_set_silence then writes the
    // format's silent value.
    checked(av_frame_get_buffer(silence.get(), 0), "cannot make silence");
    av_samples_set_silence(
        silence->extended_data, 0, silence->nb_samples, silence->ch_layout.nb_channels, m_encoder->sample_fmt);
    std::vector<void*> from = samplesFrom(*silence, 0);
    checked(av_audio_fifo_write(m_queue.get(), from.data(), silence->nb_samples), "cannot queue audio");
}

void AudioSegment::encodeQueued(std::vector<AudioPacket>& packets, bool all)
{
    // An encoder taking any frame size reports 0; frames of 1024 samples are made then.
    const int size = m_encoder->frame_size > 0 ? m_encoder->frame_size : kUnsizedFrame;
    // Full frames only, unless all: with 2500 queued and size 1024, two frames go out and 452
    // wait; with all, a third frame of 452 follows.
    while (av_audio_fifo_size(m_queue.get()) >= size || (all && av_audio_fifo_size(m_queue.get()) > 0)) {
        Frame frame = newFrame();
        frame->format = m_encoder->sample_fmt;
        frame->sample_rate = m_encoder->sample_rate;
        frame->nb_samples = std::min(size, av_audio_fifo_size(m_queue.get()));
        checked(av_channel_layout_copy(&frame->ch_layout, &m_encoder->ch_layout), "cannot encode the audio");
        checked(av_frame_get_buffer(frame.get(), 0), "cannot encode the audio");
        std::vector<void*> into = samplesFrom(*frame, 0);
        checked(av_audio_fifo_read(m_queue.get(), into.data(), frame->nb_samples), "cannot encode the audio");
        // pts counts every sample sent, across stretches, so the output starts at 0 and runs
        // without gaps.
        frame->pts = m_queuedPts;
        m_queuedPts += frame->nb_samples;
        checked(avcodec_send_frame(m_encoder.get(), frame.get()), "cannot encode the audio");
        drain(packets);
    }
}

void AudioSegment::drain(std::vector<AudioPacket>& packets)
{
    Packet packet = newPacket();
    for (;;) {
        const int code = avcodec_receive_packet(m_encoder.get(), packet.get());
        // EAGAIN means the encoder needs more input, EOF that the flush is done; either ends this
        // pass.
        if (code == AVERROR(EAGAIN) || code == AVERROR_EOF)
            return;
        checked(code, "cannot encode the audio");
        // The bytes are copied because the packet is unreferenced and reused for the next one.
        packets.push_back(
            {std::string(reinterpret_cast<const char*>(packet->data), static_cast<std::size_t>(packet->size)),
                packet->pts, packet->duration});
        av_packet_unref(packet.get());
    }
}

} // namespace vantelo::media::smart
