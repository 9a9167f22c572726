#pragma once

#include "core/window_controller.h"

namespace vantelo::host {

/**
 * The native command `show_in_folder`: reveals `path` in the system file browser without
 * waiting for it. Throws std::invalid_argument when `path` is missing or not text.
 */
void showInFolder(const core::Json& args);

} // namespace vantelo::host
