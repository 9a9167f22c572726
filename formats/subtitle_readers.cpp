/*
 * Reads WebVTT and ASS/SSA subtitles into the same SubtitleLine records the SubRip reader makes.
 * Each reader first collects Timed entries, and numbered then drops unusable ones and writes
 * SubRip-style times and ids. WebVTT text is cut into blank-line-separated blocks and parsed into
 * cues; automatic captions that repeat lines are reduced to each line once. ASS reads Dialogue
 * lines in the [Events] section, using column positions from the Format line. readSubtitles
 * dispatches by SubtitleFormat, and subtitleFormatOf maps a file extension to one.
 */
#include "formats/subtitle_readers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "formats/srt_codec.h"
#include "formats/unicode_text.h"

namespace vantelo::formats {
namespace {

// A line repeated within this many lines of its first showing is the rolling window, not new speech.
constexpr std::size_t kRollingWindow = 3;
// SubRip's hours have two digits.
constexpr double kLastSecond = 100.0 * 3600 - 0.001;

std::string lowerAscii(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

/** The text's lines, without their line ends (LF, CR LF or CR). */
std::vector<std::string_view> linesOf(std::string_view text)
{
    // A trailing line end yields a final empty line and empty text yields one empty line. This
    // lets cuesOf see the last block's end.
    std::vector<std::string_view> lines;
    std::size_t begin = 0;
    while (begin <= text.size()) {
        const std::size_t end = std::min(text.find_first_of("\r\n", begin), text.size());
        lines.push_back(text.substr(begin, end - begin));
        if (end == text.size())
            break;
        begin = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
    }
    return lines;
}

std::optional<long long> wholeNumber(std::string_view digits)
{
    long long value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Rejects empty input, trailing characters, overflow and negative values.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || value < 0)
        return std::nullopt;
    return value;
}

/**
 * "[[h:]m:]s[.fraction]" in seconds, with '.' or ',' before the fraction, which is read as a decimal
 * fraction (WebVTT's milliseconds, ASS's hundredths); none for anything else.
 */
std::optional<double> clockSeconds(std::string_view text)
{
    // Example: "01:02.5" gives 1 × 60 + 2 = 62 plus 5 / 10 = 0.5, so 62.5. More than three clock
    // fields, an empty field or a fraction longer than nine digits gives none.
    const std::size_t point = text.find_first_of(".,");
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? "" : text.substr(point + 1);
    double seconds = 0;
    std::size_t parts = 0;
    for (std::size_t begin = 0; begin <= whole.size(); ++parts) {
        const std::size_t colon = std::min(whole.find(':', begin), whole.size());
        const std::optional<long long> value = wholeNumber(whole.substr(begin, colon - begin));
        if (!value || parts == 3)
            return std::nullopt;
        seconds = seconds * 60 + static_cast<double>(*value);
        begin = colon + 1;
    }
    if (!fraction.empty()) {
        const std::optional<long long> digits = wholeNumber(fraction.substr(0, 9));
        if (!digits || fraction.size() > 9)
            return std::nullopt;
        // The fraction is scaled by its own length, so "5" and "500" both mean half a second.
        seconds += static_cast<double>(*digits) / std::pow(10.0, static_cast<double>(fraction.size()));
    }
    return std::isfinite(seconds) ? std::optional(seconds) : std::nullopt;
}

/** A line read from a file, before numbering. */
struct Timed {
    double start = 0;
    double end = 0;
    std::string text;
};

/** The texts' lines trimmed, blank ones dropped, joined by line feeds. */
std::string tidyText(std::string_view text)
{
    std::string tidy;
    for (std::string_view line : linesOf(text)) {
        const std::string trimmed = jsTrim(line);
        if (trimmed.empty())
            continue;
        if (!tidy.empty())
            tidy += '\n';
        tidy += trimmed;
    }
    return tidy;
}

/** Numbered lines with SubRip's times; empty texts, backward times and times SubRip cannot write are left out. */
std::vector<SubtitleLine> numbered(const std::vector<Timed>& timed)
{
    std::vector<SubtitleLine> lines;
    for (const Timed& entry : timed) {
        // An end equal to the start is kept. The start needs no upper check because it is at most
        // the end.
        if (entry.text.empty() || entry.end < entry.start || entry.end > kLastSecond)
            continue;
        SubtitleLine line;
        line.id = std::to_string(lines.size() + 1);
        line.startTime = srtTimestamp(entry.start);
        // Seconds are read back from the written time, so they agree with the text exactly as
        // fromSrt would give them.
        line.startSeconds = timestampToSeconds(line.startTime);
        line.endTime = srtTimestamp(entry.end);
        line.endSeconds = timestampToSeconds(line.endTime);
        line.text = entry.text;
        lines.push_back(std::move(line));
    }
    return lines;
}

// ---- WebVTT ----

struct Cue {
    double start = 0;
    double end = 0;
    std::vector<std::string> lines;
    /** The payload held timestamp tags: words typed in one by one. */
    bool typedIn = false;
};

/** A character reference's text, or none for one that is not known. */
std::optional<std::string> referenceText(std::string_view name)
{
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kNamed{{{"amp", "&"}, {"lt", "<"},
        {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", " "}, {"lrm", ""}, {"rlm", ""}}};
    for (const auto& [known, text] : kNamed)
        if (name == known)
            return std::string(text);
    if (name.size() < 2 || name[0] != '#')
        return std::nullopt;
    // Numeric references are decimal ("#38") or hexadecimal ("#x26"). Zero, values beyond the
    // Unicode range and surrogates are refused and stay literal.
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    std::uint32_t codePoint = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), codePoint, hex ? 16 : 10);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || codePoint == 0
        || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return std::nullopt;
    std::string text;
    appendUtf8(text, static_cast<char32_t>(codePoint));
    return text;
}

/** A payload line without its tags, its references read; notes whether it held timestamp tags. */
std::string cueText(std::string_view payload, bool& typedIn)
{
    std::string text;
    for (std::size_t at = 0; at < payload.size();) {
        if (payload[at] == '<') {
            const std::size_t close = payload.find('>', at);
            // An unclosed '<' drops the rest of the line.
            if (close == std::string_view::npos)
                break;
            const std::string_view tag = payload.substr(at + 1, close - at - 1);
            // A tag that starts with a digit and reads as a clock time marks the cue as typed in.
            typedIn = typedIn || (!tag.empty() && tag[0] >= '0' && tag[0] <= '9' && clockSeconds(tag));
            at = close + 1;
            continue;
        }
        if (payload[at] == '&') {
            const std::size_t semicolon = payload.find(';', at);
            // An '&' whose ';' is missing or more than ten characters on, or whose name is
            // unknown, is copied literally.
            const std::optional<std::string> reference = semicolon == std::string_view::npos || semicolon - at > 10
                ? std::nullopt
                : referenceText(payload.substr(at + 1, semicolon - at - 1));
            if (reference) {
                text += *reference;
                at = semicolon + 1;
                continue;
            }
        }
        text.push_back(payload[at++]);
    }
    return text;
}

bool opensBlock(std::string_view line, std::string_view keyword)
{
    // The keyword must end the line or be followed by a space or tab, so "NOTES" does not open a
    // note.
    return line.starts_with(keyword)
        && (line.size() == keyword.size() || line[keyword.size()] == ' ' || line[keyword.size()] == '\t');
}

/** "start --> end settings…": the two times, or none. */
std::optional<std::pair<double, double>> cueTiming(std::string_view line)
{
    const std::size_t arrow = line.find("-->");
    if (arrow == std::string_view::npos)
        return std::nullopt;
    const std::string start = jsTrim(line.substr(0, arrow));
    std::string_view rest = line.substr(arrow + 3);
    rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
    const std::optional<double> from = clockSeconds(start);
    // The end time is the first word after the arrow; cue settings after it are ignored.
    const std::optional<double> to = clockSeconds(rest.substr(0, rest.find_first_of(" \t")));
    if (!from || !to)
        return std::nullopt;
    return std::pair(*from, *to);
}

/** The cue a block holds, if it is one: an optional identifier, the timing line, the payload. */
std::optional<Cue> cueOf(const std::vector<std::string_view>& block)
{
    // cuesOf never passes an empty block, so block[0] exists. Header, note, style and region
    // blocks hold no cue.
    if (opensBlock(block[0], "NOTE") || opensBlock(block[0], "STYLE") || opensBlock(block[0], "REGION")
        || block[0].starts_with("WEBVTT") || block[0].starts_with("\xEF\xBB\xBFWEBVTT"))
        return std::nullopt;
    // The timing sits on the first line, or on the second when an identifier comes first.
    const std::size_t timingLine = block[0].find("-->") != std::string_view::npos ? 0 : 1;
    if (timingLine >= block.size())
        return std::nullopt;
    const auto timing = cueTiming(block[timingLine]);
    if (!timing)
        return std::nullopt;
    Cue cue{timing->first, timing->second, {}, false};
    for (std::size_t i = timingLine + 1; i < block.size(); ++i) {
        const std::string line = tidyText(cueText(block[i], cue.typedIn));
        if (!line.empty())
            cue.lines.push_back(line);
    }
    return cue;
}

std::vector<Cue> cuesOf(std::string_view text)
{
    std::vector<Cue> cues;
    std::vector<std::string_view> block;
    const auto endBlock = [&] {
        if (!block.empty())
            if (std::optional<Cue> cue = cueOf(block))
                cues.push_back(std::move(*cue));
        block.clear();
    };
    // Only an empty line ends a block: automatic captions hold lines of one space inside their cues.
    for (std::string_view line : linesOf(text)) {
        if (line.empty())
            endBlock();
        else
            block.push_back(line);
    }
    endBlock();
    return cues;
}

/**
 * Automatic captions: words typed in with timestamp tags, or most cues opening with the line the
 * cue before ended with.
 */
bool isRollingWindow(const std::vector<Cue>& cues)
{
    if (std::any_of(cues.begin(), cues.end(), [](const Cue& cue) { return cue.typedIn; }))
        return true;
    std::size_t carried = 0;
    for (std::size_t i = 1; i < cues.size(); ++i)
        if (!cues[i].lines.empty() && !cues[i - 1].lines.empty() && cues[i].lines.front() == cues[i - 1].lines.back())
            ++carried;
    // Example: 5 cues give 4 neighbouring pairs, and 2 carried pairs make 2 × 2 ≥ 4, a rolling
    // window. Requiring at least 2 means cues.size() is at least 3 by the time size() - 1 is
    // computed.
    return carried >= 2 && carried * 2 >= cues.size() - 1;
}

/** Each line of a rolling window once, timed by the cue that first showed it. */
std::vector<Timed> rollingLines(const std::vector<Cue>& cues)
{
    std::vector<Timed> lines;
    for (const Cue& cue : cues)
        for (const std::string& line : cue.lines) {
            // Only the last three kept lines are checked, so a line repeated later counts as new
            // speech.
            const std::size_t recent = std::min(lines.size(), kRollingWindow);
            const bool shown = std::any_of(lines.end() - static_cast<std::ptrdiff_t>(recent), lines.end(),
                [&](const Timed& t) { return t.text == line; });
            if (!shown)
                lines.push_back({cue.start, cue.end, line});
        }
    return lines;
}

std::vector<Timed> cueLines(const std::vector<Cue>& cues)
{
    std::vector<Timed> lines;
    for (const Cue& cue : cues) {
        std::string text;
        for (const std::string& line : cue.lines)
            text += (text.empty() ? "" : "\n") + line;
        lines.push_back({cue.start, cue.end, std::move(text)});
    }
    return lines;
}

// ---- ASS and SSA ----

/** Where the columns a Dialogue line needs stand, as the Format line lists them. */
struct EventColumns {
    // Without a Format line, Dialogue lines are read with start in column 1, end in column 2 and
    // text in column 9.
    std::size_t start = 1;
    std::size_t end = 2;
    /** The last column, which may hold commas. */
    std::size_t text = 9;
};

std::optional<EventColumns> columnsOf(std::string_view format)
{
    EventColumns columns;
    std::size_t index = 0;
    bool start = false;
    bool end = false;
    for (std::size_t begin = 0; begin <= format.size(); ++index) {
        const std::size_t comma = std::min(format.find(',', begin), format.size());
        const std::string name = lowerAscii(jsTrim(format.substr(begin, comma - begin)));
        if (name == "start")
            columns.start = index, start = true;
        else if (name == "end")
            columns.end = index, end = true;
        begin = comma + 1;
    }
    // The text column is the last one listed. Example: "Layer, Start, End, Style, Text" gives
    // start 1, end 2, text 4. Start and end must come before the text.
    columns.text = index - 1;
    if (!start || !end || columns.start >= columns.text || columns.end >= columns.text)
        return std::nullopt;
    return columns;
}

/** The text of a Dialogue line: override blocks dropped, and with them drawings ({\p1}…{\p0}). */
std::string dialogueText(std::string_view text)
{
    std::string plain;
    bool drawing = false;
    for (std::size_t at = 0; at < text.size();) {
        if (text[at] == '{') {
            // An unclosed '{' drops the rest of the line.
            const std::size_t close = std::min(text.find('}', at), text.size());
            const std::string_view block = text.substr(at, close - at);
            for (std::size_t p = block.find("\\p"); p != std::string_view::npos; p = block.find("\\p", p + 2))
                if (p + 2 < block.size() && block[p + 2] >= '0' && block[p + 2] <= '9')
                    drawing = block[p + 2] != '0';
            at = close + 1;
            continue;
        }
        if (text[at] == '\\' && at + 1 < text.size()
            && (text[at + 1] == 'N' || text[at + 1] == 'n' || text[at + 1] == 'h')) {
            if (!drawing)
                plain += text[at + 1] == 'h' ? ' ' : '\n';
            at += 2;
            continue;
        }
        if (!drawing)
            plain.push_back(text[at]);
        ++at;
    }
    return tidyText(plain);
}

std::optional<Timed> dialogueOf(std::string_view fields, const EventColumns& columns)
{
    std::vector<std::string_view> parts;
    // Cuts exactly columns.text comma-separated pieces, then takes the rest whole as the text, so
    // commas inside the text survive. Too few commas gives none.
    for (std::size_t begin = 0; parts.size() < columns.text;) {
        const std::size_t comma = fields.find(',', begin);
        if (comma == std::string_view::npos)
            return std::nullopt;
        parts.push_back(fields.substr(begin, comma - begin));
        begin = comma + 1;
        if (parts.size() == columns.text)
            parts.push_back(fields.substr(begin));
    }
    const std::optional<double> start = clockSeconds(jsTrim(parts[columns.start]));
    const std::optional<double> end = clockSeconds(jsTrim(parts[columns.end]));
    if (!start || !end)
        return std::nullopt;
    return Timed{*start, *end, dialogueText(parts[columns.text])};
}

} // namespace

std::optional<SubtitleFormat> subtitleFormatOf(std::string_view extension)
{
    const std::string lower = lowerAscii(extension);
    if (lower == "srt")
        return SubtitleFormat::SRT;
    if (lower == "vtt")
        return SubtitleFormat::WEBVTT;
    if (lower == "ass" || lower == "ssa")
        return SubtitleFormat::ASS;
    return std::nullopt;
}

std::vector<std::string> subtitleExtensions()
{
    return {"srt", "vtt", "ass", "ssa"};
}

std::vector<SubtitleLine> readSubtitles(SubtitleFormat format, std::string_view text)
{
    switch (format) {
    case SubtitleFormat::WEBVTT:
        return fromWebVtt(text);
    case SubtitleFormat::ASS:
        return fromAss(text);
    case SubtitleFormat::SRT:
        // SRT and any value not listed fall through to the SubRip reader.
        break;
    }
    return fromSrt(text);
}

std::vector<SubtitleLine> fromWebVtt(std::string_view text)
{
    const std::vector<Cue> cues = cuesOf(text);
    return numbered(isRollingWindow(cues) ? rollingLines(cues) : cueLines(cues));
}

std::vector<SubtitleLine> fromAss(std::string_view text)
{
    std::vector<Timed> events;
    bool inEvents = false;
    // Starts with the default columns so Dialogue lines work without a Format line. A Format line
    // that fails to parse sets none, and Dialogue lines are then skipped until a valid Format line
    // appears.
    std::optional<EventColumns> columns = EventColumns{};
    for (std::string_view line : linesOf(text)) {
        const std::string trimmed = jsTrim(line);
        if (trimmed.starts_with('[')) {
            // Every section header switches the state; only [Events], in any case, turns reading
            // on.
            inEvents = lowerAscii(trimmed) == "[events]";
            continue;
        }
        if (!inEvents)
            continue;
        const std::string lower = lowerAscii(trimmed.substr(0, trimmed.find(':')));
        const std::string_view value
            = std::string_view(trimmed).substr(std::min(trimmed.find(':') + 1, trimmed.size()));
        if (lower == "format")
            columns = columnsOf(value);
        else if (lower == "dialogue" && columns)
            if (std::optional<Timed> event = dialogueOf(value, *columns))
                events.push_back(std::move(*event));
    }
    // The stable sort orders events by start and keeps file order among equal starts, before
    // numbering.
    std::stable_sort(events.begin(), events.end(), [](const Timed& a, const Timed& b) { return a.start < b.start; });
    return numbered(events);
}

} // namespace vantelo::formats
