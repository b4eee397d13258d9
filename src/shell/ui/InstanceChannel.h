#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

// Where the running instance listens for second starts: in the user's runtime folder, beside the one-instance
// lock, under a name that carries the user's id.
QString InstanceSocketPath();

// The running instance's side: takes the message of each second start (see HandOver.h), one per connection. A peer
// of another user, a message that is not ours, or a peer that has not said its message within a second is cut off
// unheard.
class InstanceServer : public QObject {
    Q_OBJECT
public:
    explicit InstanceServer(QObject* parent = nullptr);

    // Listens at `socketPath`, open to this user only. A socket left there by an instance that ended without
    // removing it is replaced: the caller holds the one-instance lock, so no other instance listens. False when it
    // cannot listen; second starts then end as before, silently.
    bool listen(const QString& socketPath);

signals:
    // A second start asked the window to come to the front and, when `container` is not empty, to open it.
    void handed(const QString& container);

private:
    void accept();
    // Reads what `peer` has sent so far into `received`; ends the connection once the message is whole or refused.
    void read(QLocalSocket* peer, QByteArray& received);

    QLocalServer* m_server;
};

// The second start's side: hands `container` (empty for none; a relative path is taken from this process's working
// folder) to the instance listening at `socketPath`. False when no instance of this user took it within `timeoutMs`.
bool HandToRunningInstance(const QString& socketPath, const QString& container, int timeoutMs = 2000);
