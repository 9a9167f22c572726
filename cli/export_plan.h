#pragma once

#include <optional>
#include <string>
#include <vector>

#include "formats/project_file.h"

namespace vantelo::cli {

/** What `vantelo-cli export` was asked to do. */
struct ExportOptions {
    std::string project;
    std::optional<std::string> outFolder;
    std::optional<std::vector<std::string>> clipIds;
    bool subtitles = false;
    int jobs = 1;
    bool dryRun = false;
};

/** Reads the export command's arguments; throws UsageError for a mistake. */
ExportOptions exportOptionsFrom(const std::vector<std::string>& args);

/** One clip to cut: where it goes and FFmpeg's arguments, which write the partial name first. */
struct ClipCut {
    std::string clipId;
    std::string fileName;
    std::string output;
    std::string partialOutput;
    double start = 0;
    double end = 0;
    std::vector<std::string> arguments;
};

/**
 * The cuts of the chosen clips (all, in the project's order, or those of `clipIds` in theirs)
 * into `folder` (ending with a separator). Throws std::runtime_error for an id the project lacks
 * and AppError for a video path that is not absolute.
 */
std::vector<ClipCut> plannedCuts(const formats::ProjectDocument& project,
    const std::optional<std::vector<std::string>>& clipIds, const std::string& folder);

/** A command line a POSIX shell reads back as the same program and arguments. */
std::string shellCommandLine(const std::string& program, const std::vector<std::string>& arguments);

} // namespace vantelo::cli
