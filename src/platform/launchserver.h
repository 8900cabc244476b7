#pragma once

// The running instance's side of its socket: a QLocalServer in the module vellumar_network,
// opened once the first window shows, so that a process start does not load QtNetwork. Until
// then the socket, bound and listening from the start, holds later launches in its queue.

#include <QByteArray>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <optional>

#include <sys/socket.h>
#include <unistd.h>

class QObject;

namespace Platform {

/// The largest message a launch may send, in bytes; a longer one is dropped whole. Above what
/// a command line can carry.
inline constexpr qsizetype instanceMessageLimit = 16 * 1024 * 1024;

/// The running instance's answer to a message it took.
inline constexpr char instanceAcknowledgement[] = "ok\n";

/// Whether the process at the other end of a connected local socket runs as this user. Checked
/// on both sides: the server takes no orders from another user, and a launch hands no paths to
/// a socket another user put in its way.
inline bool isSameUserPeer(qintptr descriptor)
{
    if (descriptor < 0)
        return false;
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == ::getuid();
}

/// What the server asks of the instance about each complete message.
struct LaunchMessages {
    /// The paths a message carries; none when it is not one to take, and the launch is then
    /// left without an answer.
    std::function<std::optional<QStringList>(const QByteArray &message)> read;
    /// Paths the launch has been told were taken.
    std::function<void(const QStringList &paths)> take;
};

/// Serves the launches that connect to `descriptor`, a bound and listening local socket that
/// the server takes over: it closes the socket and removes its file when deleted. A child of
/// `parent`; null, logged, when the module cannot be opened.
[[nodiscard]] QObject *serveLaunches(qintptr descriptor, const LaunchMessages &messages, QObject *parent);

} // namespace Platform

/// The module's entry: `serveLaunches` once the module is open.
extern "C" QObject *vellumarServeLaunches(qintptr descriptor, const Platform::LaunchMessages &messages,
                                          QObject *parent);
