#pragma once

#include <QString>

#include "core/window_controller.h"

namespace vantelo::host {

/** Reveals a file or folder in the system file browser without waiting for it. */
void revealInFileBrowser(const QString& path);

/**
 * The native command `show_in_folder`: reveals `path`. Throws std::invalid_argument when `path`
 * is missing or not text.
 */
void showInFolder(const core::Json& args);

} // namespace vantelo::host
