#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

namespace vantelo::host {

/** The program's icon drawn from its SVG at `size` × `size` pixels, transparent around it. */
QImage iconImage(const QString& svgPath, int size);

/** The window icon, from the SVG compiled into the program, at the sizes window systems ask for. */
QIcon windowIcon();

} // namespace vantelo::host
