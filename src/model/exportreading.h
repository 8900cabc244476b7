#pragma once

#include "model/commentlayers.h"
#include "model/keptbytes.h"
#include "review/csvreader.h"
#include "review/frameioreader.h"
#include "review/framerate.h"
#include "review/parseerror.h"
#include "review/readertext.h"
#include "review/readmonitor.h"
#include "review/reviewcomment.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>
#include <variant>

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
    KeptBytes data;
    QString fileName;
    std::optional<QString> folder;

    bool operator==(const KeptExport &) const = default;
};

/// What a reader made of an export's bytes before the rate, duration and start timecode apply:
/// reading again at other settings starts from here.
struct ParsedExport {
    /// The start-timecode setting a timeline export counts from.
    enum class Start { none, edl, avid };

    std::variant<CommentParser::CSVRecords, CommentParser::FrameIORecords, ReaderText::TimelineRecords> records;
    Start start = Start::none;

    bool operator==(const ParsedExport &) const = default;
};

/// The kept export's records with what they were parsed from.
struct KeptRecords {
    KeptBytes data;
    QString extension;
    std::optional<CommentParser::CSVColumnMapping> columnMapping;
    ParsedExport parsed;

    /// What the open set was last read from these records with (the part of it they use), and
    /// which of the model's base sets that read gave.
    std::optional<ReadRecipe> readWith = std::nullopt;
    quint64 readIntoBaseSet = 0;

    /// The number of records kept.
    [[nodiscard]] qsizetype recordCount() const;

    /// True when the records are those of these bytes, extension and mapping.
    [[nodiscard]] bool parsedFrom(const KeptBytes &bytes, const QString &ext,
                                  const std::optional<CommentParser::CSVColumnMapping> &mapping) const;
};

/// The recipe with the settings these records do not read cleared: two recipes the same here
/// give the same set. A Frame.io export carries its own rate and length; only EDL and Avid
/// records count from a start timecode, each from its own.
[[nodiscard]] ReadRecipe recipeUsedBy(const ParsedExport &parsed, ReadRecipe recipe);

/// The extension of the path's last component, lower-cased; empty without one.
[[nodiscard]] QString lowerCasedExtension(const QString &path);

/// A reader takes exports of this lower-cased extension.
[[nodiscard]] bool hasCommentReader(const QString &extension);

/// Parses the export with the reader its lower-cased extension selects; only a CSV or
/// tab-separated export uses the mapping. Throws ParseError, also unsupportedFormat for an
/// extension no reader handles and notReadable for a .txt that is not UTF-8. The CSV and
/// Frame.io readers report to the monitor and throw ReadStopped when it stops them.
[[nodiscard]] ParsedExport parseCommentExport(const QByteArray &data, const QString &extension,
                                              const std::optional<CommentParser::CSVColumnMapping> &columnMapping,
                                              const ReadMonitor &monitor = {});

/// The comment set of parsed records at the inputs' rate, length, start timecodes and name (the
/// column mapping was the parse's), each comment finished by `finish`. Throws ParseError.
[[nodiscard]] CommentSource parsedCommentSource(const ParsedExport &parsed, const ReadingInputs &inputs,
                                                const CommentParser::CommentFinish &finish = {});

/// Reads the export with the reader its lower-cased extension selects: the parse, then the
/// comment set at the inputs. Throws as those do.
[[nodiscard]] CommentSource readCommentExport(const QByteArray &data, const QString &extension,
                                              const ReadingInputs &inputs, const ReadMonitor &monitor = {});

/// Reads the export as the recipe says: the reader, then the default commenter and the video's
/// picture size. Throws like readCommentExport.
[[nodiscard]] CommentSource readExportAs(const QByteArray &data, const QString &extension, const ReadRecipe &recipe,
                                         const ReadMonitor &monitor = {});

/// An export's records with the comment set the recipe derives from them.
struct RecordsAndSource {
    ParsedExport parsed;
    CommentSource source;
};

/// readExportAs that also gives back the records, for a later re-read to start from.
[[nodiscard]] RecordsAndSource readExportKeepingRecords(const QByteArray &data, const QString &extension,
                                                        const ReadRecipe &recipe, const ReadMonitor &monitor = {});

/// The comment set the recipe derives from parsed records: the reader's set with the default
/// commenter and the video's picture size. With `keptIDs` each comment keeps the id its index
/// has there, and new indexes are recorded (as keepCommentIDs would, in the same pass).
[[nodiscard]] CommentSource sourceByRecipe(const ParsedExport &parsed, const ReadRecipe &recipe,
                                           QList<QUuid> *keptIDs = nullptr);

/// The data rows the column-mapping form shows under the header.
inline constexpr qsizetype columnFormSampleRows = 3;

/// What the worker that read a set works out from it besides, so that opening a large set
/// walks none of its comments on the GUI thread for them. Of the list `comments` only.
struct ReadSetFacts {
    /// Shares the set's list: the facts are of that list as long as it is not written to.
    QList<ReviewComment> comments;
    CommentListFacts facts;

    [[nodiscard]] bool describes(const QList<ReviewComment> &list) const
    {
        return comments.isSharedWith(list) && comments.size() == list.size();
    }
};

/// The facts of a review read afresh.
[[nodiscard]] ReadSetFacts readSetFacts(const CommentSource &source);

/// The typed duration: trimmed of spaces and tabs, a signed decimal integer, kept only above 0.
[[nodiscard]] std::optional<qint64> durationFrames(const QString &text);

/// Whether the frame rate, duration and EDL start fields apply to an export of this extension.
[[nodiscard]] bool readsWithImportSettings(const QString &extension);

/// Gives the default commenter to every comment when `overrideAll`, else to those whose
/// commenter is exactly "Unknown" or holds only spaces and tabs. The name is used as stored.
void applyCommenterOverride(CommentSource &source, const QString &commenterName, bool overrideAll);

/// Records in `ids` the id each record's comment takes when read without a table, for the
/// indexes `ids` has none of yet: the table keeps them once the records go.
void keepRecordIDs(const ParsedExport &parsed, QList<QUuid> &ids);

/// Gives each comment the id its index had in `ids`, and records in `ids` those of new indexes,
/// so that reading the same export again keeps every comment's identity.
void keepCommentIDs(CommentSource &source, QList<QUuid> &ids);

} // namespace Model
