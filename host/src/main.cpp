#include <exception>
#include <iostream>

#include <QApplication>

#include "services/app_identity.h"
#include "shell/app_paths.h"
#include "shell/content_scheme.h"
#include "shell/host_application.h"
#include "shell/qt_text.h"
#include "shell/window_icon.h"

int main(int argc, char** argv)
{
    using namespace vantelo;
    try {
        host::registerSchemes();
        QApplication app(argc, argv);
        QApplication::setApplicationName(host::toQString(services::kAppIdentity.productName));
        QApplication::setApplicationVersion(host::toQString(services::kAppIdentity.version));
        QApplication::setWindowIcon(host::windowIcon());
        // Hidden windows count as open: the host ends the process when its registry is empty.
        QApplication::setQuitOnLastWindowClosed(false);

        host::HostApplication host(host::AppPaths::forCurrentUser());
        host.start();
        return QApplication::exec();
    } catch (const std::exception& error) {
        std::cerr << "error while running vantelo application: " << error.what() << std::endl;
        return 1;
    }
}
