#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formats/clip.h"

namespace vantelo::formats {

/** A path split into its folder (with trailing separator), base name and last extension. */
struct PathParts {
    std::string file;
    std::string extension;
    std::string path;

    bool operator==(const PathParts&) const = default;
};

/** Both "/" and "\" separate; a name without a dot is all extension: "clip" → {"", "clip", ""}. */
PathParts splitPath(std::string_view path);

/** `path` without its last extension; a name whose only dot leads it (".conf") has none. */
std::string_view withoutExtension(std::string_view path);

constexpr std::string_view kPartialMark = ".part";

/**
 * Where a tool writes a file until it has finished: ".part" goes before the extension, so the name
 * is never taken for the finished file and the tool still sees the format it writes.
 */
std::string partialPathOf(std::string_view path);

/** A file name that partialPathOf made; what a crash or kill left unfinished. */
bool isPartialName(std::string_view name);

/** The folder without the separators at its end, which some file systems refuse in a folder to make; "/" stays. */
std::string withoutTrailingSeparators(std::string folder);

/** The folder with a "/" at its end, ready for a file name to be appended. */
std::string folderPrefix(std::string folder);

/** Whether `path` is absolute on this system: "/…" on POSIX; "X:\…", "X:/…" or "\\…" on Windows. */
bool isAbsolutePath(std::string_view path);

/** The clip's output file: its sanitised title, or the video's base name with the line numbers. */
std::string clipFileName(std::string_view videoFile, std::string_view videoExtension, const Clip& clip);

/**
 * The output files of clips written in one export, in their order: a name met again, in any letter
 * case, gets "_2", "_3"… before its extension, so that no clip replaces another.
 */
std::vector<std::string> clipFileNames(
    std::string_view videoFile, std::string_view videoExtension, const std::vector<Clip>& clips);

/** Seconds as HH:MM:SS:mmm, milliseconds truncated: 1.005 gives 00:00:01:004. */
std::string formatClock(double seconds);

/** Milliseconds as short English units, rounded at the smallest one: 59,600 gives "1 min". */
std::string durationText(double milliseconds);

} // namespace vantelo::formats
