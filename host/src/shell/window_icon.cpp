#include "shell/window_icon.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace vantelo::host {

QIcon windowIcon()
{
    QImage image(32, 32, QImage::Format_RGBA8888);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x32, 0x72, 0xbb));
    painter.drawRoundedRect(QRectF(1, 4, 30, 24), 5, 5);
    painter.setBrush(QColor(0xfb, 0xd0, 0x65));
    for (int x = 4; x < 30; x += 6) {
        painter.drawRect(QRectF(x, 6, 3, 2));
        painter.drawRect(QRectF(x, 24, 3, 2));
    }
    QPainterPath play;
    play.moveTo(12, 11);
    play.lineTo(22, 16);
    play.lineTo(12, 21);
    play.closeSubpath();
    painter.setBrush(Qt::white);
    painter.drawPath(play);
    return QIcon(QPixmap::fromImage(image));
}

} // namespace vantelo::host
