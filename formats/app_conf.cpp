/*
 * Reads, writes and merges app.conf as JSON and resolves the output folder. Parsing repairs
 * invalid UTF-8 first and refuses anything that is not a JSON object. Writing drops the key and
 * the credential-store note, so neither is stored in the file. The output folder falls back to the
 * Videos folder plus a fixed name.
 */
#include "formats/app_conf.h"

#include <stdexcept>

#include "formats/unicode_text.h"

namespace vantelo::formats {

Json defaultAppConfig(const std::string& videoFolder)
{
    return Json{{"outputDir", defaultOutputFolder(videoFolder)}, {"lang", "en"}, {"theme", "AUTO"}};
}

std::string defaultOutputFolder(const std::string& videoFolder)
{
    // The two parts are joined as they are, with no separator added here.
    return videoFolder + std::string(kDefaultOutputName);
}

std::string outputFolder(const Json& config, const std::string& videoFolder)
{
    // A config that is not an object, or whose outputDir is missing, not a string or empty, gives
    // the default folder; {"outputDir": ""} is one example.
    const auto configured = config.is_object() ? config.find("outputDir") : config.end();
    if (configured != config.end() && configured->is_string() && !configured->get_ref<const std::string&>().empty())
        return configured->get<std::string>();
    return defaultOutputFolder(videoFolder);
}

Json parseAppConf(std::string_view text)
{
    // The text is made valid UTF-8 before parsing; unparsable text or a list is refused.
    Json config = parseOutsideJson(toValidUtf8(text));
    if (config.is_discarded() || !config.is_object())
        throw std::invalid_argument("app.conf does not hold a JSON object");
    return config;
}

std::string appConfText(const Json& config)
{
    Json file = config;
    // Erasing a key that is absent does nothing.
    file.erase("openAIKey");
    file.erase("credentialStoreProblem");
    return jsonText(file);
}

Json mergedAppConfig(const Json& current, const Json& changes)
{
    // The merge is shallow: top-level names are replaced whole, so {"lang":"en"} with
    // {"lang":"fr","theme":"DARK"} becomes {"lang":"fr","theme":"DARK"}. A current value that is
    // not an object starts empty.
    Json merged = current.is_object() ? current : Json::object();
    for (const auto& [name, value] : changes.items())
        merged[name] = value;
    return merged;
}

} // namespace vantelo::formats
