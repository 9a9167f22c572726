#include "core/config_window_controller.h"

namespace vantelo::core {
namespace {

constexpr const char* kApiKeysPage = "https://platform.openai.com/api-keys";

} // namespace

ConfigWindowController::ConfigWindowController(services::HostServices& host)
    : m_host(host)
    , m_config(
          host, [this]() -> const Json& { return m_appConfig; },
          [this](Json config) {
              m_appConfig = std::move(config);
              if (channel())
                  channel()->publishState(Json{{"appConfig", m_appConfig}});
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
    return Json{{"appConfig", m_appConfig}, {"apiKeysPage", kApiKeysPage}};
}

} // namespace vantelo::core
