#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vantelo::media::smart {

enum class VideoCodec { H264, HEVC };

/** A coded stream that does not hold what its codec promises. */
class BitstreamError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/** The NAL units of one MP4 sample, each behind a big-endian length of `lengthSize` bytes. */
std::vector<std::string_view> lengthPrefixedUnits(std::string_view sample, int lengthSize);
/** The NAL units of an Annex B stream, between start codes. */
std::vector<std::string_view> annexBUnits(std::string_view stream);
/** Appends `unit` behind its length, as an MP4 sample holds it. */
void appendLengthPrefixed(std::string& sample, std::string_view unit, int lengthSize);

int nalUnitType(VideoCodec codec, std::string_view unit);

/** H.264 and HEVC NAL unit types this code acts on. */
namespace nal {
constexpr int kH264Idr = 5;
constexpr int kH264Sps = 7;
constexpr int kH264Pps = 8;
constexpr int kH264Aud = 9;
constexpr int kHevcRadlN = 6;
constexpr int kHevcRaslR = 9;
constexpr int kHevcBlaWLp = 16;
constexpr int kHevcCra = 21;
constexpr int kHevcIrapLast = 23;
constexpr int kHevcVps = 32;
constexpr int kHevcSps = 33;
constexpr int kHevcPps = 34;
constexpr int kHevcAud = 35;
constexpr int kHevcEos = 36;
} // namespace nal

/**
 * A unit of the first picture of copied HEVC frames that follow other frames: a CRA slice becomes a
 * BLA one, and every IRAP slice keeps the pictures before it for showing. Decoders take a CRA after
 * an end of sequence as dropping the pictures not shown yet (FFmpeg's does), which would lose the
 * last frames before the splice. Other units come back as they are.
 */
std::string hevcSpliceStart(std::string_view unit);

/** The payload of a NAL unit with its emulation-prevention bytes removed. */
std::string rbspOf(std::string_view unit);

/** Reads the fixed-width and Exp-Golomb fields of an RBSP, most significant bit first. */
class BitReader {
public:
    explicit BitReader(std::string rbsp);
    std::uint32_t bits(int count);
    std::uint32_t unsignedExpGolomb();
    void skip(int count);

private:
    std::string m_data;
    std::size_t m_position = 0;
};

/** The id an H.264 SPS or PPS declares (a PPS's own id, not its SPS's). */
std::uint32_t h264ParameterSetId(std::string_view unit);

/** Whether a sample holds an H.264 IDR picture. */
bool holdsH264Idr(std::string_view sample, int lengthSize);

/** The decoder configuration of an 'avc1' sample entry (ISO/IEC 14496-15 avcC). */
struct AvcConfig {
    std::uint8_t profile = 0;
    std::uint8_t compatibility = 0;
    std::uint8_t level = 0;
    int lengthSize = 4;
    std::vector<std::string> sequenceSets;
    std::vector<std::string> pictureSets;
    /** What follows the picture sets (the chroma and bit-depth fields of the High profiles). */
    std::string extension;
};

AvcConfig parseAvcConfig(std::string_view record);
std::string avcConfigBytes(const AvcConfig& config);

/** The decoder configuration of an HEVC sample entry (hvcC): fixed fields, then arrays of NAL units. */
struct HevcConfig {
    struct Array {
        bool complete = false;
        int type = 0;
        std::vector<std::string> units;
    };
    /** The 22 bytes before the arrays, as they were. */
    std::string fixed;
    int lengthSize = 4;
    std::vector<Array> arrays;

    /** The parameter sets (VPS, SPS, PPS) of every array, in order. */
    std::vector<std::string> parameterSets() const;
};

HevcConfig parseHevcConfig(std::string_view record);
std::string hevcConfigBytes(const HevcConfig& config);

} // namespace vantelo::media::smart
