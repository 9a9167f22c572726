#pragma once

#include <optional>
#include <string>
#include <vector>

#include "formats/json_text.h"
#include "formats/subtitle_line.h"

namespace vantelo::formats {

/** A run of at least two consecutive subtitle lines, chosen for cutting out of the video. */
struct Clip {
    std::string id;
    std::string text;
    long long startIndex = 0;
    long long endIndex = 0;
    double start = 0;
    double end = 0;
    /** Milliseconds, (end - start) × 1000 unrounded: 10.2 s to 12.345 s is 2145.0000000000014. */
    double duration = 0;
    std::optional<std::string> title;

    bool operator==(const Clip&) const = default;
};

/** The clip of lines first..last, made at the given id. */
Clip makeClip(std::string id, const std::vector<SubtitleLine>& lines, long long first, long long last);

/** The eight members in their order; an unset title is null. */
Json toJson(const Clip& clip);
Clip clipFromJson(const Json& value, const std::string& where);

Json toJson(const std::vector<Clip>& clips);
std::vector<Clip> clipsFromJson(const Json& value, const std::string& where);

} // namespace vantelo::formats
