/*
 * Reads SubRip text into SubtitleLine records, writes records back as SubRip, and cuts or re-times
 * lines for single clips and joined videos. fromSrt strips carriage returns and hands the text to
 * entries, which tries a header at every line feed. headerAt matches a digit run just before the
 * feed and a time pair just after it. lineFrom then trims the parts and normalises their times
 * through correctFormat and timestampToSeconds. subtitlesWithin cuts lines to one stretch, and
 * subtitlesOfJoin reuses it per stretch and renumbers.
 */
#include "formats/srt_codec.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "formats/unicode_text.h"

namespace vantelo::formats {
namespace {

// begin is the first index digit and end is just past the finish time. All three views point into
// the scanned text, so a Header must not outlive it.
struct Header {
    std::size_t begin;
    std::size_t end;
    std::string_view index;
    std::string_view start;
    std::string_view finish;
};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

/** End of the longest run of at most `most` digits from `at`. */
std::size_t digitsEnd(std::string_view text, std::size_t at, std::size_t most)
{
    std::size_t end = at;
    while (end < text.size() && end - at < most && isDigit(text[end]))
        ++end;
    return end;
}

// Because digitsEnd stops at `most`, a longer run is not rejected here. The extra digit is left
// for the next check, so "100:" fails on the following ':' test.
std::optional<std::size_t> expectDigits(std::string_view text, std::size_t at, std::size_t least, std::size_t most)
{
    const std::size_t end = digitsEnd(text, at, most);
    return end - at >= least ? std::optional(end) : std::nullopt;
}

std::optional<std::size_t> expectChar(std::string_view text, std::optional<std::size_t> at, char c)
{
    // Takes an optional position so a failure anywhere in matchTime's chain passes through as
    // none.
    return at && *at < text.size() && text[*at] == c ? std::optional(*at + 1) : std::nullopt;
}

/** A time "h:mm:ss<sep>f" (1–2 hour digits, 1–3 fraction digits) starting at `at`; answers its end. */
std::optional<std::size_t> matchTime(std::string_view text, std::size_t at, char separator)
{
    auto end = expectChar(text, expectDigits(text, at, 1, 2), ':');
    if (end)
        end = expectChar(text, expectDigits(text, *end, 2, 2), ':');
    if (end)
        end = expectChar(text, expectDigits(text, *end, 2, 2), separator);
    // The fraction takes at most three digits and nothing after it is checked. A fourth digit
    // stays behind, which rejects a start time (no " --> " follows) but lets an end time's extra
    // digit begin the text.
    return end ? expectDigits(text, *end, 1, 3) : std::nullopt;
}

/** The header whose index line ends at the line feed `lineFeed`, not reaching back before `from`. */
std::optional<Header> headerAt(std::string_view text, std::size_t from, std::size_t lineFeed, char separator)
{
    // Walks back over the digits just before the feed. Stopping at `from` keeps a header from
    // reusing digits of the previous header's end time. A space before the feed ("2 \n") means no
    // index, so that header becomes text.
    std::size_t indexBegin = lineFeed;
    while (indexBegin > from && isDigit(text[indexBegin - 1]))
        --indexBegin;
    if (indexBegin == lineFeed)
        return std::nullopt;
    const auto startEnd = matchTime(text, lineFeed + 1, separator);
    // The arrow must be exactly " --> " with one space on each side.
    if (!startEnd || text.substr(*startEnd, 5) != " --> ")
        return std::nullopt;
    const auto finishEnd = matchTime(text, *startEnd + 5, separator);
    if (!finishEnd)
        return std::nullopt;
    return Header{indexBegin, *finishEnd, text.substr(indexBegin, lineFeed - indexBegin),
        text.substr(lineFeed + 1, *startEnd - lineFeed - 1), text.substr(*startEnd + 5, *finishEnd - *startEnd - 5)};
}

SubtitleLine lineFrom(std::string_view text, const Header& header, std::size_t textEnd)
{
    SubtitleLine line;
    line.id = jsTrim(header.index);
    line.startTime = correctFormat(jsTrim(header.start));
    line.startSeconds = timestampToSeconds(line.startTime);
    line.endTime = correctFormat(jsTrim(header.finish));
    line.endSeconds = timestampToSeconds(line.endTime);
    // The text runs from just past the end time to the next header, so anything after the end time
    // on the timing line, such as position hints, becomes its first line. jsTrim drops the
    // surrounding blank lines and white space.
    line.text = jsTrim(text.substr(header.end, textEnd - header.end));
    return line;
}

/** Every header holds one '>', which is rare elsewhere: a cheap bound on the number of entries. */
std::size_t arrowCount(std::string_view text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '>'));
}

