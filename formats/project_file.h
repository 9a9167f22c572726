#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/clip.h"
#include "formats/json_text.h"
#include "formats/subtitle_line.h"

namespace vantelo::formats {

/** Facts about the operating system, as the host reports them. */
struct OsInfo {
    std::string type;
    std::string arch;
    std::string version;
    std::string platform;
};

/** Facts about the writer of a project file; written on every save, never read back. */
struct ProjectMetadata {
    std::string appVersion;
    std::int64_t dateTime = 0;
    OsInfo os;
};

/** What a project file keeps of the editor's work. */
struct ProjectDocument {
    std::string inputVideoPath;
    std::vector<SubtitleLine> srtArray;
    std::vector<Clip> clips;
};

/** The document members in their order: metadata, inputVideoPath, srtArray, clips. */
Json buildProjectDocument(const ProjectMetadata& metadata, const ProjectDocument& document);

/**
 * Reads `clips`, `srtArray` and `inputVideoPath`, ignoring every other member. Throws
 * std::invalid_argument when `clips` or `srtArray` is missing or malformed; a missing or
 * non-text `inputVideoPath` reads as empty.
 */
ProjectDocument readProjectDocument(const Json& document);

} // namespace vantelo::formats
