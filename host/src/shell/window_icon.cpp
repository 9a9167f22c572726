/*
 * Renders the bundled SVG into square images, one for each listed size, and gathers them into one
 * icon that window systems pick from.
 */
#include "shell/window_icon.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace vantelo::host {

QImage iconImage(const QString& svgPath, int size)
{
    // Premultiplied ARGB filled with transparent keeps every pixel the SVG leaves undrawn
    // see-through.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(svgPath);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

QIcon windowIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(QPixmap::fromImage(iconImage(QStringLiteral(":/vantelo/icon.svg"), size)));
    return icon;
}

} // namespace vantelo::host
