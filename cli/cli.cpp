/*
 * Turns one command line into a result and an exit status. runCli handles an empty line, --version
 * and --help first. It then hands export to runExport, the three report kinds to report(), and
 * every other command to the kFileCommands table, keyed by the first two words. Each file command
 * gets the whole input as bytes (from a path, or standard input for "-") and writes its answer to
 * out. A UsageError ends with status 2 and the usage text; any other std::exception ends with
 * status 1. Both messages pass through terminalSafe before reaching err.
 */
#include "cli/cli.h"

#include <cstdlib>
#include <ctime>
#include <iomanip>
#include <iostream>
#include <locale>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "cli/compact_json.h"
#include "cli/export_command.h"
#include "cli/terminal_text.h"
#include "cli/read_input.h"
#include "cli/usage_error.h"
#include "formats/json_text.h"
#include "formats/naming.h"
#include "formats/project_file.h"
#include "formats/protected_encoding.h"
#include "formats/reports.h"
#include "formats/srt_codec.h"
#include "formats/text_encoding.h"
#include "formats/unicode_text.h"
#include "services/app_identity.h"
#include "vantelo/build_settings.h"

namespace vantelo::cli {
namespace {

using namespace formats;

// Printed for an empty command line, after every usage error, and as the help answer when the
// first word has no entry in kCommandHelp.
constexpr const char* kUsage = R"(usage: vantelo-cli COMMAND ...

Commands:
  srt parse FILE        the subtitle lines of an SRT file, as compact JSON
  srt write FILE        SRT text from a JSON array of subtitle lines
  project decode FILE   the JSON value in a protected project file
  project encode FILE   the protected encoding of a JSON value
  report text|json|csv [--video PATH] FILE
                        the clip report for a JSON array of clips (needs --video)
                        or for a project file (its clips and, unless given, its video)
  export [--out DIR | --join FILE] [--clips ID,...] [--srt] [--jobs N] [--mode smart|reencode]
         [--dry-run] PROJECT
                        cuts the clips of a project file into video files, or joins them into one

FILE may be "-" for standard input. "vantelo-cli COMMAND --help" explains one command;
"vantelo-cli --version" prints the version.
)";

// Keyed by the first word only, since runCli looks up args[0]; so "srt parse --help" shows the
// whole srt entry.
const std::map<std::string, std::string> kCommandHelp{
    {"srt",
        "usage: vantelo-cli srt parse FILE\n       vantelo-cli srt write FILE\n\n"
        "parse: the lines of SubRip text as a compact JSON array (the srtArray of a project file).\n"
        "write: SubRip text (CR LF line ends) from such a JSON array.\n"},
    {"project",
        "usage: vantelo-cli project decode FILE\n       vantelo-cli project encode FILE\n\n"
        "decode: the JSON value in a protected project file, compact.\n"
        "encode: a protected project file (one line of Base64) holding the JSON value in FILE.\n"},
    {"report",
        "usage: vantelo-cli report text|json|csv [--video PATH] FILE\n\n"
        "FILE is a JSON array of clips, or a project file. The report lists the clips in their\n"
        "order; names use the base name and extension of PATH, or of the project's video.\n"},
    {"export",
        "usage: vantelo-cli export [--out DIR | --join FILE] [--clips ID,...] [--srt] [--jobs N]\n"
        "                          [--mode smart|reencode] [--dry-run] PROJECT\n\n"
        "Cuts the clips of the project file PROJECT out of its video, as the editor's export does,\n"
        "one file per clip named as the editor names it; clips that would share a name get _2, _3...\n\n"
        "  --out DIR       the folder for the clips (default: the configured output folder)\n"
        "  --join FILE     join the clips, one after another, into the one video FILE instead (its\n"
        "                  subtitles, with --srt, beside it); its folder must exist\n"
        "  --clips ID,...  only these clips, in this order (default: every clip)\n"
        "  --srt           also write each clip's subtitles beside it, as NAME.srt\n"
        "  --jobs N        cut N clips at once (default 1)\n"
        "  --mode MODE     smart (default): frame-exact, copying the picture between keyframes with\n"
        "                  vantelo-cut and encoding only the frames around them; reencode: FFmpeg\n"
        "                  encodes each clip's whole picture\n"
        "  --dry-run       print the command each clip starts with instead of running it\n\n"
        "One line per clip tells how it went, and why a smart cut re-encoded a clip whole. The\n"
        "status is 1 when any clip failed, naming the failed clips on standard error, and 128 plus\n"
        "the signal when Ctrl+C or a termination request stopped the export (a clip being cut is\n"
        "removed). A clip is never written over its own video.\n"},
};

// Invalid UTF-8 is repaired before parsing. A discarded parse result becomes an error naming the
// file, so standard input reads "- does not hold JSON".
Json parseJson(const std::string& text, const std::string& file)
{
    Json value = parseOutsideJson(toValidUtf8(text));
    if (value.is_discarded())
        throw std::runtime_error(file + " does not hold JSON");
    return value;
}

struct ReportInput {
    std::vector<Clip> clips;
    std::string videoPath;
};

// A top-level JSON array is taken as a clip list and needs --video. Anything else, including JSON
// that is not an array, is decoded as a protected project file, and that decoder's error is the
// one the user sees. An explicit --video overrides the project's own video path.
ReportInput reportInput(const std::string& bytes, const std::optional<std::string>& video)
{
    const Json value = parseOutsideJson(toValidUtf8(bytes));
    if (!value.is_discarded() && value.is_array()) {
        if (!video)
            throw UsageError("a clip list needs --video PATH");
        return {clipsFromJson(value, "clips"), *video};
    }
    const ProjectDocument project = readProjectDocument(decodeProtected(bytes, build::kProjectPassphrase));
    return {project.clips, video.value_or(project.inputVideoPath)};
}

std::string report(const std::string& kind, const std::vector<std::string>& args, std::istream& in)
{
    std::optional<std::string> video;
    std::optional<std::string> file;
    // "--video" consumes the next argument, the first other argument is the FILE, and any further
    // argument is an error; options and FILE may come in any order.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--video") {
            // The increment moves onto the PATH; reaching the end means --video was the last word.
            if (++i == args.size())
                throw UsageError("--video needs a PATH");
            video = args[i];
        } else if (!file) {
            file = args[i];
        } else {
            throw UsageError("unexpected argument " + args[i]);
        }
    }
    if (!file)
        throw UsageError("report needs a FILE");
    const ReportInput input = reportInput(readInput(*file, in), video);
    const PathParts parts = splitPath(input.videoPath);
    // runCommand only calls this with text, json or csv, so the final fallthrough is csv. Only the
    // text report gets the full path and the time of generation.
    if (kind == "text")
        return buildTextReport(input.clips, parts.file, parts.extension, input.videoPath, generatedNow());
    if (kind == "json")
        return buildJsonReport(input.clips, parts.file, parts.extension);
    return buildCsvReport(input.clips, parts.file, parts.extension);
}

