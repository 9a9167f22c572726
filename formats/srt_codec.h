#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formats/subtitle_line.h"

namespace vantelo::formats {

/**
 * Parses SubRip text leniently; never fails. Entries are found by their headers (index line,
 * "start --> end") anywhere in the text, comma form first and the dot form only when no comma
 * header exists; the stretch before the first header is dropped.
 */
std::vector<SubtitleLine> fromSrt(std::string_view text);

/** SubRip text with CR LF line ends and a blank line after every entry. */
std::string toSrt(const std::vector<SubtitleLine>& lines);

/** "1:2:3.4" → "01:02:03,400": the fraction is read as a decimal fraction of a second. */
std::string correctFormat(std::string_view timestamp);

/** Fits a digit string to `width`: longer ones keep their first digits, shorter ones get zeros. */
std::string fixed_str_digit(std::size_t width, std::string_view digits, bool padAtEnd = true);

/** Seconds of a normalised time, rounded half up to the millisecond. */
double timestampToSeconds(std::string_view timestamp);

/** SubRip's "HH:MM:SS,mmm" for a time in seconds, rounded to the millisecond (negative times give 0). */
std::string srtTimestamp(double seconds);

/**
 * The lines a stretch of video shows, for a clip's own subtitles: lines that overlap it, cut to its
 * edges and re-timed to start at 0, numbered from 1, texts unchanged.
 */
std::vector<SubtitleLine> subtitlesWithin(const std::vector<SubtitleLine>& lines, double start, double end);

/** A clip of a joined video: the stretch of the source it shows, and where it starts in the joined video. */
struct JoinedStretch {
    double start = 0;
    double end = 0;
    double placedAt = 0;
};

/**
 * The lines a joined video shows: each clip's lines as subtitlesWithin cuts them, moved to where the
 * clip starts and ended where the next clip starts, numbered from 1 throughout.
 */
std::vector<SubtitleLine> subtitlesOfJoin(
    const std::vector<SubtitleLine>& lines, const std::vector<JoinedStretch>& stretches);

} // namespace vantelo::formats
