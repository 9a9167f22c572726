/*
 * Moves H.264 and HEVC NAL units between MP4's length-prefixed samples and Annex B start-code
 * streams, reads the header fields the cut acts on, and parses and rewrites avcC and hvcC decoder
 * configuration records. RecordReader walks records byte by byte and BitReader walks an RBSP bit
 * by bit; both throw BitstreamError rather than read past the end, as do the splitters on units
 * that overrun. Each parse function fills a struct that its matching Bytes function writes back in
 * the same layout, keeping unparsed bytes as they were.
 */
#include "media/smart_cut/bitstream.h"

namespace vantelo::media::smart {
namespace {

// count is at most 4 so the value fits 32 bits; bytes 01 02 with count 2 give 0x0102.
std::uint32_t bigEndian(std::string_view bytes, std::size_t at, int count)
{
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// Writes the low count bytes, most significant first: 0x0102 with count 2 gives 01 02.
void appendBigEndian(std::string& out, std::uint32_t value, int count)
{
    for (int shift = (count - 1) * 8; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xff);
}

/** Reads the configuration records' fields in order, failing on a record cut short. */
class RecordReader {
public:
    explicit RecordReader(std::string_view record)
        : m_record(record)
    {
    }
    std::uint32_t number(int bytes)
    {
        need(static_cast<std::size_t>(bytes));
        const std::uint32_t value = bigEndian(m_record, m_at, bytes);
        m_at += static_cast<std::size_t>(bytes);
        return value;
    }
    std::string bytes(std::size_t count)
    {
        need(count);
        std::string taken(m_record.substr(m_at, count));
        m_at += count;
        return taken;
    }
    std::string rest() { return std::string(m_record.substr(m_at)); }

private:
    void need(std::size_t count) const
    {
        // m_at never passes the record's size, so the subtraction cannot wrap.
        if (m_record.size() - m_at < count)
            throw BitstreamError("the decoder configuration record is cut short");
    }
    std::string_view m_record;
    std::size_t m_at = 0;
};

std::string lengthPrefixedList(const std::vector<std::string>& units)
{
    std::string out;
    for (const std::string& unit : units) {
        // Records give each parameter set a two-byte length.
        appendBigEndian(out, static_cast<std::uint32_t>(unit.size()), 2);
        out += unit;
    }
    return out;
}

} // namespace

std::vector<std::string_view> lengthPrefixedUnits(std::string_view sample, int lengthSize)
{
    std::vector<std::string_view> units;
    const auto size = static_cast<std::size_t>(lengthSize);
    for (std::size_t at = 0; at < sample.size();) {
        // With lengthSize 4, bytes 00 00 00 02 AA BB give one unit, AA BB.
        if (sample.size() - at < size)
            throw BitstreamError("a sample ends inside a NAL unit length");
        const std::size_t length = bigEndian(sample, at, lengthSize);
        at += size;
        // A zero length is refused too, as it would give an empty unit.
        if (length == 0 || sample.size() - at < length)
            throw BitstreamError("a NAL unit runs past the end of its sample");
        units.push_back(sample.substr(at, length));
        at += length;
    }
    return units;
}

std::vector<std::string_view> annexBUnits(std::string_view stream)
{
    std::vector<std::string_view> units;
    // A unit never ends in a zero byte: zeros before a start code or at the end are padding.
    const auto addUnit = [&](std::size_t begin, std::size_t end) {
        while (end > begin && stream[end - 1] == 0)
            --end;
        if (end > begin)
            units.push_back(stream.substr(begin, end - begin));
    };
    std::size_t begin = std::string_view::npos;
    // Bytes before the first start code belong to no unit. A four-byte start code 00 00 00 01 is
    // found by its last three bytes, and its leading zero is trimmed from the unit before it.
    for (std::size_t at = 0; at + 3 <= stream.size();) {
        if (stream[at] != 0 || stream[at + 1] != 0 || stream[at + 2] != 1) {
            ++at;
            continue;
        }
        if (begin != std::string_view::npos)
            addUnit(begin, at);
        at += 3;
        begin = at;
    }
    if (begin != std::string_view::npos)
        addUnit(begin, stream.size());
    return units;
}

void appendLengthPrefixed(std::string& sample, std::string_view unit, int lengthSize)
{
    // With 1 or 2 length bytes a unit may hold at most 255 or 65535 bytes; with 2, a unit of 65536
    // bytes is refused.
    if (lengthSize < 4 && unit.size() >= (std::size_t{1} << (8 * lengthSize)))
        throw BitstreamError("a NAL unit is too long for the stream's length fields");
    appendBigEndian(sample, static_cast<std::uint32_t>(unit.size()), lengthSize);
    sample += unit;
}

int nalUnitType(VideoCodec codec, std::string_view unit)
{
    if (unit.empty())
        throw BitstreamError("an empty NAL unit");
    const auto first = static_cast<std::uint8_t>(unit[0]);
    // H.264 keeps the type in the low five bits of the first byte, HEVC in the six bits after the
    // forbidden bit: 0x65 is type 5 in H.264, 0x40 is type 32 in HEVC.
    return codec == VideoCodec::H264 ? first & 0x1f : (first >> 1) & 0x3f;
}

std::string hevcSpliceStart(std::string_view unit)
{
    std::string rewritten(unit);
    const int type = nalUnitType(VideoCodec::HEVC, unit);
    // Only IRAP slice types are changed, and only when the unit reaches the first slice header
    // byte after the two-byte HEVC NAL header.
    if (type < nal::kHevcBlaWLp || type > nal::kHevcIrapLast || rewritten.size() < 3)
        return rewritten;
    constexpr auto kTypeBits = static_cast<char>(0x7e);
    // Replaces just the type bits, keeping the forbidden bit and the layer id bit in the same
    // byte.
    if (type == nal::kHevcCra)
        rewritten[0] = static_cast<char>((rewritten[0] & ~kTypeBits) | (nal::kHevcBlaWLp << 1));
    // The slice header opens with first_slice_segment_in_pic_flag, then no_output_of_prior_pics_flag.
    constexpr auto kNoOutputOfPriorPics = static_cast<char>(0x40);
    // Cleared for every IRAP slice, CRA or not.
    rewritten[2] = static_cast<char>(rewritten[2] & ~kNoOutputOfPriorPics);
    return rewritten;
}

std::string rbspOf(std::string_view unit)
{
    std::string rbsp;
    rbsp.reserve(unit.size());
    int zeros = 0;
    for (char c : unit) {
        // An 03 after two zeros is dropped and the count restarts, so 00 00 03 01 gives 00 00 01,
        // and 00 00 03 00 00 03 loses both 03s.
        if (zeros >= 2 && c == 3) {
            zeros = 0;
            continue;
        }
        zeros = c == 0 ? zeros + 1 : 0;
        rbsp += c;
    }
    return rbsp;
}

BitReader::BitReader(std::string rbsp)
    : m_data(std::move(rbsp))
{
}

std::uint32_t BitReader::bits(int count)
{
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
        // Reads one bit at a time; count must stay at 32 or below for the value to fit.
        if (m_position >= m_data.size() * 8)
            throw BitstreamError("a field runs past the end of its NAL unit");
        const auto byte = static_cast<std::uint8_t>(m_data[m_position / 8]);
        value = (value << 1) | ((byte >> (7 - m_position % 8)) & 1u);
        ++m_position;
    }
    return value;
}

std::uint32_t BitReader::unsignedExpGolomb()
{
    int leadingZeros = 0;
    // Leading zeros, then that many bits: 00101 has two zeros and suffix 01, giving 3 + 1 = 4.
    // Past 31 zeros the result would not fit 32 bits.
    while (bits(1) == 0)
        if (++leadingZeros > 31)
            throw BitstreamError("an Exp-Golomb code is longer than 32 bits");
    return ((std::uint32_t{1} << leadingZeros) - 1) + bits(leadingZeros);
}

void BitReader::skip(int count)
{
    // Checked before moving, so a failed skip leaves the position where it was.
    if (m_position + static_cast<std::size_t>(count) > m_data.size() * 8)
        throw BitstreamError("a field runs past the end of its NAL unit");
    m_position += static_cast<std::size_t>(count);
}

std::uint32_t h264ParameterSetId(std::string_view unit)
{
    const int type = nalUnitType(VideoCodec::H264, unit);
    if (type != nal::kH264Sps && type != nal::kH264Pps)
        throw BitstreamError("not an H.264 parameter set");
    // The one-byte H.264 NAL header is left out before emulation-prevention bytes are removed; a
    // PPS starts straight with its own id.
    BitReader reader(rbspOf(unit.substr(1)));
    // An SPS opens with profile, constraint flags and level before its id.
    if (type == nal::kH264Sps)
        reader.skip(24);
    return reader.unsignedExpGolomb();
}

bool holdsH264Idr(std::string_view sample, int lengthSize)
{
    // Any IDR unit counts, wherever it sits in the sample; a malformed sample throws instead of
    // answering.
    for (std::string_view unit : lengthPrefixedUnits(sample, lengthSize))
        if (nalUnitType(VideoCodec::H264, unit) == nal::kH264Idr)
            return true;
    return false;
}

AvcConfig parseAvcConfig(std::string_view record)
{
    RecordReader reader(record);
    if (reader.number(1) != 1)
        throw BitstreamError("the avcC record has an unknown version");
    AvcConfig config;
    config.profile = static_cast<std::uint8_t>(reader.number(1));
    config.compatibility = static_cast<std::uint8_t>(reader.number(1));
    config.level = static_cast<std::uint8_t>(reader.number(1));
    // The low two bits hold the length size minus one, so 1, 2 or 4 bytes; 3 is refused.
    config.lengthSize = static_cast<int>(reader.number(1) & 3) + 1;
    if (config.lengthSize == 3)
        throw BitstreamError("the avcC record gives a three-byte length size");
    // The low five bits count the SPSs; the top bits are reserved.
    const std::uint32_t sequenceCount = reader.number(1) & 0x1f;
    for (std::uint32_t i = 0; i < sequenceCount; ++i)
        config.sequenceSets.push_back(reader.bytes(reader.number(2)));
    const std::uint32_t pictureCount = reader.number(1);
    for (std::uint32_t i = 0; i < pictureCount; ++i)
        config.pictureSets.push_back(reader.bytes(reader.number(2)));
    // Everything after the picture sets is kept whole.
    config.extension = reader.rest();
    return config;
}

std::string avcConfigBytes(const AvcConfig& config)
{
    if (config.sequenceSets.size() > 31 || config.pictureSets.size() > 255)
        throw BitstreamError("too many parameter sets for one avcC record");
    // Reserved bits are written set: lengthSize 4 gives 0xff, and one SPS gives 0xe1.
    std::string record{1, static_cast<char>(config.profile), static_cast<char>(config.compatibility),
        static_cast<char>(config.level), static_cast<char>(0xfc | (config.lengthSize - 1)),
        static_cast<char>(0xe0 | config.sequenceSets.size())};
    record += lengthPrefixedList(config.sequenceSets);
    record += static_cast<char>(config.pictureSets.size());
    record += lengthPrefixedList(config.pictureSets);
    return record + config.extension;
}

std::vector<std::string> HevcConfig::parameterSets() const
{
    std::vector<std::string> sets;
    for (const Array& array : arrays)
        if (array.type >= nal::kHevcVps && array.type <= nal::kHevcPps)
            sets.insert(sets.end(), array.units.begin(), array.units.end());
    return sets;
}

HevcConfig parseHevcConfig(std::string_view record)
{
    RecordReader reader(record);
    HevcConfig config;
    // The 22 bytes are kept whole; only the version in byte 0 and the length size in the low two
    // bits of byte 21 are read.
    config.fixed = reader.bytes(22);
    if (config.fixed[0] != 1)
        throw BitstreamError("the hvcC record has an unknown version");
    config.lengthSize = (config.fixed[21] & 3) + 1;
    if (config.lengthSize == 3)
        throw BitstreamError("the hvcC record gives a three-byte length size");
    const std::uint32_t arrayCount = reader.number(1);
    for (std::uint32_t i = 0; i < arrayCount; ++i) {
        const std::uint32_t head = reader.number(1);
        // Top bit: the array holds every unit of its type; low six bits: the NAL type.
        HevcConfig::Array array{(head & 0x80) != 0, static_cast<int>(head & 0x3f), {}};
        const std::uint32_t count = reader.number(2);
        for (std::uint32_t j = 0; j < count; ++j)
            array.units.push_back(reader.bytes(reader.number(2)));
        config.arrays.push_back(std::move(array));
    }
    return config;
}

std::string hevcConfigBytes(const HevcConfig& config)
{
    // config.lengthSize is not written: the length size goes back as it stands in fixed.
    std::string record = config.fixed;
    record += static_cast<char>(config.arrays.size());
    for (const HevcConfig::Array& array : config.arrays) {
        record += static_cast<char>((array.complete ? 0x80 : 0) | array.type);
        appendBigEndian(record, static_cast<std::uint32_t>(array.units.size()), 2);
        record += lengthPrefixedList(array.units);
    }
    return record;
}

} // namespace vantelo::media::smart
