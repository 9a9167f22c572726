/*
 * Supplies the real timer-based wait, builds the store on the editor, and shows an info dialog
 * when the selected range already has its clip.
 */
#include "core/editor_store.h"

#include <qcoro/qcorotimer.h>

namespace vantelo::core {

Wait timerWait()
{
    return [](std::chrono::milliseconds duration) { return QCoro::sleepFor(duration); };
}

EditorStore::EditorStore(services::HostServices& host, ViewEffects& effects, DocumentSettings settings)
    : Editor(effects, settings.clock)
    , m_host(host)
    , m_settings(std::move(settings))
{
}

QCoro::Task<> EditorStore::createClip()
{
    // Holds the message text only when a clip for the range exists already.
    const std::optional<std::string> exists = makeClip();
    if (exists)
        co_await m_host.message(*exists, "Clip Exists", services::MessageKind::Info);
}

} // namespace vantelo::core
