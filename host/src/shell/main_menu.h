#pragma once

#include <map>

#include <QObject>
#include <QString>

#include "core/window_controller.h"

class QAction;
class QMenu;

namespace vantelo::host {

class WebWindow;

/**
 * The main window's native menu bar. Each item sends the page a `menu` event with its menu id, as
 * the toolbar's commands do; items follow the commands' availability that the controller publishes.
 * Shortcuts are shown as text only, so that the page's key map stays the one place keys act.
 */
class MainMenu : public QObject {
    Q_OBJECT
public:
    explicit MainMenu(WebWindow& window);

    /** Enables each item whose id the availability names; items it does not name stay as they are. */
    void applyAvailability(const core::Json& enabledCommands);

    /** Ticks "Show video" as the configuration's `showVideo` says. */
    void showVideoChoice(const core::Json& config);

private:
    void addItem(QMenu* menu, const char* id, const QString& text, const QString& shortcut = {});

    WebWindow& m_window;
    std::map<std::string, QAction*> m_items;
};

} // namespace vantelo::host
