#pragma once

// Owning handles for the FFmpeg library objects the smart cut uses, and its error rule.

#include <memory>
#include <stdexcept>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libswresample/swresample.h>
}

namespace vantelo::media::smart {

/** A failure of the cut itself: its message is what the user reads. */
class CutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/** Throws CutError naming `what` when an FFmpeg call returned a negative code. */
int checked(int code, const std::string& what);

struct InputCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct OutputCloser {
    void operator()(AVFormatContext* context) const;
};
struct CodecCloser {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct PacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FrameFreer {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct ResamplerFreer {
    void operator()(SwrContext* context) const { swr_free(&context); }
};
struct ParametersFreer {
    void operator()(AVCodecParameters* parameters) const { avcodec_parameters_free(&parameters); }
};
struct FifoFreer {
    void operator()(AVAudioFifo* fifo) const { av_audio_fifo_free(fifo); }
};

using Input = std::unique_ptr<AVFormatContext, InputCloser>;
using Output = std::unique_ptr<AVFormatContext, OutputCloser>;
using Codec = std::unique_ptr<AVCodecContext, CodecCloser>;
using Packet = std::unique_ptr<AVPacket, PacketFreer>;
using Frame = std::unique_ptr<AVFrame, FrameFreer>;
using Resampler = std::unique_ptr<SwrContext, ResamplerFreer>;
using Fifo = std::unique_ptr<AVAudioFifo, FifoFreer>;
using Parameters = std::unique_ptr<AVCodecParameters, ParametersFreer>;

Packet newPacket();
Parameters newParameters();
Frame newFrame();
/** A codec context for `codec`, failing clearly when FFmpeg has none. */
Codec newCodec(const AVCodec* codec, const std::string& name);

} // namespace vantelo::media::smart
