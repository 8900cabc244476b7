// The one writer of the application's files. It writes beside the target under a name of its
// own and renames over the target once every byte is on the disk. A process killed before the
// rename leaves that file behind; the names' fixed prefix lets a later save of the same target
// know it for a leftover and remove it.

#include "model/documentfiles.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <ctime>

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Model {
namespace {

/// When this process began: the program's start, or the fork that made it.
timespec &processStart()
{
    static timespec start = [] {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        ::pthread_atfork(nullptr, nullptr, [] { ::clock_gettime(CLOCK_REALTIME, &processStart()); });
        return now;
    }();
    return start;
}
// Taken as the program loads, not at its first save.
[[maybe_unused]] const timespec &startTaken = processStart();

bool isBefore(const timespec &a, const timespec &b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

/// The start of every temporary name for one target: a fixed prefix and the target's name,
/// shortened so that the random tail still fits a file name.
QByteArray temporaryStem(const QByteArray &fileName)
{
    constexpr int tail = 7;
    const QByteArray prefix = ".vellumar-save.";
    const qsizetype room = NAME_MAX - prefix.size() - tail;
    QByteArray name = fileName.left(room);
    // A cut through a multi-byte character would still name a file; only the stem must match.
    return prefix + name + '.';
}

/// Removes what earlier processes left while saving this target: regular files of this user
/// under the target's stem, last written before this process began. The folder is read with
/// the system call itself: no memory is taken, so a save in a forked child cannot wait on an
/// allocator lock another thread held at the fork.
void removeLeftovers(int folder, const QByteArray &stem)
{
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return;
    const timespec start = processStart();
    alignas(8) char buffer[4096];
    for (;;) {
        const long count = ::syscall(SYS_getdents64, listing, buffer, sizeof buffer);
        if (count <= 0)
            break;
        for (long at = 0; at < count;) {
            const auto *entry = reinterpret_cast<const dirent64 *>(buffer + at);
            at += entry->d_reclen;
            const QByteArrayView name(entry->d_name);
            if (!name.startsWith(stem) || name.size() != stem.size() + 6)
                continue;
            struct stat info {};
            if (::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode)
                && info.st_uid == ::geteuid() && isBefore(info.st_mtim, start))
                ::unlinkat(folder, entry->d_name, 0);
        }
    }
    ::close(listing);
}

/// A new file under the stem, opened for writing; -1 with errno set when none can be made.
int createTemporary(int folder, const QByteArray &stem, mode_t mode, QByteArray &name)
{
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = stem;
        for (int i = 0; i < 6; ++i)
            name += letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
        const int fd =
            ::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool writeAll(int fd, const QByteArray &data)
{
    for (qsizetype done = 0; done < data.size();) {
        const ssize_t written = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        // A short write is retried with the rest: the retry either goes on or fails with the
        // system's own reason, where the short count alone carries none.
        if (written <= 0) {
            if (written == 0)
                errno = EIO;
            return false;
        }
        done += written;
    }
    return true;
}

} // namespace

std::optional<QString> writeFileAtomically(const QString &path, const QByteArray &data, FileAccess access)
{
    // A link is written through: the file it names gets the new bytes and the link stays.
    const QFileInfo given(path);
    const QFileInfo target(given.isSymLink() ? given.symLinkTarget() : given.absoluteFilePath());
    const QByteArray folderName = QFile::encodeName(target.absolutePath());
    const QByteArray fileName = QFile::encodeName(target.fileName());
    if (fileName.isEmpty())
        return qt_error_string(EISDIR);

    const int folder = ::open(folderName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return qt_error_string(errno);
    const auto failed = [folder](int error) {
        ::close(folder);
        return std::optional<QString>(qt_error_string(error));
    };
    struct stat existing {};
    const bool exists = ::fstatat(folder, fileName.constData(), &existing, 0) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        return failed(EISDIR);
    // An existing file keeps its permissions; a new one takes the umask's.
    const mode_t mode = access == FileAccess::ownerOnly ? mode_t(S_IRUSR | S_IWUSR)
                        : exists                        ? mode_t(existing.st_mode & 07777)
                                                        : mode_t(0666);

    const QByteArray stem = temporaryStem(fileName);
    removeLeftovers(folder, stem);
    QByteArray temporary;
    const int fd = createTemporary(folder, stem, mode, temporary);
    if (fd < 0)
        return failed(errno);
    const auto discard = [&](int error) {
        ::close(fd);
        ::unlinkat(folder, temporary.constData(), 0);
        return failed(error);
    };
    if ((access == FileAccess::ownerOnly || exists) && ::fchmod(fd, mode) != 0)
        return discard(errno);
    if (!writeAll(fd, data))
        return discard(errno);
    // Some file systems report a full disk only when the data reaches it: the old file must not
    // be replaced by one that never got its bytes.
    if (::fsync(fd) != 0)
        return discard(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlinkat(folder, temporary.constData(), 0);
        return failed(error);
    }
    if (::renameat(folder, temporary.constData(), folder, fileName.constData()) != 0) {
        const int error = errno;
        ::unlinkat(folder, temporary.constData(), 0);
        return failed(error);
    }
    // The new name itself reaches the disk with the folder.
    ::fsync(folder);
    ::close(folder);
    return std::nullopt;
}

} // namespace Model
