#pragma once

#include "review/commentparser.h"
#include "review/framerate.h"
#include "review/reviewcomment.h"
#include "review/textrules.h"
#include "review/timecode.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <QUuid>
#include <QVarLengthArray>

#include <optional>
#include <utility>

// Text rules shared by the line-based readers (Avid locators and marker EDL): how lines and
// timecode-like tokens are recognised, and how the markers read from a file become a finished
// comment set at a rate and start timecode.
namespace ReaderText {

/// Calls `visit` with each line of a text in order, split at LF, VT, FF, CR, CR LF, NEL, U+2028
/// and U+2029; empty lines are skipped. The views point into `text`; no list of them is made, so
/// a long file is read line by line.
template <typename Visit>
void forEachNonEmptyLine(QStringView text, Visit visit)
{
    const char16_t *const data = text.utf16();
    const qsizetype size = text.size();
    qsizetype begin = 0;
    for (qsizetype i = 0; i < size; ++i) {
        // Almost every unit lies between the breaks below NEL and NEL itself.
        const char16_t c = data[i];
        if ((c > 0x0D && c < 0x85) || !TextRules::isLineBreak(c))
            continue;
        // A CR LF pair leaves an empty piece between the two, which is dropped like any empty line.
        if (i > begin)
            visit(text.sliced(begin, i - begin));
        begin = i + 1;
    }
    if (size > begin)
        visit(text.sliced(begin));
}

/// A name that recurs across many comments (a commenter, a marker name) as a string that lasts
/// as long as the process and counts no references, as a literal does: each comment of a large
/// review holds a copy, and a re-read copies and frees all of them. Within a bound on the names
/// and characters kept; past it, and for long names, the name as given.
[[nodiscard]] QString lastingName(QString name);

/// The texts a reader keeps for its records, copied into shared blocks. Every text in a block
/// counts its references on the block's one header, and a text costs no allocation of its own:
/// a large file's texts lie together in memory, in the order they are read.
/// A text keeps its whole block alive; long texts get an allocation of their own.
class TextStore
{
public:
    /// A string holding a copy of the text; null when the text is null, empty when it is empty.
    [[nodiscard]] QString add(QStringView text);

private:
    // Holds one reference to the block being filled.
    QString::DataPointer m_block;
    qsizetype m_used = 0;
};

/// What a reader makes of the cells a file repeats record after record (its commenters): a long
/// file makes it once per distinct cell instead of once per record. The last few distinct cells
/// are kept.
template <typename Value>
class RecentCells
{
public:
    /// The value of the cell, made by `make` from it the first time it is met among those kept.
    template <typename Make>
    Value of(QStringView cell, Make make)
    {
        for (const Entry &entry : m_entries) {
            if (entry.cell == cell)
                return entry.value;
        }
        Entry entry{cell.toString(), make(cell)};
        if (m_entries.size() < capacity) {
            m_entries.append(std::move(entry));
            return m_entries.last().value;
        }
        m_next = (m_next + 1) % capacity;
        m_entries[m_next] = std::move(entry);
        return m_entries[m_next].value;
    }

private:
    static constexpr qsizetype capacity = 16;
    struct Entry {
        QString cell;
        Value value;
    };
    QVarLengthArray<Entry, capacity> m_entries;
    qsizetype m_next = 0;
};

/// The names a file repeats record after record (its commenters) as shared strings: a long file
/// makes one string per name instead of one per record.
class SharedNames
{
public:
    /// The name of the cell, made by `make` from it the first time it is met among those kept.
    template <typename Make>
    QString of(QStringView cell, Make make)
    {
        return m_names.of(cell, [&make](QStringView name) { return lastingName(make(name)); });
    }

    /// The cell itself as the name.
    [[nodiscard]] QString of(QStringView cell)
    {
        return of(cell, [](QStringView name) { return name.toString(); });
    }

private:
    RecentCells<QString> m_names;
};

/// Marker names recur comment after comment: the comments of one name share one copy of the
/// extras that hold it. The last few distinct names are kept.
class SharedMarkerNames
{
public:
    /// Extras holding only this marker name; none for none.
    [[nodiscard]] CommentExtras of(const std::optional<QString> &name)
    {
        if (!name)
            return {};
        return m_extras.of(*name, [&name](QStringView) { return CommentExtras::withMarkerName(*name); });
    }

private:
    RecentCells<CommentExtras> m_extras;
};

/// True when the text is not empty and every code point is a Unicode number (0-9 and the digits,
/// letters and other numbers of other scripts).
[[nodiscard]] bool isNumeric(QStringView text);

/// Four pieces of numeric characters separated by colons or semicolons (empty pieces dropped):
/// a timecode or a drop-frame one. Only the shape is checked; the values may still be out of
/// range for a timecode.
[[nodiscard]] bool looksLikeTimecode(QStringView token);

/// The frame of the start timecode, or 0 when it is not a valid timecode.
[[nodiscard]] qint64 startFrame(QStringView startTimecode, const FrameRate &rate);

/// One marker of a timeline export as the file gives it, before a rate and a start timecode
/// turn its timecode into a frame. Its place among the records is the marker's place among the
/// file's markers, the comment's index.
struct TimelineRecord {
    /// None when the timecode is not four integers, or no timecode at any rate.
    StoredTimecode timecode;
    QString text;
    QString commenter;
    /// The marker name, shared among the records of one name.
    CommentExtras extras;

    bool operator==(const TimelineRecord &) const = default;
};

/// The markers of a timeline export as read once, for reads at any rate and start.
struct TimelineRecords {
    QList<TimelineRecord> records;
    /// The comment read from the n-th record takes `ids.at(n)`: every re-read from the same
    /// records keeps it, so that only a fresh read draws new ones.
    CommentParser::CommentIDs ids;

    bool operator==(const TimelineRecords &) const = default;
};

/// The comment set of a timeline export without length or picture size: each record's frame
/// counted from the start timecode (0 when it is not valid; one before it on the first frame,
/// with a warning), the unreadable-timecode and drop-frame warnings for records without a valid
/// timecode at the rate, the known or guessed length with its warning,
/// 1920 x 1080, then the finishing step; each comment finished by `finish`. Throws
/// ParseError::noComments when no record has a frame.
[[nodiscard]] CommentSource timelineSource(const TimelineRecords &records, const QString &name,
                                           const FrameRate &rate, std::optional<qint64> knownTotal,
                                           QStringView startTimecode, const CommentParser::CommentFinish &finish = {});
/// The same, taking the strings of records that are read once instead of sharing them.
[[nodiscard]] CommentSource timelineSource(TimelineRecords &&records, const QString &name,
                                           const FrameRate &rate, std::optional<qint64> knownTotal,
                                           QStringView startTimecode, const CommentParser::CommentFinish &finish = {});

} // namespace ReaderText
