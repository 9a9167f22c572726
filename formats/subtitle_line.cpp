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
    return {textMember(value, "id", where), textMember(value, "startTime", where),
        numberMember(value, "startSeconds", where), textMember(value, "endTime", where),
        numberMember(value, "endSeconds", where), textMember(value, "text", where)};
}

Json toJson(const std::vector<SubtitleLine>& lines)
{
    return detail::listToJson(lines);
}

std::string subtitleLinesJsonText(const std::vector<SubtitleLine>& lines)
{
    std::string out;
    out.reserve(lines.size() * 128);
    out.push_back('[');
    for (const SubtitleLine& line : lines) {
        if (out.size() > 1)
            out.push_back(',');
        out += "{\"id\":";
        appendJsonString(out, line.id);
        out += ",\"startTime\":";
        appendJsonString(out, line.startTime);
        out += ",\"startSeconds\":";
        appendJsonNumber(out, line.startSeconds);
        out += ",\"endTime\":";
        appendJsonString(out, line.endTime);
        out += ",\"endSeconds\":";
        appendJsonNumber(out, line.endSeconds);
        out += ",\"text\":";
        appendJsonString(out, line.text);
        out.push_back('}');
    }
    out.push_back(']');
    return out;
}

std::vector<SubtitleLine> subtitleLinesFromJson(const Json& value, const std::string& where)
{
    return detail::listFromJson<SubtitleLine>(value, where, subtitleLineFromJson);
}

} // namespace vantelo::formats
