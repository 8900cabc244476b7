#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace Platform {

/// A stored reference to a file or folder outside the application: a versioned record of its
/// absolute path. Unlike a desktop bookmark it does not follow a rename: a moved target
/// resolves as missing.
class FileBookmark
{
public:
    struct Resolved {
        QString path;
        bool targetExists = false;
    };

    /// None when the path is not absolute or nothing exists there.
    [[nodiscard]] static std::optional<FileBookmark> create(const QString &path);
    /// None when the bytes are no bookmark of a version this build reads.
    [[nodiscard]] static std::optional<FileBookmark> fromData(const QByteArray &data);

    [[nodiscard]] QByteArray data() const;
    [[nodiscard]] const QString &path() const { return m_path; }
    [[nodiscard]] Resolved resolve() const;

private:
    explicit FileBookmark(QString path) : m_path(std::move(path)) {}
    QString m_path;
};

/// Access to a file the user chose, started and stopped in pairs. The desktop grants it
/// through file permissions alone, so it always succeeds; callers still hold it around use.
class ScopedAccess
{
public:
    explicit ScopedAccess(const QString &path) : m_path(path) {}
    ScopedAccess(const ScopedAccess &) = delete;
    ScopedAccess &operator=(const ScopedAccess &) = delete;
    ~ScopedAccess() = default;

    [[nodiscard]] bool granted() const { return true; }

private:
    QString m_path;
};

} // namespace Platform
