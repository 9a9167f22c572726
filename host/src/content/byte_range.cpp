/*
 * Turns a Range request header into the place where the asset scheme starts serving a file.
 * singleRange parses exactly one byte range after a case-insensitive "bytes" unit, and rangeReply
 * places that range against the file size. Anything that does not parse as one range, and any
 * empty file, gets the default Whole reply. A last-bytes range becomes an absolute offset, and a
 * start at or past the end becomes Unsatisfiable; an end value is only checked for order.
 */
#include "content/byte_range.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

namespace vantelo::content {
namespace {

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// Accepts only a whole, non-negative decimal once trimmed. from_chars takes a leading minus, so
// the value < 0 test refuses "-3", and trailing text such as "5x" fails the end check.
std::optional<std::int64_t> number(std::string_view text)
{
    text = trimmed(text);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0)
        return std::nullopt;
    return value;
}

/** The one range set after "bytes=", as "first-", "first-last" or "-suffix"; nothing for several or a bad one. */
struct OneRange {
    std::optional<std::int64_t> first;
    std::optional<std::int64_t> last;
    std::optional<std::int64_t> suffix;
};

std::optional<OneRange> singleRange(std::string_view header)
{
    std::string_view text = trimmed(header);
    constexpr std::string_view kUnit = "bytes";
    // The strict greater-than leaves room for the '=' that must follow, and "BYTES" matches too,
    // since each given character is lowercased before it is compared.
    const bool unit = text.size() > kUnit.size()
        && std::equal(kUnit.begin(), kUnit.end(), text.begin(),
            [](char expected, char given) { return expected == std::tolower(static_cast<unsigned char>(given)); });
    if (!unit)
        return std::nullopt;
    text = trimmed(text.substr(kUnit.size()));
    // A comma would mean several ranges, which the engine answers with the whole file, so they are
    // refused here.
    if (text.empty() || text.front() != '=' || text.find(',') != std::string_view::npos)
        return std::nullopt;
    text = text.substr(1);
    const auto dash = text.find('-');
    if (dash == std::string_view::npos)
        return std::nullopt;
    const std::string_view before = trimmed(text.substr(0, dash));
    const std::string_view after = trimmed(text.substr(dash + 1));
    OneRange range;
    if (before.empty()) {
        range.suffix = number(after);
        // A zero-length suffix ("bytes=-0") asks for no bytes and is refused.
        return range.suffix && *range.suffix > 0 ? std::optional(range) : std::nullopt;
    }
    range.first = number(before);
    if (!after.empty())
        range.last = number(after);
    // An open end ("5-") is allowed; a closed end must not come before the start, so "5-3" is
    // refused.
    const bool valid = range.first && (after.empty() || (range.last && *range.last >= *range.first));
    return valid ? std::optional(range) : std::nullopt;
}

} // namespace

RangeReply rangeReply(std::string_view header, std::int64_t size)
{
    const std::optional<OneRange> range = singleRange(header);
    if (!range || size <= 0)
        return {};
    // Worked: "bytes=-500" on a 1000-byte file gives offset 500; "bytes=-5000" is clamped by min
    // to offset 0, which serves the whole file.
    if (range->suffix)
        return {RangeReply::Kind::FromOffset, size - std::min(size, *range->suffix)};
    // Only the start is compared with the size: on a 1000-byte file "bytes=1000-" is
    // Unsatisfiable, while "bytes=999-" starts at the last byte.
    if (*range->first >= size)
        return {RangeReply::Kind::Unsatisfiable, 0};
    return {RangeReply::Kind::FromOffset, *range->first};
}

} // namespace vantelo::content
