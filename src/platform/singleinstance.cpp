#include "platform/singleinstance.h"

#include "platform/temporaryfiles.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace Platform {
namespace {

int remainingMs(const QDeadlineTimer &deadline)
{
    return int(std::clamp<qint64>(deadline.remainingTime(), 0, std::numeric_limits<int>::max()));
}

/// A file descriptor, closed with its holder.
class Descriptor
{
public:
    explicit Descriptor(int descriptor = -1) : m_descriptor(descriptor) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    [[nodiscard]] int get() const { return m_descriptor; }
    [[nodiscard]] int release() { return std::exchange(m_descriptor, -1); }
    void reset(int descriptor = -1)
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        m_descriptor = descriptor;
    }

private:
    int m_descriptor;
};

/// The socket's address; none when the path is longer than an address holds.
std::optional<sockaddr_un> socketAddress(const QByteArray &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || size_t(path.size()) >= sizeof address.sun_path)
        return std::nullopt;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return address;
}

enum class Connection { made, refused, busy };

/// Connects to whoever listens on the socket file, any user. An instance whose queue of
/// connections stays full until the deadline counts as busy, as with QLocalSocket.
Connection connectTo(Descriptor &socket, const QByteArray &path, const QDeadlineTimer &deadline)
{
    const std::optional<sockaddr_un> address = socketAddress(path);
    if (!address)
        return Connection::refused;
    socket.reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (socket.get() < 0)
        return Connection::refused;
    for (;;) {
        if (::connect(socket.get(), reinterpret_cast<const sockaddr *>(&*address), sizeof *address) == 0)
            return Connection::made;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN)
            return Connection::refused;
        if (deadline.hasExpired())
            return Connection::busy;
        QThread::msleep(10);
    }
}

/// Waits until the socket is ready for `events`, or has failed; false at the deadline.
bool waitFor(int socket, short events, const QDeadlineTimer &deadline)
{
    pollfd ready{socket, events, 0};
    for (;;) {
        const int count = ::poll(&ready, 1, remainingMs(deadline));
        if (count >= 0 || errno != EINTR)
            return count > 0;
    }
}

SingleInstance::HandOff handOver(const Descriptor &socket, const QStringList &absolutePaths,
                                 const QDeadlineTimer &deadline)
{
    const QByteArray message = instanceMessage(absolutePaths);
    for (qsizetype written = 0; written < message.size();) {
        // No signal when the instance has closed its end: the launch reports it instead.
        const ssize_t sent =
            ::send(socket.get(), message.constData() + written, size_t(message.size() - written), MSG_NOSIGNAL);
        if (sent > 0)
            written += sent;
        else if (sent < 0 && errno == EINTR)
            continue;
        else if (sent < 0 && errno == EAGAIN && waitFor(socket.get(), POLLOUT, deadline))
            continue;
        else
            return SingleInstance::HandOff::noAnswer;
    }
    const QByteArrayView acknowledgement(instanceAcknowledgement);
    QByteArray answer;
    while (answer.size() < acknowledgement.size()) {
        char buffer[16];
        const ssize_t received = ::recv(socket.get(), buffer, sizeof buffer, 0);
        if (received > 0)
            answer.append(buffer, received);
        else if (received < 0 && (errno == EINTR || (errno == EAGAIN && waitFor(socket.get(), POLLIN, deadline))))
            continue;
        else
            break;
    }
    return answer.startsWith(acknowledgement) ? SingleInstance::HandOff::taken : SingleInstance::HandOff::noAnswer;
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
    // The server closes the socket and removes its file; one never served is closed here.
    delete m_server;
    closeClaimedSocket();
}

QString SingleInstance::defaultServerName()
{
    const QString name = QStringLiteral("vellumar-%1").arg(getuid());
    // Only a folder of the user's own that nobody else may enter: the runtime folder when it is
    // one, else a private folder in the user's cache. A shared folder (/tmp) would let another
    // user put a socket or a folder of theirs where the launch looks.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && !checkPrivateFolder(runtime, false))
        return QDir(runtime).filePath(name);
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    QDir().mkpath(cache);
    return QDir(QDir(cache).filePath(QStringLiteral("vellumar"))).filePath(name);
}

