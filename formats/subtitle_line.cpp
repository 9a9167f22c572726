/*
 * Converts SubtitleLine records to and from the JSON tree type, and writes them straight to JSON
 * text. The direct writer builds the same bytes jsonText would produce from the tree, member by
 * member in the same order, so the two can be swapped freely. Lists reuse the detail helpers for
 * the tree form and appendSubtitleLineJson for the text form.
 */
#include "formats/subtitle_line.h"

#include "formats/json_fields.h"

namespace vantelo::formats {

Json toJson(const SubtitleLine& line)
{
    return Json{{"id", line.id}, {"startTime", line.startTime}, {"startSeconds", line.startSeconds},
        {"endTime", line.endTime}, {"endSeconds", line.endSeconds}, {"text", line.text}};
}

SubtitleLine subtitleLineFromJson(const Json& value, const std::string& where)
{
    using namespace detail;
    // The braces list the members in the struct's order, so each value lands in its matching
    // field.
    return {textMember(value, "id", where), textMember(value, "startTime", where),
        numberMember(value, "startSeconds", where), textMember(value, "endTime", where),
        numberMember(value, "endSeconds", where), textMember(value, "text", where)};
}

Json toJson(const std::vector<SubtitleLine>& lines)
{
    return detail::listToJson(lines);
}

namespace {

/** `,"name":value` as jsonText writes a member; the caller writes the first one's opening. */
void appendMember(std::string& out, std::string_view name, std::string_view text)
{
    // Each member carries its leading comma, so appendSubtitleLineJson writes the first member
    // ("id") by hand after the opening brace.
    out.append(",\"").append(name).append("\":");
    appendJsonString(out, text);
}

void appendMember(std::string& out, std::string_view name, double number)
{
    out.append(",\"").append(name).append("\":");
    appendJsonNumber(out, number);
}

} // namespace

std::string subtitleLinesJsonText(const std::vector<SubtitleLine>& lines)
{
    std::string out;
    // A per-record size guess that only affects allocation.
    out.reserve(lines.size() * 128);
    out.push_back('[');
    for (const SubtitleLine& line : lines) {
        // A size above 1 means a record follows the '[', so every record but the first is preceded
        // by a comma.
        if (out.size() > 1)
            out.push_back(',');
        appendSubtitleLineJson(out, line);
    }
    out.push_back(']');
    return out;
}

void appendSubtitleLineJson(std::string& out, const SubtitleLine& line)
{
    out += "{\"id\":";
    appendJsonString(out, line.id);
    appendMember(out, "startTime", line.startTime);
    appendMember(out, "startSeconds", line.startSeconds);
    appendMember(out, "endTime", line.endTime);
    appendMember(out, "endSeconds", line.endSeconds);
    appendMember(out, "text", line.text);
    out.push_back('}');
}

std::vector<SubtitleLine> subtitleLinesFromJson(const Json& value, const std::string& where)
{
    return detail::listFromJson<SubtitleLine>(value, where, subtitleLineFromJson);
}

} // namespace vantelo::formats
