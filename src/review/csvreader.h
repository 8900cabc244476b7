#pragma once

#include "review/commentparser.h"
#include "review/csvtokenizer.h"
#include "review/framerate.h"
#include "review/readmonitor.h"
#include "review/reviewcomment.h"
#include "review/timecode.h"

#include <QByteArray>
#include <QChar>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUuid>

#include <algorithm>
#include <optional>

/// One dictionary per data row, keyed by the header cells trimmed of spaces and tabs. A later
/// column with the same header wins; cells beyond the header are ignored.
[[nodiscard]] QList<QHash<QString, QString>> parseCSVRecords(QStringView text, QChar separator);

/// Undoes UTF-8 text that was decoded as Latin-1 upstream ("CafÃ©" gives "Café"); any other
/// text comes back unchanged.
[[nodiscard]] QString repairingLatin1Mojibake(const QString &text);

namespace CommentParser {

/// The words a header cell is recognised by, per column role, in order of preference.
namespace HeaderWords {
[[nodiscard]] const QStringList &time();
[[nodiscard]] const QStringList &text();
[[nodiscard]] const QStringList &file();
[[nodiscard]] const QStringList &author();
[[nodiscard]] const QStringList &completed();
[[nodiscard]] const QStringList &annotation();
[[nodiscard]] const QStringList &reply();
[[nodiscard]] const QStringList &type();
} // namespace HeaderWords

/// The first header cell, in header order, that trimmed of spaces and tabs and lower-cased is
/// one of the words; returned as it stands in the header row.
[[nodiscard]] std::optional<QString> firstHeader(const QStringList &words, const QStringList &headers);

/// Which header names each column the reader uses; each value is a header cell as it stands.
struct CSVColumnMapping {
    QString timeColumn;
    QString textColumn;
    std::optional<QString> fileColumn;
    std::optional<QString> authorColumn;
    std::optional<QString> completedColumn;
    std::optional<QString> annotationColumn;
    std::optional<QString> replyColumn;
    std::optional<QString> typeColumn;

    /// The columns the header words point at; none without a time or a text column.
    [[nodiscard]] static std::optional<CSVColumnMapping> suggested(const QStringList &headers);

    bool operator==(const CSVColumnMapping &) const = default;
};

/// What the column-mapping form shows of a CSV export.
struct CSVPreview {
    QStringList headers;
    QList<QStringList> sampleRows;
    std::optional<CSVColumnMapping> suggestedMapping;

    bool operator==(const CSVPreview &) const = default;
};

/// The header row and up to sampleCount data rows of a comma-separated export. Throws
/// ParseError::notReadable for bytes that are not UTF-8, ParseError::noComments without a row.
[[nodiscard]] CSVPreview csvPreview(const QByteArray &data, qsizetype sampleCount);

/// A time cell as its column holds it, before a rate makes it a frame. Packed into 16 bytes, as
/// a long export keeps one per row: a timecode no rate makes a frame of (a negative field,
/// minutes or seconds over 59, a clock or a frame beyond 64 bits) is kept without its fields.
class CSVTime
{
public:
    /// `none` is a cell that is no time; the last two give no frame at any rate.
    enum class Kind : quint8 { none, frame, timecode, seconds, unreadableTimecode, dropFrame };

    CSVTime() = default;
    /// A Frame column's number, rounded.
    [[nodiscard]] static CSVTime frame(qint64 frame);
    [[nodiscard]] static CSVTime timecode(const TimecodeFields &fields);
    [[nodiscard]] static CSVTime seconds(double seconds);
    /// A drop-frame timecode ("01:00:04;12"), which no rate reads.
    [[nodiscard]] static CSVTime dropFrame();

    [[nodiscard]] Kind kind() const { return m_kind; }
    /// The frame at the rate; none when this time gives none at it.
    [[nodiscard]] std::optional<qint64> frameAt(const FrameRate &rate) const { return frameAt(rate, rate.nominalRate()); }
    /// The same, given the rate's nominalRate(), for many times at one rate.
    [[nodiscard]] std::optional<qint64> frameAt(const FrameRate &rate, qint64 nominalRate) const;

    bool operator==(const CSVTime &) const = default;

private:
    // The frame, the bits of the seconds, or a timecode's clock seconds (its frames when those
    // are the wider: a frame field past 32 bits is read only beside a clock within 32 bits, as
    // the clock times a rate above the frame field would be past 64 bits).
    qint64 m_wide = 0;
    // A timecode's frame field, or its clock seconds when the frame field is the wide one.
    quint32 m_narrow = 0;
    Kind m_kind = Kind::none;
    bool m_wideFrames = false;
};

/// One data row with a time, as it reads before a rate applies. The comment read from it takes
/// the id of its place among the records (CSVRecords::ids), so that every re-read from the same
/// records keeps it and only a fresh read draws new ones.
struct CSVRecord {
    /// The bits of CSVRecord::indexLow; CSVRecords keeps the rest of an index past them.
    static constexpr int indexLowBits = 29;

