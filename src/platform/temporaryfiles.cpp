/*
 * Creates, checks and removes the temporary folders of a run. openPrivateFolder() is the gate in
 * front of the rest: it yields a descriptor only for a folder that passes the owner and mode
 * checks, and later steps work relative to that descriptor. The constructor sweeps run folders
 * whose lock is free; freshFolder() calls prepareRun(), which sets up the user's folder, the run's
 * folder and the lock on first use; clear() and the destructor take things away again. A valid
 * descriptor in m_lock is the shared sign that a run folder has been set up.
 */
#include "platform/temporaryfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUuid>

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

constexpr mode_t privateFolderMode = S_IRWXU;

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

/// True when nobody but this user may add or remove names in the folder.
bool ownedPrivately(const QString &folder)
{
    struct stat info {};
    // Unlike the opens below, stat() follows a link. A root that is missing counts as not private,
    // as does one of mode 0775, whose group may write; 0755 passes, since reading is not the
    // question.
    return ::stat(encoded(folder).constData(), &info) == 0 && info.st_uid == ::geteuid()
        && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

QString notPrivateText(const QString &path)
{
    return QCoreApplication::translate("TemporaryFiles",
                                       "%1 is not a private folder of this user (a folder it owns, mode 0700).")
        .arg(QDir::toNativeSeparators(path));
}

/// The folder `name` of `parent` (AT_FDCWD for a path), opened without following a link,
/// made first when `create` asks. -1 with the failure when it is not a folder of this user
/// closed to everybody else: nothing in such a folder is touched.
int openPrivateFolder(int parent, const QByteArray &name, const QString &shownPath, bool create, QString &failure)
{
    bool made = false;
    if (create) {
        // EEXIST is no failure: a folder already there goes through the same checks below, but
        // keeps its mode, because only `made` leads to fchmod().
        if (::mkdirat(parent, name.constData(), privateFolderMode) == 0)
            made = true;
        else if (errno != EEXIST) {
            failure = qt_error_string(errno);
            return -1;
        }
    }
    const int fd = ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        failure = errno == ELOOP || errno == ENOTDIR ? notPrivateText(shownPath) : qt_error_string(errno);
        return -1;
    }
    struct stat info {};
    // A folder just made may have lost bits to the umask; it is this run's own to set.
    if (made && ::fchmod(fd, privateFolderMode) != 0) {
        // The reason is read before close(), which may change errno.
        failure = qt_error_string(errno);
        ::close(fd);
        return -1;
    }
    // The mask 07777 takes in the setuid, setgid and sticky bits as well, so 02700 is refused just
    // like 0750.
    if (::fstat(fd, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()
        || (info.st_mode & 07777) != privateFolderMode) {
        failure = notPrivateText(shownPath);
        ::close(fd);
        return -1;
    }
    return fd;
}

/// Removes everything in the open folder, links as links: nothing outside it is reached.
void removeContents(int folder)
{
    // fdopendir() takes over its descriptor and closedir() closes it, so the listing gets one of
    // its own and `folder` stays usable for the unlinkat() calls and for the caller.
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return;
    DIR *entries = ::fdopendir(listing);
    if (!entries) {
        ::close(listing);
        return;
    }
    while (const dirent *entry = ::readdir(entries)) {
        const QByteArrayView name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        struct stat info {};
        // Without following, a link to a folder shows up as a link, fails S_ISDIR and is unlinked
        // itself.
        if (::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(info.st_mode)) {
            const int inner = ::openat(folder, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (inner < 0)
                continue;
            removeContents(inner);
            ::close(inner);
            ::unlinkat(folder, entry->d_name, AT_REMOVEDIR);
        } else {
            ::unlinkat(folder, entry->d_name, 0);
        }
    }
    ::closedir(entries);
}

/// The lock a run holds on its (checked) folder for as long as it lasts; the system drops it
/// when the run ends, however it ends. -1 when the lock is held by a live run or cannot be made.
int takeLock(int runFolder)
{
    const int fd = ::openat(runFolder, ".lock", O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void closeIfOpen(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

std::optional<QString> checkPrivateFolder(const QString &path, bool create)
{
    QString failure;
    const int fd = openPrivateFolder(AT_FDCWD, encoded(path), path, create, failure);
    if (fd < 0)
        return failure;
    ::close(fd);
    return std::nullopt;
}

QString temporaryRoot()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime))
        return runtime;
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
}

TemporaryFiles::TemporaryFiles(QString root) : m_root(std::move(root))
{
    const QString folder = userFolder();
    QString failure;
    // This open only tells a missing folder, which is normal before the first use and ends
    // quietly, from one that is refused and gets a warning.
    const int user = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (user < 0 && errno == ENOENT)
        return;
    if (user >= 0)
        ::close(user);
    const int checked = openPrivateFolder(AT_FDCWD, encoded(folder), folder, false, failure);
    if (checked < 0) {
        qWarning("Vellumar: %s", qPrintable(failure));
        return;
    }
    // A run folder nobody holds the lock of belongs to a run that is gone.
    const QStringList runs =
        QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
    for (const QString &run : runs) {
        QString refused;
        const int runFolder =
            openPrivateFolder(checked, encoded(run), QDir(folder).filePath(run), false, refused);
        if (runFolder < 0)
            continue;
        // This object has made no run folder yet, so the sweep cannot meet its own; a folder whose
        // lock a live run holds fails here and is left alone.
        const int lock = takeLock(runFolder);
        if (lock >= 0) {
            removeContents(runFolder);
            ::unlinkat(checked, encoded(run).constData(), AT_REMOVEDIR);
            ::close(lock);
        }
        ::close(runFolder);
    }
    ::close(checked);
}

TemporaryFiles::~TemporaryFiles()
{
    if (m_lock < 0)
        return;
    // The .lock file goes with the contents, but the lock stays with the open descriptor, which is
    // closed last. The user's folder remains for other runs.
    removeContents(m_runFd);
    ::unlinkat(m_userFd, encoded(QDir(m_runFolder).dirName()).constData(), AT_REMOVEDIR);
    closeIfOpen(m_runFd);
    closeIfOpen(m_userFd);
    closeIfOpen(m_lock);
}

QString TemporaryFiles::userFolder() const
{
    const QString name = ownedPrivately(m_root) ? QStringLiteral("vellumar")
                                                : QStringLiteral("vellumar-%1").arg(::geteuid());
    return QDir(m_root).filePath(name);
}

bool TemporaryFiles::prepareRun()
{
    if (m_lock >= 0)
        return true;
    // The root has to exist before userFolder() looks at it: a missing root would give the name
    // with the uid even where the plain one applies.
    if (!QDir().mkpath(m_root)) {
        m_failure = QCoreApplication::translate("TemporaryFiles", "The folder %1 could not be created.")
                        .arg(QDir::toNativeSeparators(m_root));
        return false;
    }
    const QString folder = userFolder();
    const int user = openPrivateFolder(AT_FDCWD, encoded(folder), folder, true, m_failure);
    if (user < 0)
        return false;
    const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const int run = openPrivateFolder(user, encoded(name), QDir(folder).filePath(name), true, m_failure);
    if (run < 0) {
        ::close(user);
        return false;
    }
    m_lock = takeLock(run);
    if (m_lock < 0) {
        m_failure = qt_error_string(errno);
        // takeLock() may have created .lock before failing, and the folder could not be removed
        // with it inside.
        removeContents(run);
        ::unlinkat(user, encoded(name).constData(), AT_REMOVEDIR);
        ::close(run);
        ::close(user);
        return false;
    }
    // The descriptors become members only after every step has succeeded; a failed attempt leaves
    // m_lock at -1, so the next call starts over.
    m_userFd = user;
    m_runFd = run;
    m_runFolder = QDir(folder).filePath(name);
    return true;
}

TemporaryFiles::Folder TemporaryFiles::freshFolder(const QString &area)
{
    if (!prepareRun())
        return {std::nullopt, m_failure};
    QString failure;
    const QString areaPath = QDir(m_runFolder).filePath(area);
    const int areaFolder = openPrivateFolder(m_runFd, encoded(area), areaPath, true, failure);
    if (areaFolder < 0)
        return {std::nullopt, failure};
    // A new UUID per call gives two files of one area separate folders, as in run/area/uuid.
    const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString path = QDir(areaPath).filePath(name);
    const int made = openPrivateFolder(areaFolder, encoded(name), path, true, failure);
    ::close(areaFolder);
    if (made < 0)
        return {std::nullopt, failure};
    ::close(made);
    return {path, {}};
}

void TemporaryFiles::clear(const QString &area)
{
    if (m_lock < 0)
        return;
    QString failure;
    // With `create` false, an area that was never made ends here quietly; freshFolder() makes a
    // cleared area again when needed.
    const int folder = openPrivateFolder(m_runFd, encoded(area), QDir(m_runFolder).filePath(area), false, failure);
    if (folder < 0)
        return;
    removeContents(folder);
    ::close(folder);
    ::unlinkat(m_runFd, encoded(area).constData(), AT_REMOVEDIR);
}

} // namespace Platform
