/*
 * UTF-8 helpers. decodeUtf8 reads one code point at a position and reports how many bytes it used,
 * giving U+FFFD and a length that lets the caller step past malformed bytes; appendUtf8 writes a
 * code point back. isValidUtf8 and toValidUtf8 walk text with decodeUtf8, the latter replacing
 * each malformed sequence with one U+FFFD. isJsWhiteSpace tests a fixed set of white-space and
 * line-break code points, and jsTrim strips them from both ends.
 */
#include "formats/unicode_text.h"

namespace vantelo::formats {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

} // namespace

// Expects at < text.size(). A lone continuation byte or a lead of C0, C1 or F5 to FF yields U+FFFD
// with length 1.
DecodedCodePoint decodeUtf8(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return {lead, 1};

    std::size_t needed = 0;
    char32_t codePoint = 0;
    unsigned char lower = 0x80, upper = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        needed = 1;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        needed = 2;
        codePoint = lead & 0x0F;
        // E0 with a first continuation below A0 would be an overlong form of a shorter sequence.
        if (lead == 0xE0)
            lower = 0xA0;
        // ED with A0 or more would encode a surrogate, D800 to DFFF.
        if (lead == 0xED)
            upper = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        needed = 3;
        codePoint = lead & 0x07;
        if (lead == 0xF0)
            lower = 0x90;
        // F4 with 90 or more would go past 0x10FFFF.
        if (lead == 0xF4)
            upper = 0x8F;
    } else {
        return {kReplacement, 1};
    }
    // The first continuation byte has a narrower range for some leads (no overlongs, no surrogates).
    for (std::size_t i = 1; i <= needed; ++i) {
        if (at + i >= text.size())
            return {kReplacement, i};
        const unsigned char next = byte(i);
        const bool inRange = i == 1 ? (next >= lower && next <= upper) : isContinuation(next);
        if (!inRange)
            return {kReplacement, i};
        // For C3 A9: the lead gives 3, and (3 << 6) | 0x29 = 0xE9.
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    return {codePoint, needed + 1};
}

// Picks one to four bytes by range and checks nothing else, so the caller passes a Unicode scalar
// value.
void appendUtf8(std::string& out, char32_t codePoint)
{
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

bool isValidUtf8(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        // ASCII, most of any text here, is valid byte by byte and needs no decoding.
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            ++at;
            continue;
        }
        const auto decoded = decodeUtf8(text, at);
        // A correctly encoded U+FFFD also decodes as U+FFFD, so its bytes tell it apart from an
        // error.
        if (decoded.codePoint == kReplacement && !text.substr(at).starts_with("\xEF\xBF\xBD"))
            return false;
        at += decoded.length;
    }
    return true;
}

std::string toValidUtf8(std::string_view text)
{
    // Valid text is copied as it is, without being re-encoded.
    if (isValidUtf8(text))
        return std::string(text);
    std::string out;
    out.reserve(text.size() + 8);
    // Each malformed sequence becomes one U+FFFD: "a\xFFb" gives a, U+FFFD, b.
    for (std::size_t at = 0; at < text.size();) {
        const auto decoded = decodeUtf8(text, at);
        appendUtf8(out, decoded.codePoint);
        at += decoded.length;
    }
    return out;
}

bool isJsWhiteSpace(char32_t c)
{
    switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

namespace {

bool isAsciiWhiteSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

} // namespace

// The ASCII white-space test covers exactly the ASCII members of isJsWhiteSpace, so the fast path
// returns what the decoding path would.
std::string jsTrim(std::string_view text)
{
    // Plain ASCII at both ends, the usual case, needs no decoding.
    std::size_t first = 0;
    while (first < text.size() && isAsciiWhiteSpace(text[first]))
        ++first;
    std::size_t last = text.size();
    while (last > first && isAsciiWhiteSpace(text[last - 1]))
        --last;
    const auto isAscii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
    // If both ASCII-trimmed ends are ASCII, no multibyte white space can lie at an edge; first ==
    // last means the text was all white space.
    if (first == last || (isAscii(text[first]) && isAscii(text[last - 1])))
        return std::string(text.substr(first, last - first));
    std::size_t begin = 0;
    while (begin < text.size()) {
        const auto decoded = decodeUtf8(text, begin);
        if (!isJsWhiteSpace(decoded.codePoint))
            break;
        begin += decoded.length;
    }
    // Scan forward to find where the trailing white space starts; UTF-8 cannot be decoded backwards safely.
    std::size_t end = begin;
    // end follows the end of the last code point that is not white space; malformed bytes decode
    // as U+FFFD, which counts as text and is kept.
    for (std::size_t at = begin; at < text.size();) {
        const auto decoded = decodeUtf8(text, at);
        at += decoded.length;
        if (!isJsWhiteSpace(decoded.codePoint))
            end = at;
    }
    return std::string(text.substr(begin, end - begin));
}

} // namespace vantelo::formats
