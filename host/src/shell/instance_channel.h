#pragma once

#include <optional>

#include <QLockFile>
#include <QObject>
#include <QStringList>

class QLocalServer;

namespace vantelo::host {

/** What a later start hands the running program: its files, and the desktop's token for raising a window. */
struct HandOver {
    QStringList files;
    /** XDG_ACTIVATION_TOKEN (Wayland) or DESKTOP_STARTUP_ID (X11) of the later start; empty without one. */
    QString activationToken;
};

/**
 * One program per user: in a folder only the user may enter, the first start takes a lock and
 * listens on a local socket named after the identifier; a later one hands over the files it was
 * given and ends. Both ends check that the other is the same user.
 */
class InstanceChannel : public QObject {
    Q_OBJECT
public:
    /** A channel in `folder`, which must be private to the user (see platform::isPrivateFolder). */
    explicit InstanceChannel(const QString& folder, QObject* parent = nullptr);

    /**
     * The folder of the current user's instance: the runtime folder when it is private to the user;
     * none otherwise, and the program then runs on its own.
     */
    static std::optional<QString> folderForCurrentUser();

    /** Takes the lock and listens, replacing a socket a dead instance left; false when another instance holds it. */
    bool becomePrimary();

    /** Sends the files and token to the running instance, waiting while it starts; false when none answers. */
    bool handOver(const HandOver& handOver) const;

signals:
    /** Another start of the program was given these files (none: it only asked to be shown). */
    void handedOver(const vantelo::host::HandOver& handOver);

private:
    void receive();

    QString m_socketName;
    QLockFile m_lock;
    QLocalServer* m_server = nullptr;
};

/** The activation token the desktop gave this start, if it gave one. */
QString activationTokenOfThisStart();

/** The absolute paths of the files named on the command line (Qt's own options already removed). */
QStringList filesFromArguments(const QStringList& arguments);

} // namespace vantelo::host

Q_DECLARE_METATYPE(vantelo::host::HandOver)
