#pragma once

#include <QObject>
#include <QStringList>

class QLocalServer;

namespace vantelo::host {

/**
 * One program per user: the first instance listens on a local socket named after the identifier
 * in the user's private runtime folder; a later one hands over the files it was given and ends.
 */
class InstanceChannel : public QObject {
    Q_OBJECT
public:
    explicit InstanceChannel(QString socketName, QObject* parent = nullptr);

    /** The socket of the current user's instance. */
    static QString socketNameForCurrentUser();

    /** Sends `files` to the instance listening on `socketName`; false when none answers. */
    static bool handOver(const QString& socketName, const QStringList& files);

    /** Starts listening, taking over a socket that a dead instance left; false when that fails. */
    bool listen();

signals:
    /** Another start of the program was given these files (none: it only asked to be shown). */
    void filesArrived(const QStringList& files);

private:
    void receive();

    QString m_socketName;
    QLocalServer* m_server = nullptr;
};

/** The absolute paths of the files named on the command line (Qt's own options already removed). */
QStringList filesFromArguments(const QStringList& arguments);

} // namespace vantelo::host
