#include "shell/instance_channel.h"

#include <memory>
#include <optional>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include "services/app_identity.h"
#include "shell/qt_text.h"

namespace vantelo::host {
namespace {

constexpr int kWaitMs = 2000;
// A message is a handful of paths; anything longer is not from our program.
constexpr qint64 kLongestMessage = 1 << 20;

QByteArray messageOf(const QStringList& files)
{
    return QJsonDocument(QJsonArray::fromStringList(files)).toJson(QJsonDocument::Compact);
}

/** The absolute paths the message names; nothing for an empty (a probe) or malformed message. */
std::optional<QStringList> filesOf(const QByteArray& message)
{
    const QJsonDocument document = QJsonDocument::fromJson(message);
    if (!document.isArray())
        return std::nullopt;
    QStringList files;
    for (const QJsonValue& value : document.array())
        if (value.isString() && QDir::isAbsolutePath(value.toString()))
            files << value.toString();
    return files;
}

/** Whether an instance listens there: connects and leaves without a message. */
bool answers(const QString& socketName)
{
    QLocalSocket socket;
    socket.connectToServer(socketName);
    return socket.waitForConnected(kWaitMs);
}

} // namespace

InstanceChannel::InstanceChannel(QString socketName, QObject* parent)
    : QObject(parent)
    , m_socketName(std::move(socketName))
{
}

QString InstanceChannel::socketNameForCurrentUser()
{
    // The runtime folder is the user's own (mode 0700), so only the user's programs can connect.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QString name = toQString(services::kAppIdentity.identifier) + QStringLiteral(".instance");
    return runtime.isEmpty() ? name : runtime + QLatin1Char('/') + name;
}

bool InstanceChannel::handOver(const QString& socketName, const QStringList& files)
{
    QLocalSocket socket;
    socket.connectToServer(socketName);
    if (!socket.waitForConnected(kWaitMs))
        return false;
    socket.write(messageOf(files));
    socket.flush();
    socket.disconnectFromServer();
    return socket.state() == QLocalSocket::UnconnectedState || socket.waitForDisconnected(kWaitMs);
}

bool InstanceChannel::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &InstanceChannel::receive);
    if (m_server->listen(m_socketName))
        return true;
    // A socket file that nobody answers on is what a killed instance left.
    if (m_server->serverError() != QAbstractSocket::AddressInUseError || answers(m_socketName))
        return false;
    QLocalServer::removeServer(m_socketName);
    return m_server->listen(m_socketName);
}

void InstanceChannel::receive()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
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
            if (const auto files = filesOf(*message))
                emit filesArrived(*files);
        });
    }
}

QStringList filesFromArguments(const QStringList& arguments)
{
    QStringList files;
    for (const QString& argument : arguments.mid(1))
        files << QFileInfo(argument).absoluteFilePath();
    return files;
}

} // namespace vantelo::host
