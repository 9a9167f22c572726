#pragma once

#include <functional>
#include <map>
#include <string>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

namespace vantelo::core {

using Json = nlohmann::ordered_json;

class AppConfig;

/** Where a controller sends what its view must see; the host's bridge implements it per window. */
class ViewChannel {
public:
    virtual ~ViewChannel() = default;
    /** One update's fields, by name; the channel numbers the patches. */
    virtual void publishState(const Json& patch) = 0;
    /** An event for this window's page: a broadcast it receives or a view effect. */
    virtual void sendEvent(const std::string& name, const Json& payload) = 0;
};

/** A window's state and actions; views call actions by name with one object of named arguments. */
class WindowController {
public:
    using Action = std::function<QCoro::Task<Json>(const Json& args)>;

    virtual ~WindowController() = default;

    /** The whole state, answered to the page's `connect`. */
    virtual Json state() const;
    /** state() as JSON text; controllers of large states write it without the tree. */
    virtual std::string stateText() const;
    /** Runs once the window exists and its channel is attached. */
    virtual void start() { }
    /** A broadcast event that reaches this window (its page hears it too). */
    virtual void onBroadcast(const std::string& /*name*/, const Json& /*payload*/) { }

    /** Runs an action; its failures travel as exceptions to the caller. */
    QCoro::Task<Json> dispatch(const std::string& name, const Json& args);

    void attach(ViewChannel* channel);

protected:
    void addAction(const std::string& name, Action action);
    /**
     * `getAppConfig`, `applySettings` and `saveSettings` (with `changes`; the latter reports its own
     * failure and answers null) and the `transcriptionLanguages` to choose from.
     */
    void addConfigActions(AppConfig& config);
    ViewChannel* channel() const { return m_channel; }

private:
    std::map<std::string, Action> m_actions;
    ViewChannel* m_channel = nullptr;
};

} // namespace vantelo::core
