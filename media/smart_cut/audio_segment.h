#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "media/smart_cut/source_file.h"

namespace vantelo::media::smart {

/** An encoded audio packet; times count samples. */
struct AudioPacket {
    std::string data;
    std::int64_t pts = 0;
    std::int64_t duration = 0;
};

/** A stretch of the source's sound: from a time on the file's clock, so many samples. */
struct SoundStretch {
    double fromSeconds = 0;
    std::int64_t samples = 0;
};

/** The clip's sound: its stream's description and time base, and its packets timed from the clip's start. */
struct ClipSound {
    Parameters parameters;
    AVRational timeBase{1, 1};
    std::vector<AudioPacket> packets;
};

/**
 * Re-encodes a stretch of the source's audio with its own codec, sample rate and channels, cut to
 * the sample: the clip's sound starts and ends with its first and last frame. (Copied AAC packets
 * trimmed by an edit list would be faster, but the web engine refuses more than one packet before
 * time zero, so the sound always starts with the encoder's own priming.)
 */
class AudioSegment {
public:
    /**
     * For the output file `output` (a URL such as "file:clip.mp4"). Fails with CannotCutExactly when
     * FFmpeg cannot encode the source's audio as it is.
     */
    AudioSegment(const SourceFile& source, const std::string& output);

    /** The stretches one after another as one sound; `progress` hears each second done. */
    ClipSound encode(SourceFile& source, const std::vector<SoundStretch>& stretches,
        const std::function<void(double seconds)>& progress);

    int sampleRate() const { return m_encoder->sample_rate; }

private:
    void queueStretch(SourceFile& source, AVCodecContext& decoder, SwrContext* resampler, const SoundStretch& stretch,
        std::vector<AudioPacket>& packets, const std::function<void(double)>& progress);
    void queueSilence(std::int64_t samples);
    void encodeQueued(std::vector<AudioPacket>& packets, bool all);
    void drain(std::vector<AudioPacket>& packets);

    const AVCodecParameters* m_source;
    AVRational m_sourceTimeBase;
    Codec m_encoder;
    Fifo m_queue;
    std::int64_t m_queuedPts = 0;
};

} // namespace vantelo::media::smart