/** Writes a subtitle list as JSON in pieces, so that a long list never exists twice as text. */
void writeSubtitleLinesJson(const std::vector<SubtitleLine>& lines, std::ostream& out)
{
    // A piece is flushed once it reaches 1 MiB. The extra 4096 reserved lets the line that crosses
    // the threshold usually fit without a reallocation.
    constexpr std::size_t kPiece = 1 << 20;
    std::string piece = "[";
    piece.reserve(kPiece + 4096);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i)
            piece.push_back(',');
        appendSubtitleLineJson(piece, lines[i]);
        if (piece.size() >= kPiece) {
            out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
            piece.clear();
        }
    }
    piece.push_back(']');
    out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
}

// Bytes arrive by value so they can be moved into decoding without a copy; the file name is unused
// here.
void parseSrt(std::string bytes, const std::string&, std::ostream& out)
{
    std::string text = decodeOwnedSubtitleBytes(std::move(bytes));
    // The parser drops carriage returns anyway; dropping them here, in place, spares it a copy.
    std::erase(text, '\r');
    const std::vector<SubtitleLine> lines = fromSrt(text);
    // Swapping with an empty string frees the text's buffer before writing. Peak memory then holds
    // the parsed lines and one piece, not the whole text as well.
    std::string().swap(text);
    writeSubtitleLinesJson(lines, out);
}

