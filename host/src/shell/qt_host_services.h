#pragma once

#include "services/host_services.h"

namespace vantelo::host {

class WindowManager;

/** HostServices on Qt: native dialogs, events through every window's bridge. */
class QtHostServices : public services::HostServices {
public:
    explicit QtHostServices(WindowManager& windows);

    QCoro::Task<> message(std::string text, std::string title, services::MessageKind kind) override;
    void emitEvent(const std::string& name, const nlohmann::ordered_json& payload) override;

private:
    WindowManager& m_windows;
};

} // namespace vantelo::host
