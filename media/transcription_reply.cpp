/*
 * Turns the service's raw reply into SRT text, or into an error carrying the JSON error message if
 * there is one, else a short excerpt of the reply.
 */
#include "media/transcription_reply.h"

#include "formats/json_text.h"
#include "formats/srt_codec.h"
#include "formats/text_encoding.h"
#include "services/errors.h"

namespace vantelo::media {
namespace {

constexpr std::size_t kReplyExcerpt = 300;

} // namespace

// Keeps only the first of each run of line feeds, so three in a row become one.
std::string collapsedLineFeeds(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c != '\n' || out.empty() || out.back() != '\n')
            out.push_back(c);
    return out;
}

std::string serviceMessage(const std::string& reply)
{
    const formats::Json json = [&reply] {
        try {
            return formats::parseOutsideJson(reply);
        } catch (const std::invalid_argument&) {
            return formats::Json(formats::Json::value_t::discarded);
        }
    }();
    if (json.is_object() && json.contains("error") && json["error"].is_object()
        && json["error"].value("message", formats::Json()).is_string())
        return json["error"]["message"].get<std::string>();
    if (reply.empty())
        return "The transcription service sent no subtitles";
    // Longer replies are cut to their first 300 bytes and marked with an ellipsis.
    return reply.size() > kReplyExcerpt ? reply.substr(0, kReplyExcerpt) + "…" : reply;
}

std::string subtitlesFromReply(std::string_view reply)
{
    // The text is decoded and its line feeds collapsed before parsing, and this collapsed text is
    // what the caller gets.
    std::string text = collapsedLineFeeds(formats::decodeSubtitleBytes(reply));
    if (formats::fromSrt(text).empty())
        throw services::AppError(serviceMessage(text));
    return text;
}

} // namespace vantelo::media
