#include "shell/web_window.h"

namespace vantelo::host {

// Content protection and taskbar hiding have no native form outside Windows in this shell.
void applyPlatformWindowOptions(QWidget&, const services::WindowOptions&) { }

} // namespace vantelo::host
