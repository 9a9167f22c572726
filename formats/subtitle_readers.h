#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/subtitle_line.h"

namespace vantelo::formats {

/** The subtitle files the editor reads; it writes SubRip only. */
enum class SubtitleFormat { SRT, WEBVTT, ASS };

/** The format an extension names ("srt", "vtt", "ass", "ssa", in any case), or none. */
std::optional<SubtitleFormat> subtitleFormatOf(std::string_view extension);

/** The extensions of every format read, for file dialogs. */
std::vector<std::string> subtitleExtensions();

/** A file's lines as its format reads them. */
std::vector<SubtitleLine> readSubtitles(SubtitleFormat format, std::string_view text);

/**
 * WebVTT cues as lines: identifiers, cue settings and NOTE, STYLE and REGION blocks are passed over;
 * tags (<c>, <v>, <b>, timestamps…) are dropped from the text and its character references read;
 * short timestamps without hours are taken. An automatic-caption file, whose cues repeat the line
 * before as a rolling window while the next is typed in with timestamp tags, gives each line once,
 * timed by the cue that brought it in. Lines are numbered from 1, times to the millisecond.
 */
std::vector<SubtitleLine> fromWebVtt(std::string_view text);

/**
 * The Dialogue events of an ASS or SSA script as lines, in order of their start: the columns as the
 * [Events] Format line names them, override tags and drawings dropped, \N and \n as line breaks.
 */
std::vector<SubtitleLine> fromAss(std::string_view text);

} // namespace vantelo::formats
