// Build-time tool: writes the program's icon as the PNG sizes of the hicolor theme.
#include <cstdlib>
#include <iostream>

#include <QDir>
#include <QGuiApplication>

#include "shell/window_icon.h"

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: render_icons ICON.svg OUTPUT_FOLDER NAME\n";
        return 2;
    }
    // The offscreen platform lets the tool render with no display, as on a build machine.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString svg = QString::fromLocal8Bit(argv[1]);
    const QString output = QString::fromLocal8Bit(argv[2]);
    const QString name = QString::fromLocal8Bit(argv[3]) + QStringLiteral(".png");
    // Each size is written as OUTPUT_FOLDER/NxN/apps/NAME.png; size 48 gives
    // ".../48x48/apps/NAME.png".
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const QString folder = output + QStringLiteral("/%1x%1/apps").arg(size);
        // The first folder or file that cannot be written stops the run with exit code 1, while a
        // wrong argument count gives 2.
        if (!QDir().mkpath(folder) || !vantelo::host::iconImage(svg, size).save(folder + QLatin1Char('/') + name)) {
            std::cerr << "render_icons: cannot write " << folder.toStdString() << '\n';
            return 1;
        }
    }
    return 0;
}
