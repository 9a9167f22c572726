/*
 * Turns a ProjectMetadata and a ProjectDocument into one Json object, and reads the editable parts
 * back from such an object. Reading checks the top level and the two lists itself and leaves their
 * elements to the list readers. Each list reader gets its list's name to use in its messages.
 */
#include "formats/project_file.h"

#include <stdexcept>

namespace vantelo::formats {
namespace {

// The reference points into `document`, so it lives only as long as that value.
const Json& requiredList(const Json& document, const char* name)
{
    const auto found = document.find(name);
    if (found == document.end() || !found->is_array())
        throw std::invalid_argument(std::string("The project file has no ") + name + " list");
    return *found;
}

} // namespace

Json buildProjectDocument(const ProjectMetadata& metadata, const ProjectDocument& document)
{
    const Json os{{"type", metadata.os.type}, {"arch", metadata.os.arch}, {"version", metadata.os.version},
        {"platform", metadata.os.platform}};
    return Json{{"metadata", {{"appVersion", metadata.appVersion}, {"dateTime", metadata.dateTime}, {"os", os}}},
        {"inputVideoPath", document.inputVideoPath}, {"srtArray", toJson(document.srtArray)},
        {"clips", toJson(document.clips)}};
}

ProjectDocument readProjectDocument(const Json& document)
{
    if (!document.is_object())
        throw std::invalid_argument("The project file does not hold a project document");
    // Clips are checked before srtArray, so a document missing both is refused for its clips.
    const Json& clips = requiredList(document, "clips");
    const Json& lines = requiredList(document, "srtArray");
    const auto path = document.find("inputVideoPath");
    return {path != document.end() && path->is_string() ? path->get<std::string>() : std::string(),
        subtitleLinesFromJson(lines, "srtArray"), clipsFromJson(clips, "clips")};
}

} // namespace vantelo::formats
