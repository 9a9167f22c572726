#include "cli/export_plan.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "cli/usage_error.h"
#include "formats/naming.h"
#include "media/media_tool.h"
#include "services/partial_files.h"

namespace vantelo::cli {
namespace {

std::vector<std::string> splitIds(const std::string& list)
{
    std::vector<std::string> ids;
    std::size_t begin = 0;
    while (begin <= list.size()) {
        const std::size_t comma = std::min(list.find(',', begin), list.size());
        if (comma == begin)
            throw UsageError("--clips needs ids separated by commas, such as 1,4,7");
        ids.push_back(list.substr(begin, comma - begin));
        begin = comma + 1;
    }
    return ids;
}

int jobCount(const std::string& text)
{
    int jobs = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), jobs);
    if (error != std::errc() || end != text.data() + text.size() || jobs < 1 || jobs > 64)
        throw UsageError("--jobs needs a whole number from 1 to 64");
    return jobs;
}

const formats::Clip& clipWithId(const std::vector<formats::Clip>& clips, const std::string& id)
{
    const auto clip = std::find_if(clips.begin(), clips.end(), [&id](const formats::Clip& c) { return c.id == id; });
    if (clip == clips.end())
        throw std::runtime_error("the project has no clip with id " + id);
    return *clip;
}

bool isShellSafe(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
        || std::string_view("_-./:=+,%@").find(c) != std::string_view::npos;
}

std::string shellQuoted(const std::string& word)
{
    if (!word.empty() && std::all_of(word.begin(), word.end(), isShellSafe))
        return word;
    std::string quoted = "'";
    for (char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

} // namespace

ExportOptions exportOptionsFrom(const std::vector<std::string>& args)
{
    ExportOptions options;
    std::optional<std::string> project;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const auto value = [&]() -> const std::string& {
            if (++i == args.size())
                throw UsageError(arg + " needs a value");
            return args[i];
        };
        if (arg == "--out")
            options.outFolder = value();
        else if (arg == "--clips")
            options.clipIds = splitIds(value());
        else if (arg == "--jobs")
            options.jobs = jobCount(value());
        else if (arg == "--srt")
            options.subtitles = true;
        else if (arg == "--dry-run")
            options.dryRun = true;
        else if (arg.starts_with("-") && arg != "-")
            throw UsageError("unknown option " + arg);
        else if (project)
            throw UsageError("unexpected argument " + arg);
        else
            project = arg;
    }
    if (!project)
        throw UsageError("export needs a PROJECT file");
    options.project = *project;
    return options;
}

std::vector<ClipCut> plannedCuts(const formats::ProjectDocument& project,
    const std::optional<std::vector<std::string>>& clipIds, const std::string& folder)
{
    std::vector<const formats::Clip*> chosen;
    if (clipIds)
        for (const std::string& id : *clipIds)
            chosen.push_back(&clipWithId(project.clips, id));
    else
        for (const formats::Clip& clip : project.clips)
            chosen.push_back(&clip);

    const std::string input = media::toolInputOf(project.inputVideoPath);
    const formats::PathParts video = formats::splitPath(project.inputVideoPath);
    std::vector<ClipCut> cuts;
    for (const formats::Clip* clip : chosen) {
        std::string fileName = formats::clipFileName(video.file, video.extension, *clip);
        std::string output = folder + fileName;
        std::string partial = services::partialPathOf(output);
        auto arguments = media::cutArguments(input, clip->start, clip->end, partial);
        cuts.push_back({clip->id, std::move(fileName), std::move(output), std::move(partial), clip->start, clip->end,
            std::move(arguments)});
    }
    return cuts;
}

std::string shellCommandLine(const std::string& program, const std::vector<std::string>& arguments)
{
    std::string line = shellQuoted(program);
    for (const std::string& argument : arguments)
        line += " " + shellQuoted(argument);
    return line;
}

} // namespace vantelo::cli
