/*
 * Writes ordered JSON values as text in JavaScript's layout and reads outside JSON under depth and
 * width limits. appendValue walks the tree recursively, sending strings to appendString and
 * numbers to appendNumber, which keeps exact integers in the library's form and sends other
 * numbers through numberText. numberText tries millisecondsText, a fast path for whole
 * thousandths, before building the general layout from shortestDigits. jsonText and
 * jsonTextIndented differ only in the indent passed down.
 */
#include "formats/json_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "formats/unicode_text.h"

namespace vantelo::formats {
namespace {

/** Shortest round-trip digits of |value| and the decimal exponent n with value = 0.d1d2… × 10^n. */
std::pair<std::string, int> shortestDigits(double value)
{
    char buffer[64];
    // to_chars in scientific format with no precision gives the shortest digits that read back as
    // the same value: 12.5 gives "1.25e+01".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const auto e = text.find('e');
    std::string digits;
    for (char c : text.substr(0, e))
        if (c != '.')
            digits.push_back(c);
    // Trailing zeros are dropped but one digit always remains.
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    int exponent = 0;
    // from_chars does not accept a leading '+', so it is skipped; a '-' is parsed with the number.
    // For "1.25e+01" the exponent is 1 and n is 2, since 12.5 = 0.125 × 10^2.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);
    return {digits, exponent + 1};
}

void appendNumber(std::string& out, const Json& value)
{
    constexpr double kLargestExactInteger = 9007199254740992.0;
    // Signed and unsigned integers below 2^53 keep the library's digits; larger ones go through
    // double, so 9007199254740993 is written 9007199254740992.
    if (value.is_number_integer() && std::fabs(value.get<double>()) < kLargestExactInteger)
        out += value.dump();
    else {
        // JSON has no form for NaN or the infinities; JavaScript writes null.
        appendJsonNumber(out, value.get<double>());
    }
}

/** ASCII that a JSON string holds as it is: printable, and neither a quote nor a backslash. */
bool isPlainAscii(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    // 0x7f counts as plain and is written raw; bytes from 0x80 up start UTF-8 sequences and are
    // decoded below.
    return byte >= 0x20 && byte < 0x80 && c != '"' && c != '\\';
}

void appendString(std::string& out, std::string_view text)
{
    out.push_back('"');
    for (std::size_t at = 0; at < text.size();) {
        // Runs of plain ASCII go over whole; only the rest is decoded.
        std::size_t plain = at;
        while (plain < text.size() && isPlainAscii(text[plain]))
            ++plain;
        out.append(text.data() + at, plain - at);
        at = plain;
        if (at == text.size())
            break;
        // The tests show malformed UTF-8 decoding to U+FFFD, which appendUtf8 then writes like any
        // other code point.
        const auto decoded = decodeUtf8(text, at);
        at += decoded.length;
        const char32_t c = decoded.codePoint;
        switch (c) {
        // Quote and backslash reach this switch only because isPlainAscii excludes them.
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
                out += escape;
            } else {
                // Every other code point, U+2028 and emoji included, is written as UTF-8 rather
                // than escaped.
                appendUtf8(out, c);
            }
        }
    }
    out.push_back('"');
}

void appendValue(std::string& out, const Json& value, int indent, int depth)
{
    // With indent 0 the lambda writes nothing, which is how jsonText gets compact output from the
    // same walk.
    const auto newline = [&](int level) {
        if (indent > 0) {
            out.push_back('\n');
            out.append(static_cast<std::size_t>(indent * level), ' ');
        }
    };
    switch (value.type()) {
    case Json::value_t::object: {
        // Empty containers stay "{}" even when indented, as JSON.stringify writes them.
        if (value.empty()) {
            out += "{}";
            return;
        }
        out.push_back('{');
        bool first = true;
        // ordered_json iterates members in insertion order, so the text keeps the order the value
        // was built or parsed in.
        for (const auto& [key, member] : value.items()) {
            if (!first)
                out.push_back(',');
            first = false;
            newline(depth + 1);
            appendString(out, key);
            out += indent > 0 ? ": " : ":";
            appendValue(out, member, indent, depth + 1);
        }
        // The closing brace sits at the parent's level, one indent less than the members.
        newline(depth);
        out.push_back('}');
        return;
    }
    case Json::value_t::array: {
        if (value.empty()) {
            out += "[]";
            return;
        }
        out.push_back('[');
        bool first = true;
        for (const auto& element : value) {
            if (!first)
                out.push_back(',');
            first = false;
            newline(depth + 1);
            appendValue(out, element, indent, depth + 1);
        }
        newline(depth);
        out.push_back(']');
        return;
    }
    case Json::value_t::string:
        appendString(out, value.get_ref<const std::string&>());
        return;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        appendNumber(out, value);
        return;
    case Json::value_t::boolean:
        out += value.get<bool>() ? "true" : "false";
        return;
    // Null and every remaining value type write null.
    default:
        out += "null";
    }
}

/**
 * The text of a value that is a whole number of milliseconds, as every subtitle time is: written
 * from its integer, which gives the same digits as the shortest round-trip form. Nothing otherwise.
 */
std::optional<std::string> millisecondsText(double value)
{
    constexpr double kLargest = 1e12;
    // The upper bound keeps value × 1000 below 2^53, where every integer is exact in a double;
    // zero and tiny values go on to the general path.
    if (!(std::fabs(value) >= 0.001 && std::fabs(value) < kLargest))
        return std::nullopt;
    const long long thousandths = std::llround(value * 1000);
    // Only a value whose nearest thousandth converts back to the same double takes this path:
    // 12.345 gives 12345, and 12345 / 1000 == 12.345, while 2145.0000000000014 fails and goes on.
    if (static_cast<double>(thousandths) / 1000 != value)
        return std::nullopt;
    const long long magnitude = thousandths < 0 ? -thousandths : thousandths;
    std::string text = thousandths < 0 ? "-" : "";
    text += std::to_string(magnitude / 1000);
    if (long long fraction = magnitude % 1000; fraction != 0) {
        // The three fraction digits keep leading zeros and lose trailing ones: 10.2 gives fraction
        // 200, written "10.2"; 0.05 gives 50, digits "050", written "0.05".
        char digits[4] = {static_cast<char>('0' + fraction / 100), static_cast<char>('0' + fraction / 10 % 10),
            static_cast<char>('0' + fraction % 10), 0};
        std::size_t length = 3;
        while (digits[length - 1] == '0')
            --length;
        text.push_back('.');
        text.append(digits, length);
    }
    return text;
}

} // namespace

