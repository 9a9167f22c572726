#pragma once

#include "core/app_config.h"
#include "core/window_controller.h"
#include "services/host_services.h"

namespace vantelo::core {

/**
 * The controller of the Settings and Export windows: of the editor state they hold only
 * `appConfig`, with the configuration actions, and the address of the vendor's API-keys page,
 * which `openApiKeysPage` opens in the browser.
 */
class ConfigWindowController : public WindowController {
public:
    explicit ConfigWindowController(services::HostServices& host);

    Json state() const override;

private:
    services::HostServices& m_host;
    Json m_appConfig;
    AppConfig m_config;
};

} // namespace vantelo::core