using FileCommand = void (*)(std::string bytes, const std::string& file, std::ostream& out);

const std::map<std::string, FileCommand> kFileCommands{
    {"srt parse", parseSrt},
    {"srt write",
        [](std::string bytes, const std::string& file, std::ostream& out) {
            // "lines" is the root name in path errors, e.g. "lines[0].id is not a text" for an id
            // given as a number.
            out << toSrt(subtitleLinesFromJson(parseJson(bytes, file), "lines"));
        }},
    {"project decode",
        [](std::string bytes, const std::string&, std::ostream& out) {
            // The input bytes are released once decrypted. The simdjson fast path is tried first;
            // when it declines, the tree path produces the output or throws the error.
            const std::string text = decryptProtectedText(bytes, build::kProjectPassphrase);
            std::string().swap(bytes);
            const auto compact = compactJsonText(text);
            out << (compact ? *compact : jsonText(protectedTextValue(text)));
        }},
    {"project encode",
        [](std::string bytes, const std::string& file, std::ostream& out) {
            // Valid input is moved rather than copied; only invalid UTF-8 pays for a repaired
            // copy.
            const std::string text = isValidUtf8(bytes) ? std::move(bytes) : toValidUtf8(bytes);
            const auto compact = compactJsonText(text);
            out << encryptProtectedText(
                compact ? *compact : jsonText(parseJson(text, file)), build::kProjectPassphrase);
        }},
};

void runCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out)
{
    // With one argument the name is just that word. Otherwise it is the first two words joined,
    // e.g. "frobnicate -" in the unknown-command message.
    const std::string name = args.size() > 1 ? args[0] + " " + args[1] : args[0];
    // Everything after the first two words, or nothing when there are fewer than two.
    const std::vector<std::string> rest(args.begin() + std::min<std::size_t>(2, args.size()), args.end());
    // Reports are matched before the table because they take options, while table commands take
    // exactly one FILE.
    if (name == "report text" || name == "report json" || name == "report csv") {
        out << report(args[1], rest, in);
        return;
    }
    const auto command = kFileCommands.find(name);
    if (command == kFileCommands.end())
        throw UsageError("unknown command " + name);
    if (rest.size() != 1)
        throw UsageError(name + " needs exactly one FILE");
    command->second(readInput(rest[0], in), rest[0], out);
}

bool asksForHelp(const std::vector<std::string>& args)
{
    for (const auto& arg : args)
        if (arg == "--help" || arg == "-h")
            return true;
    // --help or -h anywhere asks for help, as does "help" as the first word. The latter has no
    // kCommandHelp entry, so it gets the general usage.
    return !args.empty() && args[0] == "help";
}

} // namespace

int runCli(
    const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err, bool outIsTerminal)
{
    // An empty line is a usage error: the usage goes to err with status 2, as for the other usage
    // mistakes.
    if (args.empty()) {
        err << kUsage;
        return 2;
    }
    if (args[0] == "--version") {
        out << "vantelo-cli " << services::kAppIdentity.version << '\n';
        return 0;
    }
    // Help is answered before anything runs, so "export --help" never starts an export.
    if (asksForHelp(args)) {
        const auto help = kCommandHelp.find(args[0]);
        out << (help != kCommandHelp.end() ? help->second : kUsage);
        return 0;
    }
    try {
        if (args[0] == "export")
            return runExport({args.begin() + 1, args.end()}, in, out, err, outIsTerminal);
        runCommand(args, in, out);
        // Pushes buffered output out before status 0 is returned.
        out.flush();
        return 0;
    } catch (const UsageError& error) {
        // A usage mistake prints the message, a blank line and the full usage, e.g. "vantelo-cli:
        // srt parse needs exactly one FILE".
        err << "vantelo-cli: " << terminalSafe(error.what()) << "\n\n" << kUsage;
        return 2;
    } catch (const std::exception& error) {
        err << "vantelo-cli: " << terminalSafe(error.what()) << '\n';
        return 1;
    }
}

} // namespace vantelo::cli