    QString text;
    CSVTime time;
    /// The commenter's place in CSVRecords::commenters.
    quint32 commenter = 0;
    /// The low bits of the row's index (CSVRecords::index()).
    quint32 indexLow : indexLowBits = 0;
    bool completed : 1 = false;
    bool hasAnnotation : 1 = false;
    bool isReply : 1 = false;

    bool operator==(const CSVRecord &) const = default;
};
// A long export keeps one record per row for its re-reads, beside the row's bytes, its text and
// its comment: the commenter and the high bits of the index live in CSVRecords, the flags in
// the bits the index leaves.
static_assert(sizeof(CSVRecord) <= 48, "a record of a long export stays within 48 bytes");

/// What a comma- or tab-separated export holds apart from the rate and length it is read at.
struct CSVRecords {
    /// Where the bits of the records' indexes above CSVRecord::indexLow change: from the record
    /// at `place` on they are `high`, until the next step. None below 2^29 rows.
    struct IndexStep {
        qsizetype place = 0;
        qint64 high = 0;

        bool operator==(const IndexStep &) const = default;
    };

    /// The file cell of the first row read, when it names one.
    std::optional<QString> name;
    QList<CSVRecord> records;
    /// The names the records' commenter fields point at, the unknown commenter first. A name
    /// comes again only after many others: the reader keeps the last few it met.
    QStringList commenters;
    QList<IndexStep> indexSteps;
    /// The ids of the records' comments, in record order.
    CommentIDs ids;
    /// Rows of marker types other than Comment, skipped.
    qint64 otherTypes = 0;

    /// The index of the record at `place`: its row's place among the data rows, rows without a
    /// time or of another type included. The comment's index, and the key of its kept id.
    [[nodiscard]] qint64 index(qsizetype place) const
    {
        const qint64 low = records[place].indexLow;
        if (indexSteps.isEmpty())
            return low;
        const auto after = std::upper_bound(indexSteps.cbegin(), indexSteps.cend(), place,
                                            [](qsizetype p, const IndexStep &step) { return p < step.place; });
        return after == indexSteps.cbegin() ? low : (after - 1)->high << CSVRecord::indexLowBits | low;
    }
    /// Appends the record of the row at `index`, which is past every earlier record's.
    void append(CSVRecord &&record, qint64 index);

    bool operator==(const CSVRecords &) const = default;
};

/// The rows of a comma- or tab-separated export that have a time; without a mapping the header
/// words choose the columns. Throws ParseError (notReadable, unrecognizedCSV, noComments).
[[nodiscard]] CSVRecords csvRecords(const QByteArray &data, QChar separator,
                                    const std::optional<CSVColumnMapping> &mapping, const ReadMonitor &monitor = {});

/// The finished comment set of the records at the rate, each comment finished by `finish`.
/// Throws ParseError::noComments when no row's time is a frame at the rate.
[[nodiscard]] CommentSource csvSource(const CSVRecords &records, const QString &fallbackName, const FrameRate &rate,
                                      std::optional<qint64> knownTotal, const CommentFinish &finish = {});

/// Reads a comma- or tab-separated comment export; without a mapping the header words choose
/// the columns. Throws ParseError (notReadable, unrecognizedCSV, noComments), and ReadStopped
/// when the monitor stops it.
[[nodiscard]] CommentSource parseCSV(const QByteArray &data, QChar separator, const QString &fallbackName,
                                     const FrameRate &rate, std::optional<qint64> knownTotal,
                                     const std::optional<CSVColumnMapping> &mapping,
                                     const ReadMonitor &monitor = {});

/// The frame of a time cell: an "HH:MM:SS:FF" timecode, or seconds, M:S, H:M:S (base 60) with
/// decimal places, times the rate rounded half away from zero. None when it is no time.
[[nodiscard]] std::optional<qint64> frameForTimeCell(QStringView cell, const FrameRate &rate);

struct FlagCell {
    bool flag = false;
    /// Set when the cell holds a text of its own rather than a yes: a reply written in place.
    std::optional<QString> text;

    bool operator==(const FlagCell &) const = default;
};

/// Empty, "--", "no", "n", "false" and "0" are false; "yes", "y", "true" and "1" are true (any
/// case); any other text is true and kept (trimmed). A missing cell is read as an empty one.
[[nodiscard]] FlagCell parseFlagCell(QStringView cell);

} // namespace CommentParser
