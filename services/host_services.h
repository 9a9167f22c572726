#pragma once

#include <string>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

namespace vantelo::services {

/** The look of a native message box. */
enum class MessageKind { Info, Warning, Error };

/**
 * Every operation the host offers the C++ layers. Async operations are QCoro tasks; a refused or
 * failed request throws HostError with the host's message text.
 */
class HostServices {
public:
    virtual ~HostServices() = default;

    /** A native message box; completes when the user closes it. An empty title shows none. */
    virtual QCoro::Task<> message(std::string text, std::string title, MessageKind kind) = 0;

    /** Delivers an event to the listeners of that name in every open window. */
    virtual void emitEvent(const std::string& name, const nlohmann::ordered_json& payload) = 0;
};

} // namespace vantelo::services
