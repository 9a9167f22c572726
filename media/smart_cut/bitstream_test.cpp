/*
 * Tests for the bitstream helpers that read and write H.264 and HEVC data. The tests cover NAL
 * units split from length-prefixed samples and Annex B streams, NAL header types, HEVC splice
 * rewriting, emulation-prevention removal, Exp-Golomb reading, parameter-set ids, and AVC and HEVC
 * configuration records. Byte strings are built with the `s` suffix so embedded zero bytes stay
 * part of each string. Damaged input is expected to throw BitstreamError rather than return
 * partial results.
 */
#include "media/smart_cut/bitstream.h"

#include <gtest/gtest.h>

using namespace vantelo::media::smart;
using namespace std::string_literals;

namespace {

// Turns views into owned strings so EXPECT_EQ compares contents against plain string vectors.
std::vector<std::string> copies(const std::vector<std::string_view>& views)
{
    return {views.begin(), views.end()};
}

// x264's parameter sets with ids 0 and 3 (the SPS id follows profile, constraints and level).
const std::string kSps0 = "\x67\x64\x00\x1e\xac\xd9\x40"s;
const std::string kPps0 = "\x68\xeb\xe3\xcb"s;
const std::string kSps3 = "\x67\x64\x00\x1e\x22\xcd\x94"s;
const std::string kPps3 = "\x68\x21\x2b\xec"s;

} // namespace

TEST(NalUnits, LengthPrefixed_RoundTripsAtEachLengthSize)
{
    // Each size should frame and split the same two units identically.
    for (int lengthSize : {1, 2, 4}) {
        std::string sample;
        appendLengthPrefixed(sample, "\x65\x88", lengthSize);
        appendLengthPrefixed(sample, "\x06\x05\x01", lengthSize);
        // Five payload bytes plus one length field per unit; with 4-byte lengths that is 5 + 2 * 4
        // = 13.
        EXPECT_EQ(sample.size(), 5u + 2u * static_cast<std::size_t>(lengthSize));
        EXPECT_EQ(
            copies(lengthPrefixedUnits(sample, lengthSize)), (std::vector<std::string>{"\x65\x88", "\x06\x05\x01"}));
    }
}

TEST(NalUnits, DamagedSamples_AreRefused)
{
    // A length that runs past the sample, a zero length, and a sample that ends inside a length.
    for (const std::string& sample : {"\x00\x00\x00\x05\x65\x88"s, "\x00\x00\x00\x00"s, "\x00\x00\x00\x01\x65\x00"s})
        EXPECT_THROW(lengthPrefixedUnits(sample, 4), BitstreamError) << testing::PrintToString(sample);
    std::string tooLong;
    // 256 bytes cannot be expressed in a one-byte length, whose largest value is 255.
    EXPECT_THROW(appendLengthPrefixed(tooLong, std::string(256, 'x'), 1), BitstreamError);
}

TEST(NalUnits, AnnexB_SplitsOnThreeAndFourByteStartCodes)
{
    // The trailing zero byte after the last unit is expected to be dropped, not kept in
    // "\x65\x88".
    const std::string stream = "\x00\x00\x00\x01\x67\x64\x00\x00\x01\x68\xeb\x00\x00\x00\x01\x65\x88\x00"s;
    EXPECT_EQ(copies(annexBUnits(stream)), (std::vector<std::string>{"\x67\x64"s, "\x68\xeb"s, "\x65\x88"s}));
    // Empty input yields no units instead of throwing.
    EXPECT_TRUE(annexBUnits("").empty());
}

TEST(NalUnits, Types_ReadFromTheHeaderOfEachCodec)
{
    EXPECT_EQ(nalUnitType(VideoCodec::H264, "\x65"), nal::kH264Idr);
    EXPECT_EQ(nalUnitType(VideoCodec::H264, kSps0), nal::kH264Sps);
    EXPECT_EQ(nalUnitType(VideoCodec::HEVC, "\x40\x01"), nal::kHevcVps);
    EXPECT_EQ(nalUnitType(VideoCodec::HEVC, "\x2a\x01"), 21); // CRA
    EXPECT_EQ(nalUnitType(VideoCodec::HEVC, "\x10\x01"), 8); // RASL_N
    EXPECT_THROW(nalUnitType(VideoCodec::H264, ""), BitstreamError);
}

