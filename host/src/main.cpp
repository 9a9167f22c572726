#include <exception>
#include <iostream>
#include <memory>
#include <optional>

#include <QApplication>

#include "platform/app_paths.h"
#include "services/app_identity.h"
#include "shell/content_scheme.h"
#include "shell/host_application.h"
#include "shell/instance_channel.h"
#include "shell/qt_text.h"
#include "shell/software_drawing.h"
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

        // A second start hands its files to the running program, which opens them. Without a
        // folder private to the user, or when the running one does not answer, it runs on its own.
        const QStringList files = host::filesFromArguments(QApplication::arguments());
        std::unique_ptr<host::InstanceChannel> channel;
        if (const std::optional<QString> folder = host::InstanceChannel::folderForCurrentUser()) {
            channel = std::make_unique<host::InstanceChannel>(*folder);
            if (!channel->becomePrimary()) {
                if (channel->handOver({files, host::activationTokenOfThisStart()}))
                    return 0;
                channel.reset();
            }
        }

        host::drawInSoftwareWithoutGraphicsDriver();
        host::HostApplication host(platform::AppPaths::forCurrentUser());
        if (channel)
            QObject::connect(channel.get(), &host::InstanceChannel::handedOver, &host,
                [&host](const host::HandOver& arrived) { host.openFiles(arrived.files, arrived.activationToken); });
        host.start();
        if (!files.isEmpty())
            host.openFiles(files);
        return QApplication::exec();
    } catch (const std::exception& error) {
        std::cerr << "error while running vantelo application: " << error.what() << std::endl;
        return 1;
    }
}
