/*
 * Keeps a window's configuration, which lives in app.conf except for the OpenAI key, held in the
 * host's credential store. Loading reads the file, or creates it with defaults, then moves any key
 * found in the file into the store. It then puts the store's key into the JSON as "openAIKey".
 * Saving merges changes into the configuration read through m_read, writes the key to the store
 * and the rest to the file, broadcasts settings_updated, and passes the result to m_store. Small
 * readers at the end pick single members out of a loaded configuration.
 */
#include "core/app_config.h"

#include "core/error_dialog.h"
#include "formats/app_conf.h"
#include "services/errors.h"

namespace vantelo::core {
namespace {

using services::BaseFolder;

constexpr const char* kService = "Vantelo";
constexpr const char* kAccount = "openAIKey";

// Only a non-empty string counts as a key; "" or a non-string member means there is none.
std::optional<std::string> keyIn(const Json& config)
{
    const auto key = config.find("openAIKey");
    if (key != config.end() && key->is_string() && !key->get<std::string>().empty())
        return key->get<std::string>();
    return std::nullopt;
}

} // namespace

const char* const kAppConfigFile = "app.conf";
const char* const kCredentialStoreProblemMember = "credentialStoreProblem";
const char* const kCredentialStoreProblem
    = "Vantelo cannot reach this desktop's password store (the Secret Service), so it can neither read nor save "
      "the OpenAI key. Start a keyring such as GNOME Keyring, then open Vantelo again.";

AppConfig::AppConfig(services::HostServices& host, Read read, Store store)
    : m_host(host)
    , m_read(std::move(read))
    , m_store(std::move(store))
{
}

QCoro::Task<std::optional<Json>> AppConfig::getAppConfig()
{
    QCoro::Task<Json> loading = load();
    std::optional<Json> config = co_await reportingFailure(m_host, std::move(loading));
    // After a failure nothing is stored, so the window's configuration stays as it was.
    if (config)
        m_store(*config);
    co_return config;
}

QCoro::Task<std::optional<Json>> AppConfig::saveSettings(Json changes)
{
    QCoro::Task<Json> applying = applySettings(std::move(changes));
    std::optional<Json> config = co_await reportingFailure(m_host, std::move(applying));
    co_return config;
}

QCoro::Task<Json> AppConfig::load()
{
    Json config;
    if (co_await m_host.exists(kAppConfigFile, BaseFolder::AppConfig)) {
        config = formats::parseAppConf(co_await m_host.readText(kAppConfigFile, BaseFolder::AppConfig));
    } else {
        // On first run the defaults, built from the host's video folder, are written out so later
        // loads read them from the file.
        config = formats::defaultAppConfig(m_host.videoFolder());
        co_await m_host.createFolder("", BaseFolder::AppConfig, true);
        co_await m_host.writeText(kAppConfigFile, formats::appConfText(config), BaseFolder::AppConfig);
    }
    const KeyRead read = co_await storedKey(config);
    // Whatever the file held under openAIKey is replaced by the store's answer, or by null when
    // the store has none.
    config["openAIKey"] = read.key ? Json(*read.key) : Json();
    if (read.storeProblem)
        config[kCredentialStoreProblemMember] = kCredentialStoreProblem;
    co_return config;
}

QCoro::Task<AppConfig::KeyRead> AppConfig::storedKey(const Json& fileConfig)
{
    const std::optional<std::string> legacyKey = keyIn(fileConfig);
    std::optional<std::string> key;
    try {
        // A key left in the file is copied into the store first, so the read that follows returns
        // it.
        if (legacyKey)
            co_await m_host.writeSecret(kService, kAccount, *legacyKey);
        key = co_await m_host.readSecret(kService, kAccount);
    } catch (const services::HostError&) {
        // Without a usable credential store the file keeps the only copy of a legacy key, and uses it;
        // the rest of the configuration loads all the same.
        co_return KeyRead{legacyKey, true};
    }
    // The file is rewritten only after the store has accepted the key. As the tests show, the
    // rewrite leaves the key out, so the file's copy is dropped only once another copy exists.
    if (fileConfig.contains("openAIKey"))
        co_await m_host.writeText(kAppConfigFile, formats::appConfText(fileConfig), BaseFolder::AppConfig);
    co_return KeyRead{key, false};
}

QCoro::Task<> AppConfig::setViewOption(std::string name, Json value)
{
    // Merged into what is on disk when nothing is loaded yet, so no other member is lost.
    Json current = m_read();
    // The read answers something other than an object before the first load, or after a failed
    // one. Loading from disk then keeps the file's other members from being overwritten.
    if (!current.is_object())
        current = co_await load();
    const Json merged = formats::mergedAppConfig(current, Json{{name, std::move(value)}});
    co_await m_host.writeText(kAppConfigFile, formats::appConfText(merged), BaseFolder::AppConfig);
    // The event goes out before the stored value is replaced.
    m_host.emitEvent("settings_updated", Json{{"configData", merged}});
    m_store(merged);
}

QCoro::Task<Json> AppConfig::applySettings(Json changes)
{
    // After a failed load m_read gives null, so the merged configuration holds only the changes.
    Json merged = formats::mergedAppConfig(m_read(), changes);
    const std::optional<std::string> key = keyIn(merged);
    try {
        if (key)
            co_await m_host.writeSecret(kService, kAccount, *key);
        else
            co_await m_host.deleteSecret(kService, kAccount);
    } catch (const services::HostError&) {
        // When there is no key, a failed delete is tolerated, so settings without a key still save
        // without a credential store. A key that cannot be stored is refused with the store
        // problem text before the file is written.
        if (key)
            throw services::AppError(kCredentialStoreProblem);
    }
    co_await m_host.writeText(kAppConfigFile, formats::appConfText(merged), BaseFolder::AppConfig);
    m_host.emitEvent("settings_updated", Json{{"configData", merged}});
    m_store(merged);
    co_return merged;
}

std::string themeBodyClasses(const Json& config)
{
    const Json theme = configValue(config, "theme");
    // Only the exact texts "DARK" and "LIGHT" give classes. Any other value gives an empty string,
    // so no configuration text ever ends up in the classes.
    if (theme == "DARK")
        return "theme-dark bp6-dark surfaces-dark";
    if (theme == "LIGHT")
        return "theme-light";
    return "";
}

Json configValue(const Json& config, const std::string& name)
{
    // The guard keeps value() away from a non-object, such as null before the first load.
    return config.is_object() ? config.value(name, Json()) : Json();
}

bool writesSubtitles(const Json& config)
{
    // Only the boolean true enables subtitles; a string "true" does not.
    return configValue(config, "writeSubtitles") == true;
}

media::CutMode cutModeOf(const Json& config)
{
    const Json mode = configValue(config, "cutMode");
    // A non-string member, or text that names no mode, falls back to SMART.
    return mode.is_string() ? media::cutModeFromText(mode.get<std::string>()).value_or(media::CutMode::SMART)
                            : media::CutMode::SMART;
}

} // namespace vantelo::core
