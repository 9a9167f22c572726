#pragma once

// Generated test videos that carry their frame numbers, and what the real FFmpeg and ffprobe read
// back from a cut: frame numbers, packet times, decode errors, sound onsets and picture quality.

#include <cstdint>
#include <string>
#include <vector>

namespace vantelo::testing {

/** A finished program run. */
struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

ToolRun runTool(const std::string& program, const std::vector<std::string>& args);

/**
 * Writes a 320 × 240 video whose every frame shows its number as a row of twelve black or white
 * squares, with a 1 kHz beep of 40 ms at each whole second, encoded with `codecArgs`
 * (for example {"-c:v", "libx264", "-g", "60"}; AAC sound unless they say otherwise).
 */
void makeNumberedVideo(
    const std::string& path, const std::string& rate, int seconds, const std::vector<std::string>& codecArgs);

/** The frame numbers a video shows, in presentation order. */
std::vector<int> frameNumbers(const std::string& path);

/** A packet's times in its stream's time base, in file (decode) order. */
struct PacketTimes {
    std::int64_t pts = 0;
    std::int64_t dts = 0;
    /** 0 where ffprobe reports none. */
    std::int64_t duration = 0;
};

/** The packets of one stream, chosen as ffprobe chooses: "v:0" for the first video stream, "a:0" for the sound. */
std::vector<PacketTimes> packetTimes(const std::string& path, const std::string& stream);

/** What FFmpeg says on decoding the whole file at its error level: nothing for a clean file. */
std::string decodeErrors(const std::string& path);

/** One ffprobe entry of the first video stream, such as "codec_name" or "avg_frame_rate". */
std::string videoStreamEntry(const std::string& path, const std::string& entry);

/** The seconds at which a beep starts after at least 50 ms of silence, from the decoded sound. */
std::vector<double> soundOnsets(const std::string& path);

/** The lowest PSNR of the clip's frames against the source's frames from `firstFrame` on, in dB. */
double lowestPsnr(const std::string& clip, const std::string& source, int firstFrame);

} // namespace vantelo::testing
