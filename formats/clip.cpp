/*
 * Builds clips from subtitle lines and converts them to and from JSON. Reading goes through the
 * detail member helpers, so a refusal names the member and the position given in where. The list
 * functions hand each element to the single-record functions through listToJson and listFromJson.
 */
#include "formats/clip.h"

#include "formats/json_fields.h"

namespace vantelo::formats {

Clip makeClip(std::string id, const std::vector<SubtitleLine>& lines, long long first, long long last)
{
    // at throws std::out_of_range for an index past the end; a negative index converts to a huge
    // size_t and is refused the same way.
    const SubtitleLine& firstLine = lines.at(static_cast<std::size_t>(first));
    const SubtitleLine& lastLine = lines.at(static_cast<std::size_t>(last));
    return {std::move(id), firstLine.text, first, last, firstLine.startSeconds, lastLine.endSeconds,
        (lastLine.endSeconds - firstLine.startSeconds) * 1000, std::nullopt};
}

Json toJson(const Clip& clip)
{
    return Json{{"id", clip.id}, {"text", clip.text}, {"startIndex", clip.startIndex}, {"endIndex", clip.endIndex},
        {"start", clip.start}, {"end", clip.end}, {"duration", clip.duration},
        {"title", clip.title ? Json(*clip.title) : Json()}};
}

Clip clipFromJson(const Json& value, const std::string& where)
{
    using namespace detail;
    // Braced initialisers are evaluated left to right, so the first wrong member in declaration
    // order is the one reported.
    Clip clip{textMember(value, "id", where), textMember(value, "text", where),
        integerMember(value, "startIndex", where), integerMember(value, "endIndex", where),
        numberMember(value, "start", where), numberMember(value, "end", where), numberMember(value, "duration", where),
        std::nullopt};
    const auto title = value.find("title");
    // A missing and a null title both leave the title unset; only a present, non-null title must
    // be a text.
    if (title != value.end() && !title->is_null()) {
        if (!title->is_string())
            throw std::invalid_argument(where + ".title is not a text");
        clip.title = title->get<std::string>();
    }
    return clip;
}

Json toJson(const std::vector<Clip>& clips)
{
    return detail::listToJson(clips);
}

std::vector<Clip> clipsFromJson(const Json& value, const std::string& where)
{
    return detail::listFromJson<Clip>(value, where, clipFromJson);
}

} // namespace vantelo::formats
