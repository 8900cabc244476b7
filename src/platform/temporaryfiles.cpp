#include "platform/temporaryfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUuid>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

constexpr mode_t privateFolderMode = S_IRWXU;

QString lockName()
{
    return QStringLiteral(".lock");
}

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

/// Makes the folder 0700, or takes an existing one when it is a folder of this user (no link),
/// closing it to everybody else. The system's reason when neither works.
std::optional<QString> privateFolder(const QString &path)
{
    const QByteArray name = encoded(path);
    if (::mkdir(name.constData(), privateFolderMode) == 0)
        return ::chmod(name.constData(), privateFolderMode) == 0 ? std::nullopt
                                                                  : std::optional(qt_error_string(errno));
    if (errno != EEXIST)
        return qt_error_string(errno);
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0)
        return qt_error_string(errno);
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return QCoreApplication::translate("TemporaryFiles", "%1 is not a folder of this user")
            .arg(QDir::toNativeSeparators(path));
    if ((info.st_mode & 0777) != privateFolderMode && ::chmod(name.constData(), privateFolderMode) != 0)
        return qt_error_string(errno);
    return std::nullopt;
}

/// True when nobody but this user may add or remove names in the folder.
bool ownedPrivately(const QString &folder)
{
    struct stat info {};
    return ::stat(encoded(folder).constData(), &info) == 0 && info.st_uid == ::geteuid()
        && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

/// The lock a run holds on its folder for as long as it lasts; the system drops it when the
/// run ends, however it ends. -1 when the lock is held by a live run or cannot be made.
int takeLock(const QString &runFolder)
{
    const int fd = ::open(encoded(QDir(runFolder).filePath(lockName())).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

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
    if (!ownedPrivately(folder))
        return;
    // A run folder nobody holds the lock of belongs to a run that is gone.
    const QStringList runs =
        QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
    for (const QString &run : runs) {
        const QString path = QDir(folder).filePath(run);
        const int lock = takeLock(path);
        if (lock < 0)
            continue;
        QDir(path).removeRecursively();
        ::close(lock);
    }
}

TemporaryFiles::~TemporaryFiles()
{
    if (m_lock < 0)
        return;
    QDir(m_runFolder).removeRecursively();
    ::close(m_lock);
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
    if (!QDir().mkpath(m_root)) {
        m_failure = QCoreApplication::translate("TemporaryFiles", "The folder %1 could not be created.")
                        .arg(QDir::toNativeSeparators(m_root));
        return false;
    }
    const QString folder = userFolder();
    if (const std::optional<QString> failure = privateFolder(folder)) {
        m_failure = *failure;
        return false;
    }
    const QString run = QDir(folder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces));
    if (const std::optional<QString> failure = privateFolder(run)) {
        m_failure = *failure;
        return false;
    }
    m_lock = takeLock(run);
    if (m_lock < 0) {
        m_failure = qt_error_string(errno);
        QDir(run).removeRecursively();
        return false;
    }
    m_runFolder = run;
    return true;
}

TemporaryFiles::Folder TemporaryFiles::freshFolder(const QString &area)
{
    if (!prepareRun())
        return {std::nullopt, m_failure};
    const QString areaFolder = QDir(m_runFolder).filePath(area);
    if (const std::optional<QString> failure = privateFolder(areaFolder))
        return {std::nullopt, *failure};
    const QString folder = QDir(areaFolder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces));
    if (const std::optional<QString> failure = privateFolder(folder))
        return {std::nullopt, *failure};
    return {folder, {}};
}

void TemporaryFiles::clear(const QString &area)
{
    if (m_lock >= 0)
        QDir(QDir(m_runFolder).filePath(area)).removeRecursively();
}

} // namespace Platform
