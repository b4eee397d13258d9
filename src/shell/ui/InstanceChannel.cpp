#include "InstanceChannel.h"

#include "shell/HandOver.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr int kPeerPatienceMs = 1000;

// True when the process at the other end of the connected socket `descriptor` runs as this user.
bool PeerIsThisUser(qintptr descriptor) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}
} // namespace

QString InstanceSocketPath() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return QDir(folder).filePath(QStringLiteral("kistana-%1.socket").arg(::getuid()));
}

InstanceServer::InstanceServer(QObject* parent) : QObject(parent), m_server(new QLocalServer(this)) {
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &InstanceServer::accept);
}

bool InstanceServer::listen(const QString& socketPath) {
    QLocalServer::removeServer(socketPath);
    return m_server->listen(socketPath);
}

void InstanceServer::accept() {
    while (QLocalSocket* peer = m_server->nextPendingConnection()) {
        connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        if (!PeerIsThisUser(peer->socketDescriptor())) {
            peer->abort();
            continue;
        }
        // Qt stops taking bytes from the system once this much is buffered: one byte more than a whole message
        // shows a message too long, without holding more.
        peer->setReadBufferSize(kMaxHandedPath + 5);
        auto received = std::make_shared<QByteArray>();
        connect(peer, &QLocalSocket::readyRead, this, [this, peer, received] { read(peer, *received); });
        QTimer::singleShot(kPeerPatienceMs, peer, [peer] { peer->abort(); });
        read(peer, *received);
    }
}

void InstanceServer::read(QLocalSocket* peer, QByteArray& received) {
    received += peer->readAll();
    const HandOver message = DecodeHandOver(received);
    if (message.state == HandOver::State::Incomplete)
        return;
    peer->abort();
    if (message.state == HandOver::State::Complete)
        emit handed(message.container);
}

bool HandToRunningInstance(const QString& socketPath, const QString& container, int timeoutMs) {
    // Outside a private runtime folder another user could have put a socket of theirs in our socket's place.
    if (QFileInfo(socketPath).ownerId() != ::getuid())
        return false;
    const QByteArray message =
        EncodeHandOver(container.isEmpty() ? QString() : QFileInfo(container).absoluteFilePath());
    if (message.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(message);
    const bool sent = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return sent;
}
