// The native menu: each item is an alias of an action the store has.
#include <map>
#include <string_view>

#include "core/editor_store.h"

namespace vantelo::core {
namespace {

constexpr const char* kGuidesPage = "https://vantelo.dervalon.com/guides";
// Named arrays rather than literals, because a string literal cannot be a template argument while
// a constexpr array with internal linkage can; now<> passes them on to markLine.
constexpr char kStart[] = "start";
constexpr char kEnd[] = "end";

/** One of the editor's synchronous actions as a menu entry. */
template <auto Action, auto... Args>
QCoro::Task<> now(EditorStore& store)
{
    (store.*Action)(Args...);
    // The co_return alone makes this a coroutine, so a plain synchronous call fits the same
    // Task-returning signature as the asynchronous entries.
    co_return;
}

} // namespace

QCoro::Task<> EditorStore::openGuides()
{
    co_await m_host.openUrl(kGuidesPage);
}

QCoro::Task<> EditorStore::appMenuClick(std::string id)
{
    using MenuAction = std::function<QCoro::Task<>(EditorStore&)>;
    // Built once on the first click and shared by all later ones; every entry is awaited the same
    // way whether it waits or not.
    static const std::map<std::string_view, MenuAction> kMenu{
        {"new", &EditorStore::newVideo},
        {"open", &EditorStore::openProject},
        {"save", &EditorStore::saveProject},
        {"save_srt", &EditorStore::saveAsSRT},
        {"export", &EditorStore::openExportWindow},
        {"clip", &EditorStore::createClip},
        {"settings", &EditorStore::openSettingsWindow},
        {"about", &EditorStore::about},
        {"doc", &EditorStore::openGuides},
        {"undo", now<&Editor::undo>},
        {"redo", now<&Editor::redo>},
        {"mark_start", now<&Editor::markLine, kStart>},
        {"mark_end", now<&Editor::markLine, kEnd>},
        {"clear_all", now<&Editor::clearAll>},
        {"clip_preview", now<&Editor::previewClip, PreviewType::AUDIO>},
        {"clip_preview_video", now<&Editor::previewClip, PreviewType::VIDEO>},
        {"clip_edit", now<&Editor::editClip>},
        {"clip_delete", now<&Editor::deleteSelectedClip>},
    };
    const auto item = kMenu.find(id);
    // An id with no entry does nothing.
    if (item != kMenu.end())
        co_await item->second(*this);
}

} // namespace vantelo::core
