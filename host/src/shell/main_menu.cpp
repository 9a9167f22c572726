/*
 * Builds the main window's native menu bar and connects it to the page and the controller. Each
 * item, when triggered, sends a `menu` event with its id through the window's bridge. Item
 * availability and the "Show video" tick are first set from the controller's whole state, then
 * kept current from each patch the bridge publishes. The menu is parented to the window, so it is
 * deleted along with it.
 */
#include "shell/main_menu.h"

#include <QLayout>
#include <QMenuBar>

#include "shell/bridge.h"
#include "shell/slot_guard.h"
#include "shell/web_window.h"

namespace vantelo::host {

MainMenu::MainMenu(WebWindow& window)
    : QObject(&window)
    , m_window(window)
{
    auto* bar = new QMenuBar(&window);
    QMenu* file = bar->addMenu(tr("&File"));
    addItem(file, "new", tr("&New"), QStringLiteral("Ctrl+N"));
    addItem(file, "open", tr("&Open…"), QStringLiteral("Ctrl+O"));
    addItem(file, "save", tr("&Save"), QStringLiteral("Ctrl+S"));
    addItem(file, "save_srt", tr("Save as S&RT…"));
    addItem(file, "export", tr("&Export…"));
    file->addSeparator();
    addItem(file, "settings", tr("Se&ttings…"));
    file->addSeparator();
    // Quit closes the window directly instead of sending a menu event to the page.
    file->addAction(tr("&Quit"), &window, &QWidget::close);

    QMenu* edit = bar->addMenu(tr("&Edit"));
    addItem(edit, "undo", tr("&Undo"), QStringLiteral("Ctrl+Z"));
    addItem(edit, "redo", tr("&Redo"), QStringLiteral("Ctrl+Shift+Z"));
    edit->addSeparator();
    addItem(edit, "clear_all", tr("&Clear all"));

    QMenu* clip = bar->addMenu(tr("&Clip"));
    addItem(clip, "clip", tr("&Make clip"), QStringLiteral("C"));
    addItem(clip, "clip_preview", tr("&Preview"), QStringLiteral("Space"));
    addItem(clip, "clip_preview_video", tr("&Video preview"));
    addItem(clip, "clip_edit", tr("&Edit selection"), QStringLiteral("S"));
    addItem(clip, "clip_delete", tr("&Delete"), QStringLiteral("Del"));
    clip->addSeparator();
    addItem(clip, "mark_start", tr("Mark &start"), QStringLiteral("Z"));
    addItem(clip, "mark_end", tr("Mark e&nd"), QStringLiteral("X"));

    QMenu* view = bar->addMenu(tr("&View"));
    addItem(view, "show_video", tr("Show &video"));
    // Qt flips the tick itself on a click; showVideoChoice sets it from the configuration.
    m_items["show_video"]->setCheckable(true);
    addItem(view, "video_play", tr("&Play or pause the video"), QStringLiteral("P"));

    QMenu* help = bar->addMenu(tr("&Help"));
    addItem(help, "doc", tr("&Guides"));
    addItem(help, "about", tr("&About"));

    window.layout()->setMenuBar(bar);
    // The page keeps the window's whole configured size; the menu bar comes on top of it.
    window.resize(window.size() + QSize(0, bar->sizeHint().height()));
    // The state is read once here; after that, only patches update the menu.
    const core::Json state = window.controller().state();
    applyAvailability(state.value("enabledCommands", core::Json::object()));
    showVideoChoice(state.value("appConfig", core::Json()));
    // observeState replaces the bridge's single observer, so this menu is the only host-side
    // listener.
    window.bridge().observeState([this](const core::Json& patch) {
        guardedSlot("menu availability", [&] {
            // A patch may carry only some keys; a key that is absent leaves the matching items as
            // they are.
            if (patch.contains("enabledCommands"))
                applyAvailability(patch["enabledCommands"]);
            if (patch.contains("appConfig"))
                showVideoChoice(patch["appConfig"]);
        });
    });
}

void MainMenu::addItem(QMenu* menu, const char* id, const QString& text, const QString& shortcut)
{
    // Text after a tab is drawn as the shortcut without binding it.
    QAction* item = menu->addAction(shortcut.isEmpty() ? text : text + QLatin1Char('\t') + shortcut);
    // The id is copied into a std::string owned by the lambda, which outlives this call.
    connect(item, &QAction::triggered, this, [this, menuId = std::string(id)] {
        guardedSlot("menu item", [&] { m_window.bridge().sendEvent("menu", core::Json{{"id", menuId}}); });
    });
    // emplace keeps the first item registered under an id; a repeated id would not replace it.
    m_items.emplace(id, item);
}

void MainMenu::showVideoChoice(const core::Json& config)
{
    // Shown unless the configuration says otherwise.
    const auto shown = config.is_object() ? config.find("showVideo") : config.end();
    // {"showVideo":false} hides the video. A missing key, {"showVideo":"no"} or a configuration
    // that is not an object all leave it shown.
    const bool hidden = config.is_object() && shown != config.end() && shown->is_boolean() && !shown->get<bool>();
    m_items["show_video"]->setChecked(!hidden);
}

void MainMenu::applyAvailability(const core::Json& enabledCommands)
{
    // For {"undo":false,"foo":true,"redo":1}, only Undo is disabled: "foo" has no item and 1 is
    // not a boolean.
    for (const auto& [id, enabled] : enabledCommands.items())
        if (const auto item = m_items.find(id); item != m_items.end() && enabled.is_boolean())
            item->second->setEnabled(enabled.get<bool>());
}

} // namespace vantelo::host
