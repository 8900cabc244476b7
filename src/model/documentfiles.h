#pragma once

#include "review/readmonitor.h"
#include "review/reviewcomment.h"
#include "review/vellumardocument.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The file side of saving and reopening documents: whole reads, the atomic writer every saved
// file goes through, stored locations of the video and the library, and the saved form of the
// comments.
namespace Model {

/// The suffix of a saved document, without the dot.
[[nodiscard]] QString documentSuffix();

/// The name Save As proposes: the document file's name when there is one, else the set's name,
/// each without its last extension and cleaned for a file name; "Comments" when nothing is left.
[[nodiscard]] QString proposedDocumentName(const std::optional<QString> &documentPath, const QString &setName);

/// The comments as a document stores them: by frame, then index, every stored field copied.
[[nodiscard]] QList<VellumarDocument::StoredComment> storedComments(const QList<ReviewComment> &comments);

/// The bookmark bytes of an existing file or folder; none when no bookmark can be made.
[[nodiscard]] std::optional<QByteArray> bookmarkData(const QString &path);

enum class StoredKind { file, anything };

/// Where a stored file or folder is now: the bookmark's target when it exists (and, for a file,
/// is one), else the stored path under the same rule. Bookmark bytes this build cannot read
/// fall back to the path; none when neither leads anywhere.
[[nodiscard]] std::optional<QString> storedLocation(const std::optional<QByteArray> &bookmark,
                                                    const std::optional<QString> &path, StoredKind kind);

struct ReadFile {
    /// None when the file could not be read whole.
    std::optional<QByteArray> data;
    QString failure;
};
/// The not-a-regular-file reason for a path that names something other than a regular file
/// (links followed); none for a regular file and for a missing one.
[[nodiscard]] std::optional<QString> notRegularFile(const QString &path);

/// Reads a regular file whole (links followed); anything else (a folder, a device, a FIFO, a
/// socket) is refused with the not-a-regular-file reason before it is opened. Reports to the
/// monitor between blocks and throws ReadStopped when it stops the read.
[[nodiscard]] ReadFile readWholeFile(const QString &path, const ReadMonitor &monitor = {});

/// Who may read a written file: whoever the folder and the umask allow, or its owner alone.
enum class FileAccess { usual, ownerOnly };

/// The one way the application writes a file: through a temporary file beside the target
/// (".vellumar-save.<name>.XXXXXX") that replaces it only once every byte is on the disk, so
/// the old file stays whole on any failure. Such files that a process before this one left
/// (it was killed mid-save) go at the next save of the same target. The system's reason for a
/// failure, or none when written.
[[nodiscard]] std::optional<QString> writeFileAtomically(const QString &path, const QByteArray &data,
                                                         FileAccess access = FileAccess::usual);

} // namespace Model
