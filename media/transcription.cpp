/*
 * Prepares audio and sends it for transcription. The soundtrack is extracted once to a cached MP3
 * and then posted as a multipart form through the host's curl_transcription command. The SRT text
 * taken from the reply is saved in the default output folder under the host's video folder and
 * returned. The language list supplies the code for the form's language field, and quotedFormValue
 * protects the audio path inside its field.
 */
#include "media/transcription.h"

#include "formats/app_conf.h"
#include "formats/naming.h"
#include "media/media_tool.h"
#include "media/transcription_reply.h"
#include "services/errors.h"

namespace vantelo::media {
namespace {

// This is a whole -F field whose value is already in quotes; its text holds no quote or backslash,
// so it needs no escaping.
constexpr const char* kPrompt
    = "prompt=\"Ensure sentences have clear punctuation. Avoid repetitive phrases and always maintain proper context "
      "throughout.\"";

// The trailing separator, chosen at compile time, lets a file name be appended directly.
std::string copyFolder(const services::HostServices& host)
{
#ifdef _WIN32
    return formats::defaultOutputFolder(host.videoFolder()) + "\\";
#else
    return formats::defaultOutputFolder(host.videoFolder()) + "/";
#endif
}

} // namespace

// Built once, on the first call; each code is what goes into the request's language field.
const std::vector<TranscriptionLanguage>& transcriptionLanguages()
{
    static const std::vector<TranscriptionLanguage> languages{
        {"Afrikaans", "af"},
        {"Arabic", "ar"},
        {"Armenian", "hy"},
        {"Azerbaijani", "az"},
        {"Belarusian", "be"},
        {"Bosnian", "bs"},
        {"Bulgarian", "bg"},
        {"Catalan", "ca"},
        {"Chinese", "zh"},
        {"Croatian", "hr"},
        {"Czech", "cs"},
        {"Danish", "da"},
        {"Dutch", "nl"},
        {"English", "en"},
        {"Estonian", "et"},
        {"Finnish", "fi"},
        {"French", "fr"},
        {"Galician", "gl"},
        {"German", "de"},
        {"Greek", "el"},
        {"Hebrew", "he"},
        {"Hindi", "hi"},
        {"Hungarian", "hu"},
        {"Icelandic", "is"},
        {"Indonesian", "id"},
        {"Italian", "it"},
        {"Japanese", "ja"},
        {"Kannada", "kn"},
        {"Kazakh", "kk"},
        {"Korean", "ko"},
        {"Latvian", "lv"},
        {"Lithuanian", "lt"},
        {"Macedonian", "mk"},
        {"Malay", "ms"},
        {"Marathi", "mr"},
        {"Maori", "mi"},
        {"Nepali", "ne"},
        {"Norwegian", "no"},
        {"Persian", "fa"},
        {"Polish", "pl"},
        {"Portuguese", "pt"},
        {"Romanian", "ro"},
        {"Russian", "ru"},
        {"Serbian", "sr"},
        {"Slovak", "sk"},
        {"Slovenian", "sl"},
        {"Spanish", "es"},
        {"Swahili", "sw"},
        {"Swedish", "sv"},
        {"Tagalog", "tl"},
        {"Tamil", "ta"},
        {"Thai", "th"},
        {"Turkish", "tr"},
        {"Ukrainian", "uk"},
        {"Urdu", "ur"},
        {"Vietnamese", "vi"},
        {"Welsh", "cy"},
    };
    return languages;
}

// Backslash-escapes quotes and backslashes inside the quotes: a"b\c becomes "a\"b\\c", and an
// empty text becomes two quotes.
std::string quotedFormValue(const std::string& text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// Extraction runs only when the cached file is absent, so a second call for the same video reuses
// it.
QCoro::Task<std::string> prepareTranscriptionAudio(services::HostServices& host, std::string videoPath)
{
    const std::string path = cacheFilePath(host, videoPath, "mp3");
    if (!co_await host.exists(path))
        co_await extractAudio(host, videoPath, path);
    co_return path;
}

QCoro::Task<std::string> requestTranscription(services::HostServices& host, std::string audioPath,
    std::string videoPath, std::optional<std::string> apiKey, std::string language, std::string endpoint)
{
    // A missing or empty key stops the request before any command runs.
    if (!apiKey || apiKey->empty())
        throw services::AppError("Unable to proceed. API key not found!");
    // The key travels on curl's standard input ("-H @-"), never on a command line others can read.
    // "-q" first, so that a user's ~/.curlrc cannot change the request.
    std::vector<std::string> args{"-q", endpoint, "-H", "@-", "-H", "Content-Type: multipart/form-data", "-F",
        "file=@" + quotedFormValue(audioPath), "-F", "model=\"whisper-1\"", "-F", "response_format=\"srt\"", "-F",
        "language=\"" + language + "\"", "-F", kPrompt};
    const services::RunResult result = co_await host.runCommand(
        "curl_transcription", std::move(args), false, "Authorization: Bearer " + *apiKey + "\n");
    // A failed run reports curl's error output; the reply is parsed before the copy is written, so
    // a reply without subtitles saves nothing.
    if (result.code != 0)
        throw services::AppError(joinedLines(result.stderrLines));
    const std::string text = subtitlesFromReply(joinedLines(result.stdoutLines));
    const std::string copy = copyFolder(host) + formats::splitPath(videoPath).file + ".srt";
    co_await host.writeText(copy, text);
    co_return text;
}

} // namespace vantelo::media
