#pragma once

// One running instance per user. The first launch listens on a local socket that only its user
// can reach; a later launch hands its files (or a bare "reopen") to it and ends. The socket
// lives in the user's runtime folder and its name carries the user's id.

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class QLocalServer;
class QLocalSocket;

namespace Platform {

/// The largest message a launch may send, in bytes; a longer one is dropped whole.
inline constexpr qsizetype instanceMessageLimit = 1024 * 1024;

/// The message a launch sends: one absolute path a line, closed by an empty line. No paths
/// is the request to bring the application's window up.
[[nodiscard]] QByteArray instanceMessage(const QStringList &absolutePaths);

/// Reads a complete message (ending in an empty line). Lines that are not absolute local paths
/// are left out; none when the message is not valid UTF-8 or held lines but no usable path.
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

    /// Hands the paths to a running instance and waits for its acknowledgement; false when
    /// none answered, or the one answering belongs to another user.
    bool forward(const QStringList &absolutePaths, int timeoutMs = 5000);
    /// Becomes the running instance. A socket file left behind is removed only after a
    /// connection to it has failed. False when the socket could not be made.
    bool listen();

    [[nodiscard]] QString serverName() const { return m_serverName; }

signals:
    /// A later launch handed over files, in its order.
    void filesReceived(const QStringList &paths);
    /// A later launch without files: bring a window up.
    void reopenRequested();

private:
    void accept();
    void read(QLocalSocket *socket);

    QString m_serverName;
    QLocalServer *m_server = nullptr;
    QHash<QLocalSocket *, QByteArray> m_pending;
};

} // namespace Platform
