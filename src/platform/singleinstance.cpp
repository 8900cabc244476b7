#include "platform/singleinstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTimer>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <limits>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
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

int remainingMs(const QDeadlineTimer &deadline)
{
    return int(std::clamp<qint64>(deadline.remainingTime(), 0, std::numeric_limits<int>::max()));
}

enum class Connection { made, refused, busy };

/// Connects a launch to the running instance. A socket of another user counts as none; an
/// instance whose queue of connections stays full counts as busy.
Connection connectTo(QLocalSocket &socket, const QString &serverName, const QDeadlineTimer &deadline)
{
    socket.connectToServer(serverName);
    if (socket.waitForConnected(remainingMs(deadline)))
        return isSameUser(socket) ? Connection::made : Connection::refused;
    return socket.state() == QLocalSocket::ConnectingState ? Connection::busy : Connection::refused;
}

SingleInstance::HandOff handOver(QLocalSocket &socket, const QStringList &absolutePaths, const QDeadlineTimer &deadline)
{
    socket.write(instanceMessage(absolutePaths));
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(remainingMs(deadline)))
            return SingleInstance::HandOff::noAnswer;
    }
    QByteArray answer;
    while (answer.size() < acknowledgement.size() && socket.waitForReadyRead(remainingMs(deadline)))
        answer += socket.readAll();
    return answer.startsWith(acknowledgement) ? SingleInstance::HandOff::taken : SingleInstance::HandOff::noAnswer;
}

/// A folder that only its owner, this user, can enter or change.
bool isPrivateFolder(const QString &path)
{
    struct stat status{};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode)
        && status.st_uid == getuid() && (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

/// An exclusive lock on a file beside the socket, held while a launch finds out whether an
/// instance listens and, if none does, becomes it: two launches at once would otherwise both
/// find none. The system releases it when the process ends. Without a lock file of this
/// user's own (another user's file in a shared folder), or after the deadline, the launch goes
/// on without it.
class LaunchTurn
{
public:
    LaunchTurn(const QString &path, const QDeadlineTimer &deadline)
        : m_descriptor(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600))
    {
        struct stat status{};
        if (m_descriptor >= 0 && (::fstat(m_descriptor, &status) != 0 || status.st_uid != getuid())) {
            release();
            return;
        }
        while (m_descriptor >= 0 && ::flock(m_descriptor, LOCK_EX | LOCK_NB) != 0) {
            if (deadline.hasExpired())
                release();
            else
                QThread::msleep(20);
        }
    }
    ~LaunchTurn() { release(); }
    LaunchTurn(const LaunchTurn &) = delete;
    LaunchTurn &operator=(const LaunchTurn &) = delete;

    void release()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        m_descriptor = -1;
    }

private:
    int m_descriptor;
};

} // namespace

QByteArray instanceMessage(const QStringList &absolutePaths)
{
    QByteArray message;
    for (const QString &path : absolutePaths) {
        // No file name holds a NUL; one here would split the entry.
        if (path.isEmpty() || path.contains(QChar(0)))
            continue;
        message += path.toUtf8();
        message += '\0';
    }
    message += '\0';
    return message;
}

std::optional<QStringList> parseInstanceMessage(const QByteArray &message)
{
    if (!message.endsWith('\0') || message.size() > instanceMessageLimit)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(message);
    if (decoder.hasError())
        return std::nullopt;
    QStringList entries = text.split(QChar(0));
    // The closing empty entry, and the split's empty tail after it.
    entries.removeLast();
    if (entries.isEmpty() || !entries.last().isEmpty())
        return std::nullopt;
    entries.removeLast();
    QStringList paths;
    for (const QString &entry : std::as_const(entries)) {
        if (entry.startsWith(u'/') && QDir::isAbsolutePath(entry))
            paths.append(QDir::cleanPath(entry));
    }
    if (paths.isEmpty() && !entries.isEmpty())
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

QString SingleInstance::socketFile() const
{
    return m_serverName.startsWith(u'/') ? m_serverName : QDir(QDir::tempPath()).filePath(m_serverName);
}

SingleInstance::HandOff SingleInstance::forward(const QStringList &absolutePaths, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    switch (connectTo(socket, m_serverName, deadline)) {
    case Connection::refused:
        return HandOff::noInstance;
    case Connection::busy:
        return HandOff::noAnswer;
    case Connection::made:
        break;
    }
    return handOver(socket, absolutePaths, deadline);
}

SingleInstance::Launch SingleInstance::start(const QStringList &absolutePaths, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    LaunchTurn turn(socketFile() + QStringLiteral(".lock"), deadline);
    QLocalSocket socket;
    switch (connectTo(socket, m_serverName, deadline)) {
    case Connection::refused:
        return listen() ? Launch::listening : Launch::alone;
    case Connection::busy:
        return Launch::notTaken;
    case Connection::made:
        break;
    }
    // The instance is there: later launches need not wait for this one's hand-off.
    turn.release();
    return handOver(socket, absolutePaths, deadline) == HandOff::taken ? Launch::handedOver : Launch::notTaken;
}

bool SingleInstance::listen()
{
    if (m_server)
        return true;
    // The access option makes Qt bind elsewhere and move the socket into place, which would
    // replace a live instance's socket: whether the name is taken is checked here first.
    const QString socketFile = this->socketFile();
    if (QFileInfo::exists(socketFile)) {
        QLocalSocket probe;
        probe.connectToServer(m_serverName);
        if (probe.waitForConnected(1000))
            return false;
        // Nobody answers: the file was left by an instance that did not end cleanly.
        QLocalServer::removeServer(m_serverName);
    }
    auto *server = new QLocalServer(this);
    // In a folder of the user's alone (the runtime folder) nobody else reaches the socket. In any
    // other the access option keeps it the user's: Qt then binds in a private folder of its own
    // and moves the socket into place, four folder changes that cost the first window up to
    // milliseconds on a busy disk.
    if (!isPrivateFolder(QFileInfo(socketFile).absolutePath()))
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
    if (!isComplete(message))
        return;
    const std::optional<QStringList> paths = parseInstanceMessage(message);
    m_pending.erase(pending);
    if (!paths || hasHungUp(*socket)) {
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