std::string numberText(double value)
{
    if (auto fast = millisecondsText(value))
        return std::move(*fast);
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0)
        return "0";
    const auto [digits, n] = shortestDigits(value);
    // k is the digit count; the branches append zeros to an integer, put the point inside the
    // digits, pad after "0.", or use exponent form. 1e20 has k 1 and n 21, so twenty zeros follow;
    // 1e21 has n 22 and takes exponent form.
    const int k = static_cast<int>(digits.size());
    std::string text = value < 0 ? "-" : "";
    if (k <= n && n <= 21) {
        text += digits + std::string(static_cast<std::size_t>(n - k), '0');
    } else if (0 < n && n <= 21) {
        text += digits.substr(0, static_cast<std::size_t>(n)) + "." + digits.substr(static_cast<std::size_t>(n));
    } else if (-6 < n && n <= 0) {
        // 0.000001 has digits "1" and n -5, giving "0." and five zeros; 1e-7 has n -6 and falls
        // through to exponent form.
        text += "0." + std::string(static_cast<std::size_t>(-n), '0') + digits;
    } else {
        text += digits.substr(0, 1);
        if (k > 1)
            text += "." + digits.substr(1);
        // The written exponent is n - 1, the power of ten for d1.d2…: 1.5e21 has n 22 and writes
        // "e+21".
        text += (n - 1 >= 0 ? "e+" : "e-") + std::to_string(std::abs(n - 1));
    }
    return text;
}

double jsRound(double value)
{
    const double floor = std::floor(value);
    // Subtracting the floor, rather than adding 0.5, keeps 0.49999999999999994 at 0, since adding
    // 0.5 to it rounds to 1.0 in double; -1.5 has floor -2 and difference 0.5, giving -1.
    return value - floor >= 0.5 ? floor + 1 : floor;
}

void appendJsonString(std::string& out, std::string_view text)
{
    appendString(out, text);
}

void appendJsonNumber(std::string& out, double value)
{
    // numberText writes NaN and the infinities as words; JSON text gets null for them instead.
    out += std::isfinite(value) ? numberText(value) : "null";
}

std::string jsonText(const Json& value)
{
    std::string out;
    appendValue(out, value, 0, 0);
    return out;
}

Json parseOutsideJson(std::string_view text)
{
    std::vector<std::size_t> members;
    const Json::parser_callback_t withinLimits = [&members](int depth, Json::parse_event_t event, Json&) {
        using Event = Json::parse_event_t;
        // The callback's depth counts the containers around the one being opened, so the 512th
        // nested level opens at depth 511 and is accepted while the 513th is refused.
        if ((event == Event::object_start || event == Event::array_start) && depth >= kMaxJsonDepth)
            throw std::invalid_argument(
                "The JSON nests deeper than " + std::to_string(kMaxJsonDepth) + " levels, more than any file of ours");
        // members holds one key counter per open object, innermost last; arrays add none, since
        // every key belongs to the innermost open object.
        if (event == Event::object_start)
            members.push_back(0);
        else if (event == Event::object_end)
            members.pop_back();
        else if (event == Event::key && ++members.back() > kMaxJsonMembers)
            throw std::invalid_argument("A JSON object holds more than " + std::to_string(kMaxJsonMembers)
                + " members, more than any file of ours");
        return true;
    };
    // With allow_exceptions false, a syntax error yields a discarded value instead of throwing,
    // while the callback's own exceptions still reach the caller.
    return Json::parse(text, withinLimits, false);
}

std::string jsonTextIndented(const Json& value, int indent)
{
    std::string out;
    appendValue(out, value, indent, 0);
    return out;
}

} // namespace vantelo::formats
