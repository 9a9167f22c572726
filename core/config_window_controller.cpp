/*
 * Builds the controller of the Settings and Export windows. Its state is the window's
 * configuration plus the API-keys page address. Its actions are the configuration actions plus one
 * that opens that page.
 */
#include "core/config_window_controller.h"

namespace vantelo::core {
namespace {

constexpr const char* kApiKeysPage = "https://platform.openai.com/api-keys";

// Each state field becomes JSON directly, with no conversion of its own.
const auto plainJson = [](const auto& value) { return Json(value); };

} // namespace

ConfigWindowController::ConfigWindowController(services::HostServices& host)
    : m_host(host)
    , m_state{Json(), kApiKeysPage}
    , m_config(
          host, [this]() -> const Json& { return m_state.appConfig; },
          [this](Json config) {
              m_state.appConfig = std::move(config);
              // Each stored configuration is published as a patch of appConfig alone, once a
              // channel is attached; before that, only the state changes.
              if (channel())
                  channel()->publishState(fieldsJson(m_state, fieldSet<&State::appConfig>(), plainJson));
          })
{
    addConfigActions(m_config);
    addAction("openApiKeysPage", [this](const Json&) -> QCoro::Task<Json> {
        co_await m_host.openUrl(kApiKeysPage);
        co_return Json();
    });
}

Json ConfigWindowController::state() const
{
    return wholeStateJson(m_state, plainJson);
}

} // namespace vantelo::core
