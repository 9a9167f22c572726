/*
 * Reads the export command's arguments into ExportOptions and turns them, with a project, into the
 * cuts or the single join to run. It also prints a tool call as a line a POSIX shell reads back
 * unchanged. exportOptionsFrom checks each option as it consumes it and throws UsageError for a
 * mistake. plannedCuts and plannedJoin both pick clips through chosenClips, which also refuses the
 * video path before anything runs.
 */
#include "cli/export_plan.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <stdexcept>

#include "cli/terminal_text.h"
#include "cli/usage_error.h"
#include "formats/naming.h"
#include "media/media_tool.h"
#include "platform/utf8_path.h"

namespace vantelo::cli {
namespace {

std::vector<std::string> splitIds(const std::string& list)
{
    std::vector<std::string> ids;
    std::size_t begin = 0;
    // The loop runs while begin ≤ size, so a trailing comma yields one more, empty, id that the
    // check below refuses: "7,3" gives 7 and 3; "1," and "" both throw.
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
    // from_chars takes no sign or spaces; the end check refuses "2x", and the bounds keep the
    // count within 1 to 64.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), jobs);
    if (error != std::errc() || end != text.data() + text.size() || jobs < 1 || jobs > 64)
        throw UsageError("--jobs needs a whole number from 1 to 64");
    return jobs;
}

/** The path as an absolute one: a relative one is taken in the current folder. */
std::string absoluteOutput(const std::string& option, const std::string& path, const char* what)
{
    // An unset shell variable must not send the clips to the root folder.
    if (path.empty())
        throw UsageError(option + " needs " + what);
    // Relative paths are resolved against the current working folder at the moment the options are
    // read.
    return platform::utf8Of(std::filesystem::absolute(platform::pathFromUtf8(path)));
}

media::CutMode cutMode(const std::string& text)
{
    if (text == "smart")
        return media::CutMode::SMART;
    if (text == "reencode")
        return media::CutMode::REENCODE;
    throw UsageError("--mode needs smart or reencode");
}

const formats::Clip& clipWithId(const std::vector<formats::Clip>& clips, const std::string& id)
{
    // With duplicate ids in the project, the first match wins.
    const auto clip = std::find_if(clips.begin(), clips.end(), [&id](const formats::Clip& c) { return c.id == id; });
    if (clip == clips.end())
        throw std::runtime_error("the project has no clip with id " + id);
    return *clip;
}

bool isShellSafe(char c)
{
    // These characters stay literal in a POSIX shell outside quotes, so a word made only of them
    // needs no quoting.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
        || std::string_view("_-./:=+,%@").find(c) != std::string_view::npos;
}

std::string shellQuoted(const std::string& word)
{
    // An empty word is never left bare, since the shell would drop it; it becomes ''.
    if (!word.empty() && std::all_of(word.begin(), word.end(), isShellSafe))
        return word;
    // Inside '…' a control character would reach the terminal as it is.
    if (holdsControls(word))
        return ansiCQuoted(word);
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
        // Calling value advances i, so the option's value is consumed and never read as an option
        // or as the project; an option with no value left throws.
        const auto value = [&]() -> const std::string& {
            if (++i == args.size())
                throw UsageError(arg + " needs a value");
            return args[i];
        };
        if (arg == "--out")
            options.outFolder = absoluteOutput(arg, value(), "a folder");
        else if (arg == "--join")
            options.joinInto = absoluteOutput(arg, value(), "a file");
        else if (arg == "--clips")
            options.clipIds = splitIds(value());
        else if (arg == "--jobs")
            options.jobs = jobCount(value());
        else if (arg == "--srt")
            options.subtitles = true;
        else if (arg == "--dry-run")
            options.dryRun = true;
        else if (arg == "--mode")
            options.mode = cutMode(value());
        else if (arg.starts_with("-") && arg != "-")
            throw UsageError("unknown option " + arg);
        else if (project)
            throw UsageError("unexpected argument " + arg);
        else
            project = arg;
    }
    if (!project)
        throw UsageError("export needs a PROJECT file");
    // Only a jobs value other than the default is caught, so --join with an explicit --jobs 1 is
    // accepted.
    if (options.joinInto && (options.outFolder || options.jobs != 1))
        throw UsageError("--join writes one file: it takes neither --out nor --jobs");
    options.project = *project;
    return options;
}

namespace {

/** The clips the options choose, in their order; the video is checked first. */
std::vector<formats::Clip> chosenClips(const formats::ProjectDocument& project, const ExportOptions& options)
{
    std::vector<formats::Clip> chosen;
    if (options.clipIds)
        for (const std::string& id : *options.clipIds)
            chosen.push_back(clipWithId(project.clips, id));
    else
        chosen = project.clips;
    // A video path FFmpeg could misread fails every clip alike: it is refused before anything runs.
    media::toolInputOf(project.inputVideoPath);
    return chosen;
}

} // namespace

std::vector<media::BatchClip> plannedCuts(
    const formats::ProjectDocument& project, const std::string& folder, const ExportOptions& options)
{
    const std::vector<formats::Clip> chosen = chosenClips(project, options);
    const formats::PathParts video = formats::splitPath(project.inputVideoPath);
    // The names come back in the order of chosen, so names[i] belongs to chosen[i].
    const std::vector<std::string> names = formats::clipFileNames(video.file, video.extension, chosen);
    std::vector<media::BatchClip> cuts;
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        // Subtitles start empty and are filled only when --srt was given.
        media::ClipCut cut{project.inputVideoPath, chosen[i].start, chosen[i].end, folder + names[i], options.mode, {}};
        if (options.subtitles)
            cut.subtitles = project.srtArray;
        cuts.push_back({chosen[i].id, names[i], std::move(cut)});
    }
    return cuts;
}

media::ClipJoin plannedJoin(const formats::ProjectDocument& project, const ExportOptions& options)
{
    // Without --join the output is left empty.
    media::ClipJoin join{project.inputVideoPath, {}, options.joinInto.value_or(""), options.mode, std::nullopt};
    for (const formats::Clip& clip : chosenClips(project, options))
        join.clips.push_back({clip.start, clip.end});
    if (options.subtitles)
        join.subtitles = project.srtArray;
    return join;
}

std::string shellCommandLine(const std::string& program, const std::vector<std::string>& arguments)
{
    // The program is quoted like any argument, so a path with spaces stays one word.
    std::string line = shellQuoted(program);
    for (const std::string& argument : arguments)
        line += " " + shellQuoted(argument);
    return line;
}

} // namespace vantelo::cli