/**
 * Every entry: headers searched left to right, the search resuming where the last header ended;
 * an entry's text runs to the next header. Lines are made as the headers are found.
 */
std::vector<SubtitleLine> entries(std::string_view text, char separator)
{
    std::vector<SubtitleLine> lines;
    // Only a reservation hint: a wrong count changes allocation, not the result.
    lines.reserve(arrowCount(text));
    std::optional<Header> previous;
    std::size_t from = 0;
    for (std::size_t lineFeed = text.find('\n'); lineFeed != std::string_view::npos;
         lineFeed = text.find('\n', lineFeed + 1)) {
        // Skips feeds that lie before the point the previous header ended, so headers never
        // overlap.
        if (lineFeed < from)
            continue;
        if (auto header = headerAt(text, from, lineFeed, separator)) {
            // A header closes the entry before it, whose text ends where this header's index
            // begins.
            if (previous)
                lines.push_back(lineFrom(text, *previous, header->begin));
            from = header->end;
            previous = header;
        }
    }
    if (previous)
        lines.push_back(lineFrom(text, *previous, text.size()));
    return lines;
}

std::string withoutCarriageReturns(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '\r')
            out.push_back(c);
    return out;
}

/** Splits at a JavaScript-like `split` of the text by the separator. */
std::vector<std::string_view> split(std::string_view text, char separator)
{
    // Like JavaScript's split, it always returns at least one part, an empty one for empty text,
    // so callers can read parts[0] without a check.
    std::vector<std::string_view> parts;
    std::size_t begin = 0;
    for (std::size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, begin)) {
        parts.push_back(text.substr(begin, at - begin));
        begin = at + 1;
    }
    parts.push_back(text.substr(begin));
    return parts;
}

long long leadingInteger(std::string_view digits)
{
    long long value = 0;
    for (char c : digits) {
        if (!isDigit(c))
            break;
        value = value * 10 + (c - '0');
    }
    return value;
}

/** "HH:MM:SS,mmm" exactly: the form nearly every file uses, which needs no correcting. */
bool isCanonicalTimestamp(std::string_view text)
{
    // Each '0' in the shape stands for any digit; every other character must match exactly.
    constexpr std::string_view kShape = "00:00:00,000";
    if (text.size() != kShape.size())
        return false;
    for (std::size_t i = 0; i < kShape.size(); ++i)
        if (kShape[i] == '0' ? !isDigit(text[i]) : text[i] != kShape[i])
            return false;
    return true;
}

int twoDigitsAt(std::string_view text, std::size_t at)
{
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

} // namespace

std::string fixed_str_digit(std::size_t width, std::string_view digits, bool padAtEnd)
{
    // Too-long strings keep their leading digits: ("789", width 2) gives "78". Too-short ones are
    // padded: ("25", 3, at end) gives "250" and ("7", 2, at front) gives "07".
    if (digits.size() >= width)
        return std::string(digits.substr(0, width));
    const std::string zeros(width - digits.size(), '0');
    return padAtEnd ? std::string(digits) + zeros : zeros + std::string(digits);
}

std::string correctFormat(std::string_view timestamp)
{
    if (isCanonicalTimestamp(timestamp))
        return std::string(timestamp);
    std::string text(timestamp);
    // Only the first dot becomes a comma. For "1:2:3.4" this gives clock "1:2:3" and fraction "4",
    // and the result is "01:02:03,400". Missing fields and an empty fraction come out as zeros.
    if (const auto dot = text.find('.'); dot != std::string::npos)
        text[dot] = ',';
    const auto parts = split(text, ',');
    const std::string_view clock = parts[0];
    const std::string_view fraction = parts.size() > 1 ? parts[1] : std::string_view();
    const auto fields = split(clock, ':');
    const auto field
        = [&](std::size_t i) { return fixed_str_digit(2, i < fields.size() ? fields[i] : std::string_view(), false); };
    return field(0) + ":" + field(1) + ":" + field(2) + "," + fixed_str_digit(3, fraction, true);
}

