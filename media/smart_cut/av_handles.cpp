/*
 * Implements the error rule and the handle allocators: FFmpeg failures become CutError with a
 * readable message, and each allocator throws std::bad_alloc on a null result, so callers never
 * hold an empty handle.
 */
#include "media/smart_cut/av_handles.h"

extern "C" {
#include <libavutil/error.h>
}

namespace vantelo::media::smart {

int checked(int code, const std::string& what)
{
    // Non-negative codes pass through, so calls that return counts keep their value.
    if (code >= 0)
        return code;
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    throw CutError(what + ": " + text);
}

void OutputCloser::operator()(AVFormatContext* context) const
{
    // The I/O context is closed only when the muxer does not manage its own file, and before the
    // context is freed.
    if (context->pb && !(context->oformat->flags & AVFMT_NOFILE))
        avio_closep(&context->pb);
    avformat_free_context(context);
}

Packet newPacket()
{
    Packet packet(av_packet_alloc());
    if (!packet)
        throw std::bad_alloc();
    return packet;
}

Parameters newParameters()
{
    Parameters parameters(avcodec_parameters_alloc());
    if (!parameters)
        throw std::bad_alloc();
    return parameters;
}

Frame newFrame()
{
    Frame frame(av_frame_alloc());
    if (!frame)
        throw std::bad_alloc();
    return frame;
}

Codec newCodec(const AVCodec* codec, const std::string& name)
{
    if (!codec)
        throw CutError("FFmpeg has no " + name);
    Codec context(avcodec_alloc_context3(codec));
    if (!context)
        throw std::bad_alloc();
    return context;
}

} // namespace vantelo::media::smart
