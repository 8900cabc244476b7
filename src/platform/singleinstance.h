#pragma once

// One running instance per user. The first launch listens on a local socket that only its user
// can reach; a later launch hands its files (or a bare "reopen") to it and ends. The socket
// lives in a folder of the user's own (the runtime folder, else a private folder in the cache)
// and its name carries the user's id.
//
// A launch talks to the socket through the system's own calls; the server that reads the
// launches is a QLocalServer in a module (platform/launchserver.h), opened once the first
// window is up. Until then the socket is bound and listening, and launches wait in its queue.

#include "platform/launchserver.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace Platform {

/// How long a later launch waits for the running instance to take its files.
inline constexpr int handOffTimeoutMs = 30000;

/// The message a launch sends: each absolute path in UTF-8 followed by a NUL byte, closed by
/// one more NUL. A path holds no NUL, so any name arrives whole, line breaks included. No paths
/// is the request to bring the application's window up.
[[nodiscard]] QByteArray instanceMessage(const QStringList &absolutePaths);

/// Reads a complete message (ending in an empty entry). Entries that are not absolute local
/// paths are left out; none when the message is not valid UTF-8 or held entries but no usable
/// path.
[[nodiscard]] std::optional<QStringList> parseInstanceMessage(const QByteArray &message);

/// The launch's file arguments as absolute paths, resolved against `workingFolder`; `file:`
/// URLs are taken as their local path, other URLs are left out.
[[nodiscard]] QStringList absoluteArguments(const QStringList &arguments, const QString &workingFolder);

/// The socket of the running instance, and the server side of it.
class SingleInstance final : public QObject
{
    Q_OBJECT

public:
    /// `serverName` is for tests; empty takes the user's own socket.
    explicit SingleInstance(QString serverName = {}, QObject *parent = nullptr);
    ~SingleInstance() override;

    /// The user's own socket: "vellumar-<uid>" in the user's runtime folder.
    [[nodiscard]] static QString defaultServerName();

    enum class HandOff {
        /// Nobody listens (or only another user does): this launch may become the instance.
        noInstance,
        /// The running instance acknowledged the paths.
        taken,
        /// An instance listens but did not take the paths in time; it will not open them later.
        noAnswer,
    };
    /// Hands the paths to a running instance and waits up to `timeoutMs` for its acknowledgement.
    HandOff forward(const QStringList &absolutePaths, int timeoutMs = handOffTimeoutMs);
    /// Becomes the running instance and serves launches at once: `claim`, then `serve`.
    bool listen();
    /// Becomes the running instance: binds the socket, and later launches wait in its queue
    /// until `serve`. A socket file left behind is removed only after a connection to it has
    /// failed. False when the socket could not be made or another instance listens on it.
    bool claim();
    /// Takes the launches waiting on the claimed socket and those to come. False when the
    /// server's module cannot be opened: the socket is then closed and removed, so that later
    /// launches run on their own instead of waiting for an answer that never comes.
    bool serve();

    enum class Launch {
        handedOver,
        /// An instance runs but did not take the paths: the launch must end without a window.
        notTaken,
        /// This launch is the running instance now; it takes later launches once it `serve`s.
        listening,
        /// No instance runs and the socket could not be made: the launch runs on its own.
        alone,
        /// The socket's folder or file is not the user's own, or another user answers on it:
        /// the launch runs on its own at once, told why by `refusal`.
        refused,
    };
    /// A launch's start: hands the paths to the running instance, or becomes it when none
    /// listens. Launches starting together take turns, so only one of them becomes the instance.
    Launch start(const QStringList &absolutePaths, int timeoutMs = handOffTimeoutMs);

    [[nodiscard]] QString serverName() const { return m_serverName; }

    /// Why the socket may not be used: its folder is not one of the user's own with mode 0700,
    /// or its file is not a socket of the user; none when it may.
    [[nodiscard]] std::optional<QString> refusal() const;

signals:
    /// A later launch handed over files, in its order.
    void filesReceived(const QStringList &paths);
    /// A later launch without files: bring a window up.
    void reopenRequested();

private:
    /// The socket's file: the name itself when absolute, else where Qt puts it.
    [[nodiscard]] QString socketFile() const;
    /// Closes the claimed socket that no server took, and removes its file.
    void closeClaimedSocket();

    QString m_serverName;
    /// Claimed and not yet served.
    int m_socket = -1;
    /// The module's server, which owns the socket once it serves.
    QObject *m_server = nullptr;
};

} // namespace Platform
