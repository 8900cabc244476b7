#include "platform/singleinstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTimer>
#include <QRegularExpression>
#include <QUrl>

#include <sys/socket.h>
#include <unistd.h>

namespace Platform {
namespace {

const QByteArray acknowledgement = QByteArrayLiteral("ok\n");
/// A launch that connects and then stalls must not hold a connection open for ever.
constexpr int readTimeoutMs = 5000;

/// Whether the process at the other end of the socket runs as this user. Checked on both
/// sides: the server takes no orders from another user, and a launch hands no paths to a
/// socket another user put in its way.
bool isSameUser(const QLocalSocket &socket)
{
    const qintptr descriptor = socket.socketDescriptor();
    if (descriptor < 0)
        return false;
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == getuid();
}

/// Ends a connection whose message is not taken; the launch at the other end sees no answer.
void drop(QLocalSocket *socket)
{
    socket->abort();
    socket->deleteLater();
}

} // namespace

QByteArray instanceMessage(const QStringList &absolutePaths)
{
    QByteArray message;
    for (const QString &path : absolutePaths)
        message += path.toUtf8() + '\n';
    return message + '\n';
}

std::optional<QStringList> parseInstanceMessage(const QByteArray &message)
{
    if (!message.endsWith('\n') || message.size() > instanceMessageLimit)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(message);
    if (decoder.hasError())
        return std::nullopt;
    QStringList lines = text.split(u'\n');
    // The closing empty line, and the split's empty tail after it.
    lines.removeLast();
    if (lines.isEmpty() || !lines.last().isEmpty())
        return std::nullopt;
    lines.removeLast();
    QStringList paths;
    for (const QString &line : std::as_const(lines)) {
        if (line.startsWith(u'/') && !line.contains(QChar(0)) && QDir::isAbsolutePath(line))
            paths.append(QDir::cleanPath(line));
    }
    if (paths.isEmpty() && !lines.isEmpty())
        return std::nullopt;
    return paths;
}

QStringList absoluteArguments(const QStringList &arguments, const QString &workingFolder)
{
    QStringList paths;
    const QDir folder(workingFolder);
    for (const QString &argument : arguments) {
        if (argument.isEmpty())
            continue;
        static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
        if (argument.contains(scheme)) {
            const QUrl url(argument);
            if (url.isLocalFile())
                paths.append(QDir::cleanPath(url.toLocalFile()));
            continue;
        }
        paths.append(QDir::cleanPath(folder.absoluteFilePath(argument)));
    }
    return paths;
}

SingleInstance::SingleInstance(QString serverName, QObject *parent)
    : QObject(parent), m_serverName(serverName.isEmpty() ? defaultServerName() : std::move(serverName))
{
}

SingleInstance::~SingleInstance()
{
    // The connections go while the record of their messages is still here.
    delete m_server;
}

QString SingleInstance::defaultServerName()
{
    const QString name = QStringLiteral("vellumar-%1").arg(getuid());
    // The runtime folder belongs to the user alone (Qt checks its owner and mode); without one
    // the name goes to the temporary folder and the access option keeps it the user's.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? name : QDir(runtime).filePath(name);
}

bool SingleInstance::forward(const QStringList &absolutePaths, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(timeoutMs) || !isSameUser(socket))
        return false;
    socket.write(instanceMessage(absolutePaths));
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    QByteArray answer;
    while (answer.size() < acknowledgement.size() && socket.waitForReadyRead(timeoutMs))
        answer += socket.readAll();
    return answer.startsWith(acknowledgement);
}

bool SingleInstance::listen()
{
    if (m_server)
        return true;
    // The access option makes Qt bind elsewhere and move the socket into place, which would
    // replace a live instance's socket: whether the name is taken is checked here first.
    const QString socketFile = m_serverName.startsWith(u'/') ? m_serverName : QDir(QDir::tempPath()).filePath(m_serverName);
    if (QFileInfo::exists(socketFile)) {
        QLocalSocket probe;
        probe.connectToServer(m_serverName);
        if (probe.waitForConnected(1000))
            return false;
        // Nobody answers: the file was left by an instance that did not end cleanly.
        QLocalServer::removeServer(m_serverName);
    }
    auto *server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(m_serverName)) {
        delete server;
        return false;
    }
    m_server = server;
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
    return true;
}

void SingleInstance::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QObject::destroyed, this, [this, socket] { m_pending.remove(socket); });
        if (!isSameUser(*socket)) {
            drop(socket);
            continue;
        }
        m_pending.insert(socket, {});
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        QTimer::singleShot(readTimeoutMs, socket, [socket] { drop(socket); });
        read(socket);
    }
}

void SingleInstance::read(QLocalSocket *socket)
{
    auto pending = m_pending.find(socket);
    if (pending == m_pending.end())
        return;
    QByteArray &message = *pending;
    message += socket->readAll();
    if (message.size() > instanceMessageLimit) {
        m_pending.erase(pending);
        drop(socket);
        return;
    }
    if (message != "\n" && !message.endsWith("\n\n"))
        return;
    const std::optional<QStringList> paths = parseInstanceMessage(message);
    m_pending.erase(pending);
    if (!paths) {
        drop(socket);
        return;
    }
    socket->write(acknowledgement);
    socket->flush();
    socket->disconnectFromServer();
    if (paths->isEmpty())
        emit reopenRequested();
    else
        emit filesReceived(*paths);
}

} // namespace Platform
