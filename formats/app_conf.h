#pragma once

#include <string>
#include <string_view>

#include "formats/json_text.h"

namespace vantelo::formats {

/** The configuration when "app.conf" does not exist yet. */
Json defaultAppConfig(const std::string& videoFolder);

/**
 * Reads "app.conf": one JSON object. Throws std::invalid_argument when the text is no JSON
 * object; the file is not repaired.
 */
Json parseAppConf(std::string_view text);

/** The file's text: compact JSON of every member except `openAIKey` and `credentialStoreProblem`, in order. */
std::string appConfText(const Json& config);

/** The folder in the user's Videos folder that clips go to unless another is configured. */
constexpr std::string_view kDefaultOutputName = "Vantelo";

/** The Videos folder's "Vantelo"; `videoFolder` ends with its separator, as the host gives it. */
std::string defaultOutputFolder(const std::string& videoFolder);

/** Where exported clips go: `outputDir` when it is a non-empty text, else the Videos folder's "Vantelo". */
std::string outputFolder(const Json& config, const std::string& videoFolder);

/** The members of `current` in their order, each named in `changes` taking its value; new ones appended. */
Json mergedAppConfig(const Json& current, const Json& changes);

} // namespace vantelo::formats
