// The floor for start-up figures: a bare web-view window of the main window's size, nothing else.
#include <QApplication>
#include <QWebEngineView>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWebEngineView view;
    view.resize(1200, 1000);
    view.setHtml(QStringLiteral("<title>Vantelo</title><div class=topbar style='height:60px'>bare</div>"));
    view.show();
    return QApplication::exec();
}
