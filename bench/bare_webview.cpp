// The floor for start-up figures: a bare web-view window of the main window's size, drawn as the
// program draws its windows, nothing else.
#include <QApplication>
#include <QWebEngineView>

#include "shell/software_drawing.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    vantelo::host::drawInSoftwareWithoutGraphicsDriver();
    QWebEngineView view;
    view.resize(1200, 1000);
    view.setHtml(QStringLiteral("<title>Vantelo</title><div data-connected=yes><div class=topbar style='height:60px'>bare</div></div>"));
    view.show();
    return QApplication::exec();
}