double timestampToSeconds(std::string_view timestamp)
{
    if (isCanonicalTimestamp(timestamp)) {
        // Integer milliseconds divided once by 1000 give the nearest double. "00:01:23,456" gives
        // 83456 / 1000 = 83.456, which equals the literal exactly.
        const long long milliseconds
            = ((twoDigitsAt(timestamp, 0) * 60LL + twoDigitsAt(timestamp, 3)) * 60 + twoDigitsAt(timestamp, 6)) * 1000
            + (timestamp[9] - '0') * 100 + twoDigitsAt(timestamp, 10);
        return static_cast<double>(milliseconds) / 1000;
    }
    const auto parts = split(timestamp, ',');
    const auto clock = split(parts[0], ':');
    const auto number = [](const std::vector<std::string_view>& list, std::size_t i) {
        return static_cast<double>(i < list.size() ? leadingInteger(list[i]) : 0);
    };
    // The fraction is taken as whole milliseconds, not scaled by its length, so ",5" counts as 5
    // ms. Times must be normalised first, as lineFrom does.
    const double f = parts.size() > 1 ? number(parts, 1) : 0;
    const double seconds = f * 0.001 + number(clock, 2) + 60 * number(clock, 1) + 3600 * number(clock, 0);
    return jsRound(seconds * 1000) / 1000;
}

std::vector<SubtitleLine> fromSrt(std::string_view source)
{
    // Carriage returns are dropped everywhere; text without them is read in place.
    std::string copy;
    std::string_view text = source;
    if (source.find('\r') != std::string_view::npos) {
        copy = withoutCarriageReturns(source);
        text = copy;
    }
    auto lines = entries(text, ',');
    // Dot-form headers are tried only when no comma header was found, so a file that mixes both
    // keeps only its comma entries.
    if (lines.empty())
        lines = entries(text, '.');
    return lines;
}

std::string toSrt(const std::vector<SubtitleLine>& lines)
{
    std::string out;
    for (const auto& line : lines) {
        out += line.id + "\r\n" + line.startTime + " --> " + line.endTime + "\r\n";
        for (char c : line.text) {
            if (c == '\n')
                out += "\r\n";
            else
                out.push_back(c);
        }
        out += "\r\n\r\n";
    }
    return out;
}

std::string srtTimestamp(double seconds)
{
    // Negative times clamp to 0, and the time is rounded to the millisecond: 3725.0004 gives
    // 3725000 ms, "01:02:05,000". Hours past 99 print with more digits.
    const long long total = std::llround(std::max(seconds, 0.0) * 1000);
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld,%03lld", total / 3600000, total / 60000 % 60,
        total / 1000 % 60, total % 1000);
    return text;
}

std::vector<SubtitleLine> subtitlesWithin(const std::vector<SubtitleLine>& lines, double start, double end)
{
    std::vector<SubtitleLine> within;
    for (const SubtitleLine& line : lines) {
        // Lines that only touch the stretch's edges are dropped. Example: a line from 1 to 3
        // inside a stretch from 2 to 6.5 becomes 0 to 1.
        if (line.endSeconds <= start || line.startSeconds >= end)
            continue;
        SubtitleLine cut = line;
        cut.id = std::to_string(within.size() + 1);
        cut.startSeconds = std::max(line.startSeconds, start) - start;
        cut.endSeconds = std::min(line.endSeconds, end) - start;
        cut.startTime = srtTimestamp(cut.startSeconds);
        cut.endTime = srtTimestamp(cut.endSeconds);
        within.push_back(std::move(cut));
    }
    return within;
}

std::vector<SubtitleLine> subtitlesOfJoin(
    const std::vector<SubtitleLine>& lines, const std::vector<JoinedStretch>& stretches)
{
    std::vector<SubtitleLine> joined;
    for (std::size_t i = 0; i < stretches.size(); ++i) {
        const JoinedStretch& stretch = stretches[i];
        // The clip's own length from where it was placed: its frames may start a little after its start time.
        double until = stretch.placedAt + (stretch.end - stretch.start);
        // Each clip's lines are cut off where the next stretch in the list is placed. Example: a
        // stretch placed at 2.52 and 3 s long would end at 5.52, but the next one starts at 5.5,
        // so a line from 3.52 to 5.52 ends at 5.5.
        if (i + 1 < stretches.size())
            until = std::min(until, stretches[i + 1].placedAt);
        for (SubtitleLine line : subtitlesWithin(lines, stretch.start, stretch.end)) {
            line.startSeconds += stretch.placedAt;
            line.endSeconds = std::min(line.endSeconds + stretch.placedAt, until);
            // A line that the cut-off leaves with no length is dropped.
            if (line.endSeconds <= line.startSeconds)
                continue;
            // Lines are numbered once across all stretches, in stretch order, not by time.
            line.id = std::to_string(joined.size() + 1);
            line.startTime = srtTimestamp(line.startSeconds);
            line.endTime = srtTimestamp(line.endSeconds);
            joined.push_back(std::move(line));
        }
    }
    return joined;
}

} // namespace vantelo::formats
