#include "model/documentfiles.h"

#include "export/exportfilename.h"
#include "platform/filebookmark.h"
#include "platform/regularfile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Model {

QString documentSuffix()
{
    return QStringLiteral("vellumar");
}

QString proposedDocumentName(const std::optional<QString> &documentPath, const QString &setName)
{
    // The cleaner drops the last extension itself: the document's file name loses ".vellumar",
    // the set's name its own extension.
    return sanitizedFileName(documentPath ? QFileInfo(*documentPath).fileName() : setName);
}

QList<VellumarDocument::StoredComment> storedComments(const QList<ReviewComment> &comments)
{
    QList<const ReviewComment *> ordered;
    ordered.reserve(comments.size());
    for (const ReviewComment &comment : comments)
        ordered.append(&comment);
    std::stable_sort(ordered.begin(), ordered.end(), [](const ReviewComment *a, const ReviewComment *b) {
        return a->frame != b->frame ? a->frame < b->frame : a->index < b->index;
    });
    QList<VellumarDocument::StoredComment> stored;
    stored.reserve(ordered.size());
    for (const ReviewComment *c : ordered) {
        stored.append({c->frame, c->text, c->commenter, c->markerName(), c->completed, c->hasAnnotation, c->isReply,
                       c->hasReplies, c->reviewRound(), c->reviewRoundNote(), c->reviewRoundDate()});
    }
    return stored;
}

std::optional<QByteArray> bookmarkData(const QString &path)
{
    const Platform::ScopedAccess access(path);
    const std::optional<Platform::FileBookmark> bookmark = Platform::FileBookmark::create(path);
    if (!bookmark)
        return std::nullopt;
    return bookmark->data();
}

namespace {

bool leadsAnywhere(const QString &path, StoredKind kind)
{
    const QFileInfo info(path);
    return kind == StoredKind::file ? info.isFile() : info.exists();
}

} // namespace

std::optional<QString> storedLocation(const std::optional<QByteArray> &bookmark, const std::optional<QString> &path,
                                      StoredKind kind)
{
    if (bookmark) {
        if (const std::optional<Platform::FileBookmark> read = Platform::FileBookmark::fromData(*bookmark)) {
            const Platform::FileBookmark::Resolved resolved = read->resolve();
            if (resolved.targetExists && leadsAnywhere(resolved.path, kind))
                return resolved.path;
        }
    }
    // A stored path is only taken as it stands: absolute, as the document wrote it.
    if (path && QFileInfo(*path).isAbsolute() && leadsAnywhere(*path, kind))
        return *path;
    return std::nullopt;
}

std::optional<QString> notRegularFile(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISREG(info.st_mode))
        return Platform::notRegularFileText();
    return std::nullopt;
}

namespace {

// Read a block at a time so that a large file can report its progress and stop between blocks.
std::optional<QByteArray> readInBlocks(QFile &file, qint64 expected, const ReadMonitor &monitor)
{
    constexpr qint64 block = qint64(4) << 20;
    QByteArray data;
    // One byte over the size, so that the read which finds the end fits too: growing past the
    // reserve would copy everything read so far into a fresh block. A file that grew since its
    // size was taken is still read whole, a block at a time.
    data.reserve(expected + 1);
    for (;;) {
        monitor.reached(expected > 0 ? std::min(1.0, double(data.size()) / double(expected)) : 0);
        const qsizetype before = data.size();
        const qint64 room = data.capacity() - before;
        const qint64 want = room > 0 ? std::min(block, room) : block;
        data.resize(before + want);
        const qint64 got = file.read(data.data() + before, want);
        if (got < 0)
            return std::nullopt;
        data.resize(before + got);
        if (got == 0)
            break;
    }
    return data;
}

} // namespace

ReadFile readWholeFile(const QString &path, const ReadMonitor &monitor)
{
    ReadFile read;
    // Refused before anything is opened: a FIFO blocks the open for good, a device never ends.
    if (std::optional<QString> refusal = notRegularFile(path)) {
        read.failure = std::move(*refusal);
        return read;
    }
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    // Opened without waiting and looked at again, so a file swapped for a FIFO meanwhile
    // cannot block either.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        read.failure = qt_error_string(errno);
        return read;
    }
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        read.failure = Platform::notRegularFileText();
        return read;
    }
    QFile file;
    if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        std::optional<QByteArray> data = readInBlocks(file, info.st_size, monitor);
        if (data && file.error() == QFileDevice::NoError)
            read.data = std::move(data);
    } else {
        ::close(fd);
    }
    if (!read.data)
        read.failure = file.errorString();
    return read;
}

} // namespace Model