std::optional<QString> SingleInstance::refusal() const
{
    const QString file = socketFile();
    const QString folder = QFileInfo(file).path();
    // The cache's folder is made here, the first time; any other must be there already.
    const bool ownFolder = QFileInfo(folder).fileName() == u"vellumar" && m_serverName == defaultServerName();
    if (const std::optional<QString> failure = checkPrivateFolder(folder, ownFolder))
        return QCoreApplication::translate("SingleInstance", "cannot use the folder %1: %2")
            .arg(QDir::toNativeSeparators(folder), *failure);
    struct stat status{};
    if (::lstat(QFile::encodeName(file).constData(), &status) == 0
        && (!S_ISSOCK(status.st_mode) || status.st_uid != ::geteuid()))
        return QCoreApplication::translate("SingleInstance", "%1 is not a socket of this user")
            .arg(QDir::toNativeSeparators(file));
    return std::nullopt;
}

QString SingleInstance::socketFile() const
{
    return m_serverName.startsWith(u'/') ? m_serverName : QDir(QDir::tempPath()).filePath(m_serverName);
}

SingleInstance::HandOff SingleInstance::forward(const QStringList &absolutePaths, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    if (refusal())
        return HandOff::noInstance;
    Descriptor socket;
    switch (connectTo(socket, QFile::encodeName(socketFile()), deadline)) {
    case Connection::refused:
        return HandOff::noInstance;
    case Connection::busy:
        return HandOff::noAnswer;
    case Connection::made:
        break;
    }
    if (!isSameUserPeer(socket.get()))
        return HandOff::noInstance;
    return handOver(socket, absolutePaths, deadline);
}

SingleInstance::Launch SingleInstance::start(const QStringList &absolutePaths, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // Checked before anything the socket says counts: in a folder of the user's own, nobody
    // else can put a socket that holds the launch or takes its files.
    if (refusal())
        return Launch::refused;
    LaunchTurn turn(socketFile() + QStringLiteral(".lock"), deadline);
    Descriptor socket;
    const Connection connection = connectTo(socket, QFile::encodeName(socketFile()), deadline);
    if (connection == Connection::made && !isSameUserPeer(socket.get()))
        return Launch::refused;
    if (connection == Connection::busy)
        return Launch::notTaken;
    if (connection == Connection::refused)
        return claim() ? Launch::listening : Launch::alone;
    // The instance is there: later launches need not wait for this one's hand-off.
    turn.release();
    return handOver(socket, absolutePaths, deadline) == HandOff::taken ? Launch::handedOver : Launch::notTaken;
}

bool SingleInstance::listen()
{
    return claim() && serve();
}

bool SingleInstance::claim()
{
    if (m_server || m_socket >= 0)
        return true;
    if (refusal())
        return false;
    const QByteArray path = QFile::encodeName(socketFile());
    const std::optional<sockaddr_un> address = socketAddress(path);
    if (!address)
        return false;
    struct stat status{};
    if (::lstat(path.constData(), &status) == 0) {
        // Busy counts as alive: an instance with a full queue is still the instance.
        Descriptor probe;
        if (connectTo(probe, path, QDeadlineTimer(1000)) != Connection::refused)
            return false;
        // Nobody answers: the file was left by an instance that did not end cleanly.
        ::unlink(path.constData());
    }
    Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.get() < 0 || ::bind(socket.get(), reinterpret_cast<const sockaddr *>(&*address), sizeof *address) != 0)
        return false;
    // The user's alone, in any folder: nobody can connect before it listens, and by then only
    // the user may. The check of the peer's user on both sides stays as a second lock.
    if (::chmod(path.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(socket.get(), SOMAXCONN) != 0) {
        ::unlink(path.constData());
        return false;
    }
    m_socket = socket.release();
    return true;
}

bool SingleInstance::serve()
{
    if (m_server || m_socket < 0)
        return m_server != nullptr;
    const LaunchMessages messages{
        [](const QByteArray &message) { return parseInstanceMessage(message); },
        [this](const QStringList &paths) {
            if (paths.isEmpty())
                emit reopenRequested();
            else
                emit filesReceived(paths);
        }};
    m_server = serveLaunches(m_socket, messages, this);
    if (!m_server) {
        closeClaimedSocket();
        return false;
    }
    m_socket = -1;
    return true;
}

void SingleInstance::closeClaimedSocket()
{
    if (m_socket < 0)
        return;
    ::close(m_socket);
    m_socket = -1;
    ::unlink(QFile::encodeName(socketFile()).constData());
}

} // namespace Platform
