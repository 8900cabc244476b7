#include "platform/launchserver.h"

#include <QHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

namespace {

/// A launch that connects and then stalls must not hold a connection open for ever.
constexpr int readTimeoutMs = 5000;

/// Ends a connection whose message is not taken; the launch at the other end sees no answer.
void drop(QLocalSocket *socket)
{
    socket->abort();
    socket->deleteLater();
}

/// Whether the launch at the other end has closed its side: it gave up waiting and told its
/// user that nothing was opened, so its files must not open now.
bool hasHungUp(const QLocalSocket &socket)
{
    if (socket.state() != QLocalSocket::ConnectedState)
        return true;
    char byte = 0;
    return ::recv(int(socket.socketDescriptor()), &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

bool isComplete(const QByteArray &message)
{
    return message == QByteArrayView("\0", 1) || message.endsWith(QByteArrayView("\0\0", 2));
}

class LaunchServer final : public QObject
{
public:
    LaunchServer(Platform::LaunchMessages messages, QObject *parent)
        : QObject(parent), m_messages(std::move(messages)), m_server(new QLocalServer(this))
    {
        connect(m_server, &QLocalServer::newConnection, this, &LaunchServer::accept);
    }

    ~LaunchServer() override
    {
        // The connections go while the record of their messages is still here.
        delete m_server;
    }

    bool listen(qintptr descriptor) { return m_server->listen(descriptor); }

private:
    void accept()
    {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QObject::destroyed, this, [this, socket] { m_pending.remove(socket); });
            if (!Platform::isSameUserPeer(socket->socketDescriptor())) {
                drop(socket);
                continue;
            }
            m_pending.insert(socket, {});
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
            QTimer::singleShot(readTimeoutMs, socket, [socket] { drop(socket); });
            read(socket);
        }
    }

    void read(QLocalSocket *socket)
    {
        auto pending = m_pending.find(socket);
        if (pending == m_pending.end())
            return;
        QByteArray &message = *pending;
        message += socket->readAll();
        if (message.size() > Platform::instanceMessageLimit) {
            m_pending.erase(pending);
            drop(socket);
            return;
        }
        if (!isComplete(message))
            return;
        const std::optional<QStringList> paths = m_messages.read(message);
        m_pending.erase(pending);
        if (!paths || hasHungUp(*socket)) {
            drop(socket);
            return;
        }
        socket->write(Platform::instanceAcknowledgement);
        socket->flush();
        socket->disconnectFromServer();
        m_messages.take(*paths);
    }

    Platform::LaunchMessages m_messages;
    QLocalServer *m_server;
    QHash<QLocalSocket *, QByteArray> m_pending;
};

} // namespace

extern "C" QObject *vellumarServeLaunches(qintptr descriptor, const Platform::LaunchMessages &messages,
                                          QObject *parent)
{
    auto *server = new LaunchServer(messages, parent);
    if (!server->listen(descriptor)) {
        delete server;
        return nullptr;
    }
    return server;
}
