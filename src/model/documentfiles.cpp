#include "model/documentfiles.h"

#include "export/exportfilename.h"
#include "platform/filebookmark.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>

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
        stored.append({c->frame, c->text, c->commenter, c->markerName, c->completed, c->hasAnnotation, c->isReply,
                       c->hasReplies, c->reviewRound, c->reviewRoundNote, c->reviewRoundDate});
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

ReadFile readWholeFile(const QString &path)
{
    QFile file(path);
    ReadFile read;
    if (file.open(QIODevice::ReadOnly)) {
        QByteArray data = file.readAll();
        if (file.error() == QFileDevice::NoError)
            read.data = std::move(data);
    }
    if (!read.data)
        read.failure = file.errorString();
    return read;
}

std::optional<QString> writeFileAtomically(const QString &path, const QByteArray &data)
{
    QSaveFile file(path);
    // Unbuffered, so that a short write (a full disk, a size limit) shows here: a buffered one
    // is flushed by commit(), which then takes the short file for a whole one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    errno = 0;
    const qint64 written = file.write(data);
    if (written != data.size()) {
        const int code = errno;
        // The system's reason when it gave one; a short write without one is a full disk.
        QString failure = qt_error_string(code != 0 ? code : ENOSPC);
        if (code == 0 && file.error() != QFileDevice::NoError)
            failure = file.errorString();
        file.cancelWriting();
        return failure;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

} // namespace Model
