#include "shell/instance_channel.h"

#include <memory>
#include <optional>

#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include "platform/private_folder.h"
#include "services/app_identity.h"
#include "shell/qt_text.h"

namespace vantelo::host {
namespace {

constexpr int kWaitMs = 2000;
// How long a second start waits for the first one's socket.
constexpr qint64 kStartingMs = 10000;
// A message is a handful of paths; anything longer is not from our program.
constexpr qint64 kLongestMessage = 1 << 20;

QByteArray messageOf(const HandOver& handOver)
{
    const QJsonObject message{{QStringLiteral("files"), QJsonArray::fromStringList(handOver.files)},
        {QStringLiteral("activationToken"), handOver.activationToken}};
    return QJsonDocument(message).toJson(QJsonDocument::Compact);
}

/** The absolute paths and the token the message names; nothing for a malformed message. */
std::optional<HandOver> handOverOf(const QByteArray& message)
{
    const QJsonDocument document = QJsonDocument::fromJson(message);
    if (!document.isObject() || !document.object().value(QStringLiteral("files")).isArray())
        return std::nullopt;
    HandOver handOver;
    for (const QJsonValue& value : document.object().value(QStringLiteral("files")).toArray())
        if (value.isString() && QDir::isAbsolutePath(value.toString()))
            handOver.files << value.toString();
    handOver.activationToken = document.object().value(QStringLiteral("activationToken")).toString();
    return handOver;
}

/** Whether the program at the other end of a connected local socket runs as the current user. */
bool peerIsThisUser(qintptr descriptor)
{
#if defined(Q_OS_LINUX)
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return ::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0
        && credentials.uid == ::getuid();
#elif defined(Q_OS_UNIX)
    uid_t user = 0;
    gid_t group = 0;
    return ::getpeereid(static_cast<int>(descriptor), &user, &group) == 0 && user == ::getuid();
#else
    // Windows names its pipes per session; the folder check has no equivalent there.
    (void)descriptor;
    return true;
#endif
}

} // namespace

InstanceChannel::InstanceChannel(const QString& folder, QObject* parent)
    : QObject(parent)
    , m_socketName(
          folder + QLatin1Char('/') + toQString(services::kAppIdentity.identifier) + QStringLiteral(".instance"))
    , m_lock(folder + QLatin1Char('/') + toQString(services::kAppIdentity.identifier) + QStringLiteral(".lock"))
{
    // A lock whose owner is gone is taken over at once; a live owner keeps it however old.
    m_lock.setStaleLockTime(0);
}

std::optional<QString> InstanceChannel::folderForCurrentUser()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty() || !platform::isPrivateFolder(runtime.toStdString()))
        return std::nullopt;
    return runtime;
}

bool InstanceChannel::handOver(const HandOver& handOver) const
{
    // The instance that holds the lock may still be starting: its socket comes a moment later.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        QLocalSocket socket;
        socket.connectToServer(m_socketName);
        if (socket.waitForConnected(kWaitMs)) {
            if (!peerIsThisUser(socket.socketDescriptor()))
                return false;
            socket.write(messageOf(handOver));
            socket.flush();
            socket.disconnectFromServer();
            return socket.state() == QLocalSocket::UnconnectedState || socket.waitForDisconnected(kWaitMs);
        }
        if (waited.elapsed() > kStartingMs)
            return false;
        QThread::msleep(100);
    }
}

bool InstanceChannel::becomePrimary()
{
    if (!m_lock.tryLock(0))
        return false;
    // Holding the lock, whatever socket is there was left by an instance that is gone.
    QLocalServer::removeServer(m_socketName);
    m_server = new QLocalServer(this);
    connect(m_server, &QLocalServer::newConnection, this, &InstanceChannel::receive);
    return m_server->listen(m_socketName);
}

void InstanceChannel::receive()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        if (!peerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto message = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, socket, [socket, message] {
            *message += socket->readAll();
            if (message->size() > kLongestMessage)
                socket->abort();
        });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, message] {
            *message += socket->readAll();
            socket->deleteLater();
            if (message->size() > kLongestMessage)
                return;
            if (const auto arrived = handOverOf(*message))
                emit handedOver(*arrived);
        });
    }
}

QString activationTokenOfThisStart()
{
    const QString wayland = qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
    return wayland.isEmpty() ? qEnvironmentVariable("DESKTOP_STARTUP_ID") : wayland;
}

QStringList filesFromArguments(const QStringList& arguments)
{
    QStringList files;
    for (const QString& argument : arguments.mid(1))
        files << QFileInfo(argument).absoluteFilePath();
    return files;
}

} // namespace vantelo::host
