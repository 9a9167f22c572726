#pragma once

#include "core/app_config.h"
#include "core/field_table.h"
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

    struct State {
        Json appConfig;
        std::string apiKeysPage;
    };

private:
    services::HostServices& m_host;
    State m_state;
    AppConfig m_config;
};

template <>
struct FieldTable<ConfigWindowController::State> {
    static constexpr std::tuple fields{
        Field{"appConfig", &ConfigWindowController::State::appConfig},
        Field{"apiKeysPage", &ConfigWindowController::State::apiKeysPage},
    };
};

} // namespace vantelo::core
