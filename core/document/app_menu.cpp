// The native menu: each item is an alias of an action the store has.
#include <map>
#include <string_view>

#include "core/editor_store.h"

namespace vantelo::core {
namespace {

constexpr const char* kGuidesPage = "https://vantelo.dervalon.com/guides";

} // namespace

QCoro::Task<> EditorStore::openGuides()
{
    co_await m_host.openUrl(kGuidesPage);
}

QCoro::Task<> EditorStore::appMenuClick(std::string id)
{
    // The lambdas are captureless: a coroutine's captures would not outlive its first wait.
    using MenuAction = std::function<QCoro::Task<>(EditorStore&)>;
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
        {"undo",
            [](EditorStore& store) -> QCoro::Task<> {
                store.undo();
                co_return;
            }},
        {"redo",
            [](EditorStore& store) -> QCoro::Task<> {
                store.redo();
                co_return;
            }},
        {"mark_start",
            [](EditorStore& store) -> QCoro::Task<> {
                store.markLine("start");
                co_return;
            }},
        {"mark_end",
            [](EditorStore& store) -> QCoro::Task<> {
                store.markLine("end");
                co_return;
            }},
        {"clear_all",
            [](EditorStore& store) -> QCoro::Task<> {
                store.clearAll();
                co_return;
            }},
        {"clip_preview",
            [](EditorStore& store) -> QCoro::Task<> {
                store.previewClip(PreviewType::AUDIO);
                co_return;
            }},
        {"clip_preview_video",
            [](EditorStore& store) -> QCoro::Task<> {
                store.previewClip(PreviewType::VIDEO);
                co_return;
            }},
        {"clip_edit",
            [](EditorStore& store) -> QCoro::Task<> {
                store.editClip();
                co_return;
            }},
        {"clip_delete",
            [](EditorStore& store) -> QCoro::Task<> {
                store.deleteSelectedClip();
                co_return;
            }},
    };
    const auto item = kMenu.find(id);
    if (item != kMenu.end())
        co_await item->second(*this);
}

} // namespace vantelo::core
