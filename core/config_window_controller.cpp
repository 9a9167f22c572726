#include "core/config_window_controller.h"

namespace vantelo::core {

ConfigWindowController::ConfigWindowController(services::HostServices& host)
    : m_config(
        host, [this]() -> const Json& { return m_appConfig; },
        [this](Json config) {
            m_appConfig = std::move(config);
            if (channel())
                channel()->publishState(Json{{"appConfig", m_appConfig}});
        })
{
    addConfigActions(m_config);
}

Json ConfigWindowController::state() const
{
    return Json{{"appConfig", m_appConfig}};
}

} // namespace vantelo::core
