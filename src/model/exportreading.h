#pragma once

#include "review/csvreader.h"
#include "review/framerate.h"
#include "review/parseerror.h"
#include "review/readmonitor.h"
#include "review/reviewcomment.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// How the model reads a comment export: the reader chosen by the file's extension, the inputs
// it is given, and the small rules around it (the typed duration, the default commenter, the
// ids a re-read keeps). Pure functions of their arguments.
namespace Model {

/// What a reader is given besides the bytes.
struct ReadingInputs {
    FrameRate frameRate;
    /// The video's length in frames when known.
    std::optional<qint64> knownTotal;
    QString edlStartTimecode;
    QString avidStartTimecode;
    /// The export's file name with its extension: the set's name when the export names none.
    QString fallbackName;
    /// None: the CSV reader finds the columns by their header words.
    std::optional<CommentParser::CSVColumnMapping> columnMapping;

    bool operator==(const ReadingInputs &) const = default;
};

/// Everything the reading of an export depends on besides its bytes: the reader's inputs, the
/// default commenter, and the loaded video's picture size, which holds over the reader's.
struct ReadRecipe {
    ReadingInputs inputs;
    QString commenterName;
    bool overrideCommenter = false;
    std::optional<qint64> videoWidth;
    std::optional<qint64> videoHeight;

    bool operator==(const ReadRecipe &) const = default;
};

/// A file's bytes with its name (last path component, extension included) and, when it was
/// opened from disk, its folder.
struct KeptExport {
    QByteArray data;
    QString fileName;
    std::optional<QString> folder;

    bool operator==(const KeptExport &) const = default;
};

/// The extension of the path's last component, lower-cased; empty without one.
[[nodiscard]] QString lowerCasedExtension(const QString &path);

/// A reader takes exports of this lower-cased extension.
[[nodiscard]] bool hasCommentReader(const QString &extension);

/// Reads the export with the reader its lower-cased extension selects. Throws ParseError, also
/// unsupportedFormat for an extension no reader handles and notReadable for a .txt that is not
/// UTF-8. The CSV and Frame.io readers report to the monitor and throw ReadStopped when it stops them.
[[nodiscard]] CommentSource readCommentExport(const QByteArray &data, const QString &extension,
                                              const ReadingInputs &inputs, const ReadMonitor &monitor = {});

/// Reads the export as the recipe says: the reader, then the default commenter and the video's
/// picture size. Throws like readCommentExport.
[[nodiscard]] CommentSource readExportAs(const QByteArray &data, const QString &extension, const ReadRecipe &recipe,
                                         const ReadMonitor &monitor = {});

/// The data rows the column-mapping form shows under the header.
inline constexpr qsizetype columnFormSampleRows = 3;

/// What reading an export file on a worker gave: the kept file with its comment set, or the
/// reason it gave none. A .csv whose columns were not recognised brings the mapping form's
/// preview along, so that the GUI thread never decodes the whole file for it.
struct ExportFileRead {
    std::optional<KeptExport> file;
    /// Why the file could not be read; empty when it was.
    QString readFailure;
    std::optional<CommentSource> source;
    std::optional<ParseError> error;
    std::optional<CommentParser::CSVPreview> preview;
};

/// The typed duration: trimmed of spaces and tabs, a signed decimal integer, kept only above 0.
[[nodiscard]] std::optional<qint64> durationFrames(const QString &text);

/// Whether the frame rate, duration and EDL start fields apply to an export of this extension.
[[nodiscard]] bool readsWithImportSettings(const QString &extension);

/// Gives the default commenter to every comment when `overrideAll`, else to those whose
/// commenter is exactly "Unknown" or holds only spaces and tabs. The name is used as stored.
void applyCommenterOverride(CommentSource &source, const QString &commenterName, bool overrideAll);

/// Gives each comment the id its index had in `ids`, and records in `ids` those of new indexes,
/// so that reading the same export again keeps every comment's identity.
void keepCommentIDs(CommentSource &source, QList<QUuid> &ids);

} // namespace Model