TEST(NalUnits, HevcSpliceStart_MakesACraABlaThatKeepsThePicturesBefore)
{
    struct Case {
        const char* name;
        std::string unit;
        std::string expected;
    };
    // Only the CRA case changes its first header byte. The IDR keeps its type but, like the CRA,
    // has a bit of its third byte cleared. The other three cases must come back byte for byte.
    const Case cases[] = {
        // Type 21 with a layer id bit set; first slice, no_output_of_prior_pics_flag set.
        {"CRA", "\x2b\x01\xc0\x12"s, "\x21\x01\x80\x12"s},
        {"IDR keeps its type", "\x26\x01\xc0"s, "\x26\x01\x80"s},
        {"BLA without the flag", "\x20\x01\x80"s, "\x20\x01\x80"s},
        {"a trailing picture", "\x02\x01\xc0"s, "\x02\x01\xc0"s},
        {"a parameter set", "\x42\x01\x01\x60"s, "\x42\x01\x01\x60"s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hevcSpliceStart(c.unit), c.expected) << c.name;
}

TEST(Rbsp, EmulationPrevention_IsRemovedOnlyAfterTwoZeros)
{
    // Traced: the first 03 follows two zeros and is removed. The 03 after "01 00" follows one zero
    // and stays. The final 03 follows two zeros and is removed even at the end.
    EXPECT_EQ(rbspOf("\x00\x00\x03\x01\x00\x03\x00\x00\x03"s), "\x00\x00\x01\x00\x03\x00\x00"s);
    EXPECT_EQ(rbspOf("\x12\x34"), "\x12\x34");
}

TEST(BitReader, ExpGolombCodes_ReadTheirValues)
{
    // 1 | 010 | 011 | 00100 | 0001000 → 0, 1, 2, 3, 7; then the five bits 10100 that end the bytes.
    BitReader reader("\xa6\x41\x14"s);
    for (std::uint32_t expected : {0u, 1u, 2u, 3u, 7u})
        EXPECT_EQ(reader.unsignedExpGolomb(), expected);
    EXPECT_EQ(reader.bits(5), 0b10100u);
    // The five codes use 1 + 3 + 3 + 5 + 7 = 19 bits and the read takes 5 more, so all 24 bits of
    // the three bytes are spent.
    EXPECT_THROW(reader.bits(1), BitstreamError);
    BitReader endless(std::string(5, '\0'));
    // Forty zero bits never reach the terminating 1 of an Exp-Golomb prefix, so reading runs off
    // the end.
    EXPECT_THROW(endless.unsignedExpGolomb(), BitstreamError);
}

TEST(ParameterSets, H264Ids_AreReadFromSpsAndPps)
{
    EXPECT_EQ(h264ParameterSetId(kSps0), 0u);
    EXPECT_EQ(h264ParameterSetId(kPps0), 0u);
    EXPECT_EQ(h264ParameterSetId(kSps3), 3u);
    EXPECT_EQ(h264ParameterSetId(kPps3), 3u);
    // A slice unit is neither an SPS nor a PPS, so it has no parameter-set id to read.
    EXPECT_THROW(h264ParameterSetId("\x65\x88"), BitstreamError);
}

TEST(ParameterSets, H264Idr_IsFoundAmongASamplesUnits)
{
    std::string idr;
    appendLengthPrefixed(idr, "\x06\x05", 4);
    appendLengthPrefixed(idr, "\x65\x88", 4);
    std::string predicted;
    appendLengthPrefixed(predicted, "\x41\x9a", 4);
    // The IDR is the second unit, so every unit in the sample must be checked, not just the first.
    EXPECT_TRUE(holdsH264Idr(idr, 4));
    EXPECT_FALSE(holdsH264Idr(predicted, 4));
}

TEST(ConfigRecords, Avc_ParsesAndRebuildsTheSameBytes)
{
    const std::string record
        = "\x01\x64\x00\x1e\xff\xe1\x00\x07"s + kSps0 + "\x01\x00\x04"s + kPps0 + "\xfd\xf8\xf8\x00"s;
    AvcConfig config = parseAvcConfig(record);
    EXPECT_EQ(config.profile, 0x64);
    EXPECT_EQ(config.level, 0x1e);
    EXPECT_EQ(config.lengthSize, 4);
    EXPECT_EQ(config.sequenceSets, std::vector<std::string>{kSps0});
    EXPECT_EQ(config.pictureSets, std::vector<std::string>{kPps0});
    EXPECT_EQ(config.extension, "\xfd\xf8\xf8\x00"s);
    // Rebuilding must reproduce the record exactly, extension bytes included.
    EXPECT_EQ(avcConfigBytes(config), record);

    config.sequenceSets.push_back(kSps3);
    config.pictureSets.push_back(kPps3);
    // Adding sets and reparsing checks that counts and lengths are rewritten to match while the
    // extension survives.
    const AvcConfig merged = parseAvcConfig(avcConfigBytes(config));
    EXPECT_EQ(merged.sequenceSets, (std::vector<std::string>{kSps0, kSps3}));
    EXPECT_EQ(merged.pictureSets, (std::vector<std::string>{kPps0, kPps3}));
    EXPECT_EQ(merged.extension, config.extension);
}

TEST(ConfigRecords, Hevc_ParsesAndRebuildsTheSameBytes)
{
    const std::string fixed
        = "\x01\x01\x60\x00\x00\x00\x90\x00\x00\x00\x00\x00\x5a\xf0\x00\xfc\xfd\xf8\xf8\x00\x00\x0f"s;
    // The array count byte of 2 matches the two arrays asserted below.
    const std::string record
        = fixed + "\x02"s + "\xa0\x00\x01\x00\x02\x40\x01"s + "\x21\x00\x02\x00\x02\x42\x01\x00\x02\x42\x02"s;
    const HevcConfig config = parseHevcConfig(record);
    EXPECT_EQ(config.lengthSize, 4);
    ASSERT_EQ(config.arrays.size(), 2u);
    EXPECT_TRUE(config.arrays[0].complete);
    EXPECT_EQ(config.arrays[0].type, nal::kHevcVps);
    EXPECT_FALSE(config.arrays[1].complete);
    EXPECT_EQ(config.arrays[1].units, (std::vector<std::string>{"\x42\x01"s, "\x42\x02"s}));
    // parameterSets() flattens the arrays in record order.
    EXPECT_EQ(config.parameterSets(), (std::vector<std::string>{"\x40\x01"s, "\x42\x01"s, "\x42\x02"s}));
    EXPECT_EQ(hevcConfigBytes(config), record);
}

TEST(ConfigRecords, DamagedRecords_AreRefused)
{
    for (const std::string& record : {""s, "\x02\x64\x00\x1e\xff\xe0\x00"s, "\x01\x64\x00\x1e\xff\xe1\x00\x09\x67"s,
             "\x01\x64\x00\x1e\xfe\xe0\x00"s})
        EXPECT_THROW(parseAvcConfig(record), BitstreamError) << testing::PrintToString(record);
    // The fixed header above is 22 bytes, so 21 bytes falls one short.
    EXPECT_THROW(parseHevcConfig(std::string(21, '\x01')), BitstreamError);
}
