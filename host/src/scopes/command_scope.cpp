/*
 * Holds the table of programs that may be started and turns a requested call into the program and
 * argument list to run, or refuses it with std::invalid_argument. standard builds the table.
 * resolve looks an entry up by name or alias and checks that its local-tool flag agrees with the
 * call, and validate then builds the arguments position by position from the entry's rules.
 * checkOpenerAddress applies a separate regex to addresses handed to an opener.
 */
#include "scopes/command_scope.h"

#include <algorithm>
#include <regex>
#include <stdexcept>

#include "formats/naming.h"

namespace vantelo::host::scopes {
namespace {

// The local tools, each named once; the older keys that reach them are aliases of their entries.
constexpr const char* kFfmpeg = "ffmpeg";
constexpr const char* kSmartCutter = "vantelo-cut";

// Patterns are applied with std::regex_search, so a pattern without "^" or "$" may match anywhere
// in the argument; ".+" only demands a non-empty argument.
constexpr const char* kAnything = ".+";
constexpr const char* kNonSpace = "\\S+";
// Media inputs come only through the file protocol, never as another protocol or an option.
constexpr const char* kFileInput = "^file:.";
// Cache files are written under their partial name and renamed once finished.
constexpr const char* kPartialMp3 = "\\.part\\.mp3$";
constexpr const char* kPartialMp4 = "\\.part\\.mp4$";
constexpr const char* kPartialJpg = "\\.part\\.jpg$";
// A position in the video, in seconds.
constexpr const char* kSeconds = "^[0-9]+(\\.[0-9]+)?$";
// Clips too, in their video's container, named through the file protocol.
constexpr const char* kPartialClip = "^file:.*\\.part\\.[^./\\\\]+$";
// A join's clips: start-end pairs in seconds with their milliseconds, in the order they follow.
constexpr const char* kJoinedClips = "^[0-9]+\\.[0-9]{3}-[0-9]+\\.[0-9]{3}(,[0-9]+\\.[0-9]{3}-[0-9]+\\.[0-9]{3})*$";
constexpr const char* kJoinMode = "^(smart|reencode)$";
// The address needs at least one word character after the scheme and at least one more character
// after that: "mailto:x" fails, "mailto:xy" passes.
constexpr const char* kOpenerRule = "^((mailto:\\w+)|(tel:\\w+)|(https?://\\w+)).+";

// Lets a braced list of rules be written where a vector is expected in the table below.
std::vector<ArgumentRule> rules(std::initializer_list<ArgumentRule> list)
{
    return list;
}

ArgumentRule fixed(const char* text)
{
    return ArgumentRule::fixed(text);
}

ArgumentRule freeArg(const char* regex)
{
    return ArgumentRule::validated(regex);
}

} // namespace

CommandScope::CommandScope(std::vector<ScopedCommand> commands)
    : m_commands(std::move(commands))
{
}

// Entries marked true are local tools. curl is the only system program, and its address position
// is a fixed rule built from transcriptionEndpoint, so a call cannot change where it posts.
CommandScope CommandScope::standard(const std::string& transcriptionEndpoint)
{
    // Cuts and previews seek before the input, so their cost does not grow with the position.
    return CommandScope({
        {"ffmpeg_cut", true, kFfmpeg,
            rules({fixed("-ss"), freeArg(kAnything), fixed("-to"), freeArg(kAnything), fixed("-i"), freeArg(kFileInput),
                fixed("-c:a"), fixed("copy"), fixed("-progress"), fixed("pipe:1"), fixed("-nostats"), fixed("-y"),
                freeArg(kPartialClip)}),
            {"../bin/ffmpeg"}},
        {"vantelo_cut", true, kSmartCutter,
            rules({fixed("-ss"), freeArg(kAnything), fixed("-to"), freeArg(kAnything), fixed("-i"), freeArg(kFileInput),
                fixed("-progress"), fixed("pipe:1"), fixed("-y"), freeArg(kPartialClip)}),
            {"../bin/vantelo-cut"}},
        {"vantelo_cut_join", true, kSmartCutter,
            rules({fixed("-join"), freeArg(kJoinedClips), fixed("-mode"), freeArg(kJoinMode), fixed("-i"),
                freeArg(kFileInput), fixed("-progress"), fixed("pipe:1"), fixed("-y"), freeArg(kPartialClip)}),
            {"../bin//vantelo-cut"}},
        {"ffmpeg_extract_audio", true, kFfmpeg,
            rules({fixed("-i"), freeArg(kFileInput), fixed("-y"), fixed("-loglevel"), fixed("16"), fixed("-vn"),
                fixed("-acodec"), fixed("libmp3lame"), fixed("-b:a"), fixed("64k"), freeArg(kPartialMp3)}),
            {"../bin//ffmpeg"}},
        {"ffmpeg_preview_audio", true, kFfmpeg,
            rules({fixed("-ss"), freeArg(kAnything), fixed("-to"), freeArg(kAnything), fixed("-i"), freeArg(kFileInput),
                fixed("-vn"), fixed("-acodec"), fixed("libmp3lame"), fixed("-q:a"), fixed("4"), fixed("-y"),
                freeArg(kPartialMp3)}),
            {".././bin/ffmpeg"}},
        {"ffmpeg_preview_video", true, kFfmpeg,
            rules({fixed("-ss"), freeArg(kAnything), fixed("-to"), freeArg(kAnything), fixed("-i"), freeArg(kFileInput),
                fixed("-vf"), fixed("scale=-2:360"), fixed("-c:v"), fixed("libx264"), fixed("-preset"),
                fixed("veryfast"), fixed("-crf"), fixed("28"), fixed("-c:a"), fixed("aac"), fixed("-b:a"), fixed("96k"),
                fixed("-movflags"), fixed("+faststart"), fixed("-y"), freeArg(kPartialMp4)}),
            {"../bin/./ffmpeg"}},
        {"ffmpeg_video_proxy", true, kFfmpeg,
            rules(
                {fixed("-i"), freeArg(kFileInput), fixed("-vf"), fixed("scale=-2:360"), fixed("-c:v"), fixed("libx264"),
                    fixed("-preset"), fixed("veryfast"), fixed("-crf"), fixed("28"), fixed("-g"), fixed("48"),
                    fixed("-c:a"), fixed("aac"), fixed("-b:a"), fixed("96k"), fixed("-movflags"), fixed("+faststart"),
                    fixed("-progress"), fixed("pipe:1"), fixed("-nostats"), fixed("-y"), freeArg(kPartialMp4)})},
        {"ffmpeg_thumbnail", true, kFfmpeg,
            rules({fixed("-ss"), freeArg(kSeconds), fixed("-i"), freeArg(kFileInput), fixed("-frames:v"), fixed("1"),
                fixed("-vf"), fixed("scale=-2:96"), fixed("-q:v"), fixed("5"), fixed("-loglevel"), fixed("16"),
                fixed("-y"), freeArg(kPartialJpg)})},
        {"curl_transcription", false, "curl",
            rules({fixed("-q"), ArgumentRule::fixed(transcriptionEndpoint), fixed("-H"), freeArg(kNonSpace),
                fixed("-H"), fixed("Content-Type: multipart/form-data"), fixed("-F"), freeArg(kNonSpace), fixed("-F"),
                fixed("model=\"whisper-1\""), fixed("-F"), fixed("response_format=\"srt\""), fixed("-F"),
                freeArg(kNonSpace), fixed("-F"), freeArg(kNonSpace)})},
    });
}

const ScopedCommand* CommandScope::find(std::string_view name) const
{
    // Returns the first entry whose name, or one of whose aliases, equals name exactly; null when
    // none does.
    for (const auto& command : m_commands)
        if (command.name == name || std::ranges::find(command.aliases, name) != command.aliases.end())
            return &command;
    return nullptr;
}

ResolvedCommand CommandScope::validate(const ScopedCommand& command, const std::vector<std::string>& args) const
{
    ResolvedCommand resolved{command.program, command.localTool, {}};
    // Walks the entry's rules, not the caller's list. args is indexed by the same positions, and a
    // fixed position always contributes the rule's own text whatever the caller put there.
    // Arguments past the last rule are not passed on.
    for (std::size_t position = 0; position < command.arguments.size(); ++position) {
        const ArgumentRule& rule = command.arguments[position];
        if (!rule.free) {
            resolved.arguments.push_back(rule.text);
            continue;
        }
        // A free position missing from args refuses the call; the message names the position and
        // the regex.
        if (position >= args.size())
            throw std::invalid_argument("Scoped command argument at position " + std::to_string(position)
                + " must match regex validation " + rule.text + " but it was not found");
        // The regex is compiled anew for each checked argument.
        if (!std::regex_search(args[position], std::regex(rule.text)))
            throw std::invalid_argument("Scoped command argument at position " + std::to_string(position)
                + " was found, but failed regex validation " + rule.text);
        resolved.arguments.push_back(args[position]);
    }
    return resolved;
}

ResolvedCommand CommandScope::resolve(
    const std::string& name, const std::vector<std::string>& args, bool localTool) const
{
    if (localTool) {
        // A local tool is looked up under the given name first, then under what
        // formats::withoutExtension returns for it. An entry that exists but is not a local tool
        // is refused like a missing one.
        const ScopedCommand* tool = find(name) ? find(name) : find(formats::withoutExtension(name));
        if (!tool || !tool->localTool)
            throw std::invalid_argument("local tool not configured: " + name);
        return validate(*tool, args);
    }
    // For system programs every refusal, whether from lookup, flag or arguments, is rethrown with
    // one general message naming only the program.
    try {
        const ScopedCommand* command = find(name);
        if (!command)
            throw std::invalid_argument("Scoped command " + name + " not found");
        if (command->localTool)
            throw std::invalid_argument("The scoped command was called with the improper sidecar flag set");
        return validate(*command, args);
    } catch (const std::invalid_argument&) {
        // The details of a refused system program stay with the host.
        throw std::invalid_argument("program not allowed on the configured shell scope: " + name);
    }
}

void checkOpenerAddress(const std::string& address)
{
    // Uses the same message form as an argument refusal at position 0.
    if (!std::regex_search(address, std::regex(kOpenerRule)))
        throw std::invalid_argument(
            std::string("Scoped command argument at position 0 was found, but failed regex validation ") + kOpenerRule);
}

} // namespace vantelo::host::scopes
