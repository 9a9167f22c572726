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

std::vector<SubtitleLine> subtitleLinesFromJson(const Json& value, const std::string& where)
{
    return detail::listFromJson<SubtitleLine>(value, where, subtitleLineFromJson);
}

} // namespace vantelo::formats
