/*
 * Builds file names and paths for exported clips and writes times as text. Clip names come from a
 * sanitised title or from the video name plus 1-based line numbers, and clipFileNames makes them
 * unique regardless of ASCII case. The path helpers treat "/" and "\\" alike through nameBeginOf;
 * partialPathOf inserts kPartialMark before the extension and isPartialName recognises that shape.
 * formatClock and durationText rely on numberText and jsRound for their digits.
 */
#include "formats/naming.h"

#include <array>
#include <cctype>
#include <cmath>
#include <set>

#include "formats/json_text.h"
#include "formats/unicode_text.h"

namespace vantelo::formats {
namespace {

/** Every UTF-16 code unit that is not an ASCII letter or digit becomes "_"; letters are lower-cased. */
std::string sanitised(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto decoded = decodeUtf8(text, at);
        at += decoded.length;
        const char32_t c = decoded.codePoint;
        // Only ASCII letters and digits survive; each other code point becomes one "_", or two
        // above U+FFFF, which UTF-16 holds as two units: "Été 1" becomes "_t__1".
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            out.push_back(static_cast<char>(c));
        else if (c >= 'A' && c <= 'Z')
            out.push_back(static_cast<char>(c - 'A' + 'a'));
        else
            out.append(c >= 0x10000 ? "__" : "_");
    }
    return out;
}

/** ASCII letters lower-cased: names that differ only so are one file on Windows and macOS. */
std::string lowerCase(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

/** The number padded with leading zeros to at least `width` characters. */
std::string padded(double value, std::size_t width)
{
    const std::string text = numberText(value);
    // "5" padded to width 2 is "05"; wider text is kept whole.
    return text.size() < width ? std::string(width - text.size(), '0') + text : text;
}

struct Unit {
    double size;
    const char* word;
};

// Sizes are milliseconds per unit, largest first, as durationText needs; the year is 365.25 days
// and the month a twelfth of it.
constexpr std::array<Unit, 7> kUnits{{
    {31557600000.0, "y"},
    {2629800000.0, "mo"},
    {604800000.0, "w"},
    {86400000.0, "d"},
    {3600000.0, "hr"},
    {60000.0, "min"},
    {1000.0, "sec"},
}};

/** Where the last path component begins; both "/" and "\\" separate. */
std::size_t nameBeginOf(std::string_view path)
{
    const auto separator = path.find_last_of("/\\");
    // "/v\\a.mp4" gives 3; a path with no separator gives 0.
    return separator == std::string_view::npos ? 0 : separator + 1;
}

} // namespace

PathParts splitPath(std::string_view path)
{
    const std::size_t nameBegin = nameBeginOf(path);
    const std::string_view name = path.substr(nameBegin);
    const auto dot = name.rfind('.');
    // With no dot the first part is empty and the whole name is the second: "/v/README" gives "",
    // "README", "/v/", while "/v/a.b.mp4" gives "a.b", "mp4", "/v/".
    if (dot == std::string_view::npos)
        return {"", std::string(name), std::string(path.substr(0, nameBegin))};
    return {
        std::string(name.substr(0, dot)), std::string(name.substr(dot + 1)), std::string(path.substr(0, nameBegin))};
}

std::string_view withoutExtension(std::string_view path)
{
    const std::size_t nameBegin = nameBeginOf(path);
    const auto dot = path.rfind('.');
    // A dot at or before nameBegin lies in a folder name or starts the name, so "/v.d/file" and
    // ".hidden" come back unchanged.
    return dot != std::string_view::npos && dot > nameBegin ? path.substr(0, dot) : path;
}

std::string partialPathOf(std::string_view path)
{
    const std::string_view stem = withoutExtension(path);
    // "/v/a.mp4" becomes "/v/a", kPartialMark, ".mp4"; a name with no extension gets the mark at
    // its end.
    return std::string(stem) + std::string(kPartialMark) + std::string(path.substr(stem.size()));
}

bool isPartialName(std::string_view name)
{
    const auto mark = name.rfind(kPartialMark);
    // A mark at position 0 leaves no name before it, so the name is not partial.
    if (mark == std::string_view::npos || mark == 0)
        return false;
    const std::string_view rest = name.substr(mark + kPartialMark.size());
    // After the last mark there may be nothing or one extension with no further dot, the two
    // shapes partialPathOf writes.
    return rest.empty() || (rest[0] == '.' && rest.find('.', 1) == std::string_view::npos);
}

std::string withoutTrailingSeparators(std::string folder)
{
    // The size check keeps a lone "/"; "C:\\v\\\\" becomes "C:\\v".
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    return folder;
}

std::string folderPrefix(std::string folder)
{
    // Only "/" is checked: "/v" becomes "/v/" and "/v/" is unchanged.
    if (!folder.ends_with('/'))
        folder.push_back('/');
    return folder;
}

bool isAbsolutePath(std::string_view path)
{
#ifdef _WIN32
    // A drive letter counts only with a separator after the colon, so "C:file" is not absolute.
    const bool drive = path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':'
        && (path[2] == '\\' || path[2] == '/');
    return drive || path.starts_with("\\\\") || path.starts_with("//");
#else
    return path.starts_with('/');
#endif
}

std::string clipFileName(std::string_view videoFile, std::string_view videoExtension, const Clip& clip)
{
    const std::string stem = clip.title && !clip.title->empty()
        ? sanitised(*clip.title)
        : sanitised(videoFile) + "_" + std::to_string(clip.startIndex + 1) + "_" + std::to_string(clip.endIndex + 1);
    return stem + "." + std::string(videoExtension);
}

std::vector<std::string> clipFileNames(
    std::string_view videoFile, std::string_view videoExtension, const std::vector<Clip>& clips)
{
    std::vector<std::string> names;
    std::set<std::string> taken;
    for (const Clip& clip : clips) {
        const std::string name = clipFileName(videoFile, videoExtension, clip);
        // clipFileName always puts a dot before the extension, so dot is never npos.
        const std::size_t dot = name.rfind('.');
        std::string unique = name;
        // Names are compared lower-cased because extensions are not sanitised; two clips titled
        // "Intro" give "intro.mp4" and "intro_2.mp4", the counter rising until a free name is
        // found.
        for (int copy = 2; taken.contains(lowerCase(unique)); ++copy)
            unique = name.substr(0, dot) + "_" + std::to_string(copy) + name.substr(dot);
        taken.insert(lowerCase(unique));
        names.push_back(std::move(unique));
    }
    return names;
}

std::string formatClock(double s)
{
    // Each field is floored from s separately: 3725.5 gives 1 hour, 125.5 s or 2 minutes, 5
    // seconds and 500 ms, written "01:02:05:500".
    const double hours = std::floor(s / 3600);
    const double minutes = std::floor(std::fmod(s, 3600) / 60);
    const double seconds = std::floor(std::fmod(s, 60));
    const double milliseconds = std::floor(std::fmod(s, 1) * 1000);
    return padded(hours, 2) + ":" + padded(minutes, 2) + ":" + padded(seconds, 2) + ":" + padded(milliseconds, 3);
}

std::string durationText(double milliseconds)
{
    std::array<double, kUnits.size()> counts{};
    // The sign is dropped, so a negative duration reads like its magnitude.
    double remaining = std::fabs(milliseconds);
    const std::size_t last = kUnits.size() - 1;
    // Larger units take whole counts and pass on the remainder; seconds keep their fraction for
    // the rounding below.
    for (std::size_t i = 0; i < last; ++i) {
        counts[i] = std::floor(remaining / kUnits[i].size);
        remaining -= counts[i] * kUnits[i].size;
    }
    counts[last] = remaining / 1000;

    // Round the smallest non-zero unit, carrying into larger units while a whole one is reached.
    for (std::size_t i = last + 1; i-- > 0;) {
        // Zero units are skipped, so rounding starts at the smallest unit in use.
        if (counts[i] == 0)
            continue;
        counts[i] = jsRound(counts[i]);
        if (i == 0)
            break;
        // 59999.6 ms gives 0 min and 59.9996 sec; that rounds to 60, which carries 1 into minutes
        // and clears seconds, so the text is "1 min".
        const double carry = std::floor(counts[i] * kUnits[i].size / kUnits[i - 1].size);
        // Larger units are already whole, so once nothing carries no larger count can change.
        if (carry < 1)
            break;
        counts[i - 1] += carry;
        counts[i] = 0;
    }

    std::string text;
    for (std::size_t i = 0; i < kUnits.size(); ++i) {
        if (counts[i] == 0)
            continue;
        // Zero units are left out: 90061000 ms gives "1 d 1 hr 1 min 1 sec".
        text += (text.empty() ? "" : " ") + numberText(counts[i]) + " " + kUnits[i].word;
    }
    // Zero, or anything that rounds to nothing such as 0.4 ms, prints as "0 sec".
    return text.empty() ? "0 sec" : text;
}

} // namespace vantelo::formats
