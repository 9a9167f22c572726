#pragma once

#include <optional>

#include <QLockFile>
#include <QObject>
#include <QStringList>

class QLocalServer;

namespace vantelo::host {

/**
 * One program per user: in a folder only the user may enter, the first start takes a lock and
 * listens on a local socket named after the identifier; a later one hands over the files it was
 * given and ends. Both ends check that the other is the same user.
 */
class InstanceChannel : public QObject {
    Q_OBJECT
public:
    /** A channel in `folder`, which must be private to the user (see files::isPrivateFolder). */
    explicit InstanceChannel(const QString& folder, QObject* parent = nullptr);

    /**
     * The folder of the current user's instance: the runtime folder when it is private to the user;
     * none otherwise, and the program then runs on its own.
     */
    static std::optional<QString> folderForCurrentUser();

    /** Takes the lock and listens, replacing a socket a dead instance left; false when another instance holds it. */
    bool becomePrimary();

    /** Sends `files` to the running instance, waiting while it starts; false when none answers. */
    bool handOver(const QStringList& files) const;

signals:
    /** Another start of the program was given these files (none: it only asked to be shown). */
    void filesArrived(const QStringList& files);

private:
    void receive();

    QString m_socketName;
    QLockFile m_lock;
    QLocalServer* m_server = nullptr;
};

/** The absolute paths of the files named on the command line (Qt's own options already removed). */
QStringList filesFromArguments(const QStringList& arguments);

} // namespace vantelo::host
