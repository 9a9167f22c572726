#pragma once

#include <QIcon>

namespace vantelo::host {

/** The built-in 32 × 32 RGBA window icon: a film frame with a play mark. */
QIcon windowIcon();

} // namespace vantelo::host
