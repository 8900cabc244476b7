#pragma once

#include <QString>

#include <optional>

namespace Platform {

/// Where the application's temporary files go below: $XDG_RUNTIME_DIR when set, else the
/// user's cache location.
[[nodiscard]] QString temporaryRoot();

/// None when the folder, opened without following a link, is one of this user's with mode
/// 0700; else the reason, naming it. `create` makes a missing folder first (0700).
[[nodiscard]] std::optional<QString> checkPrivateFolder(const QString &path, bool create);

/// The temporary files of one run, private to the user who runs it.
///
/// Below the root, the user's own folder: "vellumar" on a root that only the user may write
/// into, "vellumar-<uid>" on one that others share (/tmp). In it, one folder per run, locked
/// for as long as the run lasts; every folder is made 0700. A run's folder is removed when it
/// ends, and the folders of runs that ended without removing theirs (a crash) when the next
/// one starts. Nothing is created before the first file needs a folder.
///
/// Every folder is opened without following a link and used through its descriptor, and must
/// be one of this user's with mode 0700: a link, a folder of another user or one open to others
/// (planted in a shared root) is refused with a message that names it, and nothing in it is
/// locked or removed.
class TemporaryFiles
{
public:
    /// Removes what runs that are gone left below the root.
    explicit TemporaryFiles(QString root);
    /// Removes the run's folder and all in it.
    ~TemporaryFiles();

    TemporaryFiles(const TemporaryFiles &) = delete;
    TemporaryFiles &operator=(const TemporaryFiles &) = delete;

    struct Folder {
        /// None when the folder could not be made.
        std::optional<QString> path;
        /// The system's reason when it could not.
        QString failure;
    };
    /// A new, empty folder for one file below the run's `area` (a plain folder name).
    [[nodiscard]] Folder freshFolder(const QString &area);
    /// Removes everything made below the run's `area`.
    void clear(const QString &area);

    /// The user's own folder below the root.
    [[nodiscard]] QString userFolder() const;

private:
    /// Makes the user's folder and the run's locked folder, once; false with m_failure set.
    bool prepareRun();

    QString m_root;
    QString m_runFolder;
    QString m_failure;
    int m_lock = -1;
    /// The user's folder and the run's, open once checked.
    int m_userFd = -1;
    int m_runFd = -1;
};

} // namespace Platform
