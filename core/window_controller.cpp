/*
 * Keeps a window's actions in a map by name. dispatch looks an action up, awaits it and passes its
 * answer or exception back to the page. addConfigActions registers four actions that close over
 * the AppConfig by reference, so that object must outlive the actions. attach stores the view
 * channel as a raw pointer and does not own it.
 */
#include "core/window_controller.h"

#include <stdexcept>

#include "core/app_config.h"
#include "formats/json_text.h"
#include "media/transcription.h"

namespace vantelo::core {
namespace {

// Both applySettings and saveSettings need `changes` to be an object. Missing, or given as 3 or a
// list, it is refused with the action's name.
Json changesArg(const Json& args, const std::string& action)
{
    const auto changes = args.find("changes");
    if (changes == args.end() || !changes->is_object())
        throw std::invalid_argument("invalid args `changes` for command `" + action + "`");
    return *changes;
}

} // namespace

Json WindowController::state() const
{
    return Json::object();
}

std::string WindowController::stateText() const
{
    return formats::jsonText(state());
}

QCoro::Task<Json> WindowController::dispatch(const std::string& name, const Json& args)
{
    const auto action = m_actions.find(name);
    // The message names the action, for example "command foo not found".
    if (action == m_actions.end())
        throw std::invalid_argument("command " + name + " not found");
    co_return co_await action->second(args);
}

void WindowController::attach(ViewChannel* channel)
{
    // A later attach replaces the earlier channel.
    m_channel = channel;
}

void WindowController::addConfigActions(AppConfig& config)
{
    addAction("getAppConfig", [&config](const Json&) -> QCoro::Task<Json> {
        const std::optional<Json> loaded = co_await config.getAppConfig();
        // A config that could not be loaded is answered as null.
        co_return loaded ? *loaded : Json();
    });
    addAction("transcriptionLanguages", [](const Json&) -> QCoro::Task<Json> {
        Json list = Json::array();
        // Each language pair becomes {"language", "code"} in the library's order.
        for (const auto& [language, code] : media::transcriptionLanguages())
            list.push_back(Json{{"language", language}, {"code", code}});
        co_return list;
    });
    addAction("applySettings", [&config](const Json& args) -> QCoro::Task<Json> {
        co_return co_await config.applySettings(changesArg(args, "applySettings"));
    });
    addAction("saveSettings", [&config](const Json& args) -> QCoro::Task<Json> {
        const std::optional<Json> saved = co_await config.saveSettings(changesArg(args, "saveSettings"));
        co_return saved ? *saved : Json();
    });
}

void WindowController::addAction(const std::string& name, Action action)
{
    // Adding a name a second time replaces the earlier action.
    m_actions[name] = std::move(action);
}

} // namespace vantelo::core
