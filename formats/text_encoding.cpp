/*
 * Converts the bytes of a subtitle file to UTF-8. A UTF-32 or UTF-16 byte-order mark is tested
 * first and picks a decoder for that width and byte order, which assembles units with unitAt and
 * writes them with appendUtf8. Without a mark, bytes that isValidUtf8 accepts are kept unchanged,
 * and any other bytes are mapped one by one as Windows-1252. Broken units (a lone surrogate, a
 * value above 0x10FFFF, a partial unit at the end) become U+FFFD, so decoding never fails.
 */
#include "formats/text_encoding.h"

#include <array>
#include <optional>

#include "formats/unicode_text.h"

namespace vantelo::formats {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

enum class Order { Little, Big };

// Windows-1252 differs from Latin-1 only in 0x80–0x9F; its five holes keep their C1 code points.
constexpr std::array<char32_t, 32> kWindows1252High{0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Assembles width bytes starting at at into one unit, most significant first: Big reads them in
// order and Little from the last back, so bytes 41 00 read Little give 0x0041. The caller keeps at
// + width within bytes.
char32_t unitAt(std::string_view bytes, std::size_t at, std::size_t width, Order order)
{
    char32_t unit = 0;
    for (std::size_t i = 0; i < width; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[at + (order == Order::Big ? i : width - 1 - i)]);
        unit = (unit << 8) | byte;
    }
    return unit;
}

bool isHighSurrogate(char32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

std::string fromUtf16(std::string_view bytes, Order order)
{
    std::string out;
    out.reserve(bytes.size());
    std::size_t at = 0;
    for (; at + 2 <= bytes.size(); at += 2) {
        const char32_t unit = unitAt(bytes, at, 2, order);
        const bool pairFollows = at + 4 <= bytes.size() && isLowSurrogate(unitAt(bytes, at + 2, 2, order));
        if (isHighSurrogate(unit) && pairFollows) {
            // D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (unitAt(bytes, at + 2, 2, order) - 0xDC00));
            // Steps past the low surrogate, since the loop itself advances only one unit.
            at += 2;
        } else {
            // A surrogate that is not part of a pair, high or low, becomes U+FFFD.
            appendUtf8(out, isHighSurrogate(unit) || isLowSurrogate(unit) ? kReplacement : unit);
        }
    }
    // One odd byte left after the last whole unit becomes a single U+FFFD.
    if (at < bytes.size())
        appendUtf8(out, kReplacement);
    return out;
}

std::string fromUtf32(std::string_view bytes, Order order)
{
    std::string out;
    out.reserve(bytes.size() / 2);
    std::size_t at = 0;
    for (; at + 4 <= bytes.size(); at += 4) {
        const char32_t unit = unitAt(bytes, at, 4, order);
        const bool scalar = unit <= 0x10FFFF && !isHighSurrogate(unit) && !isLowSurrogate(unit);
        appendUtf8(out, scalar ? unit : kReplacement);
    }
    // One to three bytes left after the last whole unit become a single U+FFFD.
    if (at < bytes.size())
        appendUtf8(out, kReplacement);
    return out;
}

std::string fromWindows1252(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // ASCII is the same in both encodings, and 0xA0 to 0xFF equal their code points, so 0xE9
        // becomes U+00E9, written C3 A9.
        if (byte < 0x80)
            out.push_back(c);
        else
            appendUtf8(out, byte < 0xA0 ? kWindows1252High[byte - 0x80] : char32_t(byte));
    }
    return out;
}

/** The text of bytes that begin with a UTF-16 or UTF-32 byte-order mark; nothing without one. */
std::optional<std::string> decodedByMark(std::string_view bytes)
{
    // UTF-32 first: its little-endian mark begins with UTF-16's.
    if (bytes.starts_with(std::string_view("\xFF\xFE\0\0", 4)))
        return fromUtf32(bytes.substr(4), Order::Little);
    if (bytes.starts_with(std::string_view("\0\0\xFE\xFF", 4)))
        return fromUtf32(bytes.substr(4), Order::Big);
    if (bytes.starts_with("\xFF\xFE"))
        return fromUtf16(bytes.substr(2), Order::Little);
    if (bytes.starts_with("\xFE\xFF"))
        return fromUtf16(bytes.substr(2), Order::Big);
    return std::nullopt;
}

} // namespace

std::string decodeSubtitleBytes(std::string_view bytes)
{
    if (auto decoded = decodedByMark(bytes))
        return std::move(*decoded);
    // A UTF-8 byte-order mark is valid UTF-8 and so stays at the start of the returned text.
    return isValidUtf8(bytes) ? std::string(bytes) : fromWindows1252(bytes);
}

std::string decodeOwnedSubtitleBytes(std::string&& bytes)
{
    if (auto decoded = decodedByMark(bytes))
        return std::move(*decoded);
    // The common case, UTF-8 without a mark, keeps the caller's buffer instead of copying it.
    return isValidUtf8(bytes) ? std::move(bytes) : fromWindows1252(bytes);
}

} // namespace vantelo::formats
