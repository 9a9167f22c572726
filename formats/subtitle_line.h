#pragma once

#include <string>
#include <vector>

#include "formats/json_text.h"

namespace vantelo::formats {

/** One subtitle entry; lines are addressed by their 0-based position in the list. */
struct SubtitleLine {
    std::string id;
    std::string startTime;
    double startSeconds = 0;
    std::string endTime;
    double endSeconds = 0;
    std::string text;

    bool operator==(const SubtitleLine&) const = default;
};

/** The six members in their order. */
Json toJson(const SubtitleLine& line);
/** Reads one line; `where` names it in the error (an AppError-style std::invalid_argument). */
SubtitleLine subtitleLineFromJson(const Json& value, const std::string& where);

Json toJson(const std::vector<SubtitleLine>& lines);
/** jsonText(toJson(lines)), written straight from the records without building the tree. */
std::string subtitleLinesJsonText(const std::vector<SubtitleLine>& lines);
/** Appends jsonText(toJson(line)); for writers that send a long list in pieces. */
void appendSubtitleLineJson(std::string& out, const SubtitleLine& line);
std::vector<SubtitleLine> subtitleLinesFromJson(const Json& value, const std::string& where);

} // namespace vantelo::formats
