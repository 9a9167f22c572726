#pragma once

#include <optional>
#include <string>
#include <vector>

#include "formats/project_file.h"
#include "media/clip_cut.h"

namespace vantelo::cli {

/** What `vantelo-cli export` was asked to do. */
struct ExportOptions {
    std::string project;
    std::optional<std::string> outFolder;
    /** The one file the clips are joined into, instead of a file each. */
    std::optional<std::string> joinInto;
    std::optional<std::vector<std::string>> clipIds;
    bool subtitles = false;
    int jobs = 1;
    bool dryRun = false;
    media::CutMode mode = media::CutMode::SMART;
};

/** Reads the export command's arguments; throws UsageError for a mistake. */
ExportOptions exportOptionsFrom(const std::vector<std::string>& args);

/**
 * The cuts of the chosen clips (all, in the project's order, or those of `--clips` in theirs) into
 * `folder` (ending with a separator), named as one export names them. Throws std::runtime_error for
 * an id the project lacks and AppError for a video path that is not absolute.
 */
std::vector<media::BatchClip> plannedCuts(
    const formats::ProjectDocument& project, const std::string& folder, const ExportOptions& options);

/** The join of the chosen clips (as plannedCuts chooses them) into `options.joinInto`. */
media::ClipJoin plannedJoin(const formats::ProjectDocument& project, const ExportOptions& options);

/** A command line a POSIX shell reads back as the same program and arguments. */
std::string shellCommandLine(const std::string& program, const std::vector<std::string>& arguments);

} // namespace vantelo::cli
