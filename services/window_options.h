#pragma once

#include <string>

namespace vantelo::services {

/** How a window is created; a field left alone keeps its default. Sizes are logical pixels. */
struct WindowOptions {
    std::string label;
    std::string url = "index.html";
    bool fileDropEnabled = true;
    bool center = false;
    double width = 800;
    double height = 600;
    bool resizable = true;
    bool maximizable = true;
    bool minimizable = true;
    bool closable = true;
    std::string title;
    bool fullscreen = false;
    bool focus = true;
    bool visible = true;
    bool decorations = true;
    bool alwaysOnTop = false;
    bool contentProtected = false;
    bool skipTaskbar = false;
};

/** The window that exists at start-up. */
inline WindowOptions mainWindowOptions()
{
    WindowOptions options;
    options.label = "main";
    options.width = 1200;
    options.height = 1000;
    options.title = "Vantelo";
    return options;
}

} // namespace vantelo::services
