#pragma once

#include <string>
#include <string_view>

namespace vantelo::media {

/** Every run of two or more line feeds becomes one. */
std::string collapsedLineFeeds(const std::string& text);

/** What the service said when it sent no subtitles: its JSON error message, else the reply's start. */
std::string serviceMessage(const std::string& reply);

/**
 * The subtitles in the transcription service's reply, as UTF-8 with blank-line runs collapsed.
 * A reply without any subtitle entry throws services::AppError with the service's message.
 */
std::string subtitlesFromReply(std::string_view reply);

} // namespace vantelo::media
