/*
 * Carries one window's requests from the page to its controller and sends every answer, patch and
 * event back as compact JSON text through toPage. The bridge is handed to the controller at
 * construction, so the controller's publishState and sendEvent calls reach the page through it. A
 * call is first parsed and checked. `connect` is answered at once from the controller's state
 * text. Any other command runs in the answer coroutine, which replies with the result or refuses
 * with the exception's message. Patches are numbered in order by m_seq.
 */
#include "shell/bridge.h"

#include <exception>

#include <QPointer>

#include "formats/json_text.h"
#include "shell/show_in_folder.h"

namespace vantelo::host {

Bridge::Bridge(core::WindowController& controller, QObject* parent)
    : QObject(parent)
    , m_controller(controller)
{
    // Hands the controller this bridge as its core::ViewChannel.
    m_controller.attach(this);
}

void Bridge::call(int id, const QString& name, const QString& args)
{
    core::Json parsed;
    try {
        // Only std::invalid_argument is caught here; its message becomes the refusal text sent
        // back under this id.
        parsed = formats::parseOutsideJson(args.toStdString());
    } catch (const std::invalid_argument& refusal) {
        refuse(id, refusal.what());
        return;
    }
    // Valid JSON that is not an object, such as "[1]" or "3", is refused before the command name
    // is even looked at.
    if (!parsed.is_object()) {
        refuse(id, "invalid args for command " + name.toStdString() + ": expected one object of named arguments");
        return;
    }
    if (name == QStringLiteral("connect")) {
        replyConnect(id);
        return;
    }
    // The coroutine is not awaited, so call returns while the action may still be waiting.
    answer(id, name.toStdString(), std::move(parsed));
}

QCoro::Task<> Bridge::answer(int id, std::string name, core::Json args)
{
    // The QPointer turns null if the bridge is destroyed during the co_await, which the check
    // after it relies on.
    QPointer<Bridge> self(this);
    core::Json result;
    std::string failure;
    try {
        result = co_await run(name, args);
    } catch (const std::exception& error) {
        failure = error.what();
    }
    // The window may have closed while the action waited.
    if (!self)
        co_return;
    if (failure.empty())
        reply(id, result);
    else
        refuse(id, failure);
}

QCoro::Task<core::Json> Bridge::run(const std::string& name, const core::Json& args)
{
    // This command is handled here rather than by the controller, and it answers with a null
    // result.
    if (name == "show_in_folder") {
        showInFolder(args);
        co_return core::Json();
    }
    co_return co_await m_controller.dispatch(name, args);
}

void Bridge::publishState(const core::Json& patch)
{
    if (m_observer)
        m_observer(patch);
    // The observer sees each patch before the page does; the pre-increment means the first patch
    // carries seq 1.
    sendEvent("state", core::Json{{"seq", ++m_seq}, {"patch", patch}});
}

void Bridge::sendEvent(const std::string& name, const core::Json& payload)
{
    post(core::Json{{"event", name}, {"payload", payload}});
}

void Bridge::replyConnect(int id)
{
    // The whole state can be large (every subtitle line): its text is written without a tree.
    const std::string text = "{\"reply\":" + std::to_string(id)
        + ",\"ok\":true,\"result\":{\"state\":" + m_controller.stateText() + ",\"seq\":" + std::to_string(m_seq) + "}}";
    // If three patches have been published, this reply carries seq 3, and the next patch carries
    // 4.
    emit toPage(QString::fromStdString(text));
}

void Bridge::reply(int id, const core::Json& result)
{
    post(core::Json{{"reply", id}, {"ok", true}, {"result", result}});
}

void Bridge::refuse(int id, const std::string& message)
{
    post(core::Json{{"reply", id}, {"ok", false}, {"error", {{"message", message}}}});
}

void Bridge::post(const core::Json& message)
{
    // Invalid UTF-8 from outside (a file name, say) is replaced rather than thrown on.
    emit toPage(QString::fromStdString(message.dump(-1, ' ', false, core::Json::error_handler_t::replace)));
}

} // namespace vantelo::host
