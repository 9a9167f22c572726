#pragma once

#include <string>
#include <vector>

#include "services/host_services.h"

namespace vantelo::testing {

/** A scripted HostServices that records what it was asked. */
class FakeHostServices : public services::HostServices {
public:
    struct Message {
        std::string text;
        std::string title;
        services::MessageKind kind;
    };
    struct Event {
        std::string name;
        nlohmann::ordered_json payload;
    };

    std::vector<Message> messages;
    std::vector<Event> events;

    QCoro::Task<> message(std::string text, std::string title, services::MessageKind kind) override
    {
        messages.push_back({std::move(text), std::move(title), kind});
        co_return;
    }

    void emitEvent(const std::string& name, const nlohmann::ordered_json& payload) override
    {
        events.push_back({name, payload});
    }
};

} // namespace vantelo::testing
