#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "media/smart_cut/av_handles.h"
#include "media/smart_cut/bitstream.h"
#include "media/smart_cut/cut_plan.h"

namespace vantelo::media::smart {

/** Raised where a clip cannot be cut exactly; the caller then re-encodes it whole. */
class CannotCutExactly : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/** The clip's bounds as video timestamps: frames shown from `startPts` up to, not including, `endPts`. */
struct ClipWindow {
    std::int64_t startPts = 0;
    std::int64_t endPts = 0;
};

/** The source video opened once: its video stream, its first audio stream, and reads by timestamp. */
class SourceFile {
public:
    /** Opens the file; a file that is no MP4 or MOV with H.264 or HEVC video cannot be cut exactly. */
    explicit SourceFile(const std::string& path);
    /** Opens the file again to read the streams `opened` reads, without probing it a second time. */
    SourceFile(const std::string& path, const SourceFile& opened);

    AVStream* video() const { return m_video; }
    /** The audio stream kept in the clip; null when there is none. */
    AVStream* audio() const { return m_audio; }
    VideoCodec codec() const { return m_codec; }
    int lengthSize() const { return m_lengthSize; }

    /** Seconds on the file's clock (as FFmpeg's -ss and -to count them) as video timestamps. */
    ClipWindow window(double startSeconds, double endSeconds) const;
    /** The video packets around the window, from a keyframe well before it to a margin after it. */
    Timeline readTimeline(const ClipWindow& window);

    /** Makes the next video packet read the one decoded at `dts`. */
    void seekVideo(std::int64_t dts);
    /** The next video packet; false at the end of the file. */
    bool readVideo(AVPacket* packet);
    /** Makes the next audio packet read one at or before `seconds`. */
    void seekAudio(double seconds);
    /** The next audio packet; false at the end of the file. */
    bool readAudio(AVPacket* packet);

private:
    bool readOf(const AVStream* stream, AVPacket* packet);
    TimelinePacket timelinePacket(const AVPacket& packet) const;

    Input m_input;
    AVStream* m_video = nullptr;
    AVStream* m_audio = nullptr;
    VideoCodec m_codec = VideoCodec::H264;
    int m_lengthSize = 4;
    std::optional<std::int64_t> m_seekDts;
};

} // namespace vantelo::media::smart
