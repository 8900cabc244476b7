#pragma once

#include "review/framerate.h"
#include "review/reviewcomment.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>
#include <type_traits>
#include <utility>

// The readers of comment exports live in this namespace; each reader has a header of its own.
// This header holds what they share: the warning texts, the guessed timeline length and the
// finishing step every reader runs last.
namespace CommentParser {

/// The commenter a reader writes when the export names nobody.
[[nodiscard]] QString unknownCommenter();

/// Who the comments of an import are credited to: the importer's name in place of a commenter
/// that is blank or unknown, or in place of every commenter when the importer asks.
struct CommenterRule {
    QString name;
    bool overrideAll = false;

    /// True when `commenter` gives way to the name.
    [[nodiscard]] bool replaces(const QString &commenter) const;

    bool operator==(const CommenterRule &) const = default;
};

/// What a reader does to each comment as it makes it, beyond reading the record: the commenter
/// rule, and the ids kept from earlier reads of the same file by index (a null entry takes the
/// id the comment was drawn with). Done while the comment is made, so that a re-read of a large
/// set walks it once; either part may be absent.
class CommentFinish
{
public:
    CommentFinish() = default;
    CommentFinish(const CommenterRule *commenter, QList<QUuid> *keptIDs) : m_commenter(commenter), m_keptIDs(keptIDs)
    {
    }

    /// Makes room in the id table for indexes up to `last` at once.
    void expectIndexesUpTo(qint64 last) const;
    /// The id of the comment at `index`: the one the table keeps, else the one `draw()` gives,
    /// recorded. A re-read finds every id kept and draws none.
    template <typename Draw>
    [[nodiscard]] QUuid id(qint64 index, Draw &&draw) const
    {
        if (!m_keptIDs || index < 0)
            return draw();
        if (index >= m_keptSize)
            expectIndexesUpTo(index);
        QUuid &known = m_kept[index];
        // Compared in place: isNull() is a call into the library, once per comment of a re-read.
        if (known == QUuid())
            known = draw();
        return known;
    }
    /// The commenter of a comment whose record names `own`. Each string is judged once in a
    /// row: readers share one string among the records of one name, and they all stay alive
    /// while the comments are made.
    [[nodiscard]] const QString &commenter(const QString &own) const
    {
        if (!m_commenter)
            return own;
        if (own.constData() != m_judged.data || own.size() != m_judged.size)
            m_judged = {own.constData(), own.size(), m_commenter->replaces(own)};
        return m_judged.replaced ? m_commenter->name : own;
    }
    /// The same for comments made without it.
    void applyTo(QList<ReviewComment> &comments) const;

private:
    struct Judged {
        const QChar *data = nullptr;
        qsizetype size = -1;
        bool replaced = false;
    };

    const CommenterRule *m_commenter = nullptr;
    QList<QUuid> *m_keptIDs = nullptr;
    // The table's entries, written through this pointer: the table is detached once, not asked
    // for each comment whether it is shared.
    mutable QUuid *m_kept = nullptr;
    mutable qsizetype m_keptSize = 0;
    mutable Judged m_judged;
};

/// A field of a record for the comment made from it: moved out of records that are read once
/// (`Records` is not const), shared with records kept for later reads.
template <typename Records, typename Field>
[[nodiscard]] decltype(auto) handedField(Field &field)
{
    if constexpr (std::is_const_v<std::remove_reference_t<Records>>)
        return std::as_const(field);
    else
        return std::move(field);
}

/// Appends a comment made in place from all its fields, in declaration order: the list has room
/// reserved, and a comment is large enough that moving a finished one in costs as much again.
/// A compiler without aggregates made from parentheses makes it first and moves it in.
template <typename... Fields>
void emplaceComment(QList<ReviewComment> &comments, Fields &&...fields)
{
    static_assert(sizeof...(Fields) == 10, "every field is named, so that no id is drawn");
#if defined(__cpp_aggregate_paren_init)
#if defined(__GNUC__) && !defined(__clang__)
// The list's fallback for a full list copies the comment made from these fields, whose empty
// optionals GCC takes for unset.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
    comments.emplaceBack(std::forward<Fields>(fields)...);
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#else
    comments.append(ReviewComment{std::forward<Fields>(fields)...});
#endif
}

/// A comment of this id and index, every other field as a new comment's. Unlike a default-made
/// one it draws no new id: drawing one costs more than all the rest of a re-read's comment.
[[nodiscard]] ReviewComment commentWithID(const QUuid &id, qint64 index);

/// Fresh ids for the many comments of one read: random (version 4) ids drawn from a generator
/// seeded once from the system's. Asking the system for each of a million comments would cost
/// a read several seconds.
class CommentIDs
{
public:
    CommentIDs();
    [[nodiscard]] QUuid next() { return at(m_drawn++); }
    /// The id the n-th call of next() gives (counting from 0), drawn or not: a reader's records
    /// keep where their ids start instead of an id each.
    [[nodiscard]] QUuid at(qint64 n) const;
    /// A comment with a fresh id and every other field at its default.
    [[nodiscard]] ReviewComment freshComment() { return commentWithID(next(), 0); }

    bool operator==(const CommentIDs &) const = default;

private:
    quint64 m_start;
    qint64 m_drawn = 0;
};

namespace Warnings {
[[nodiscard]] QString commentsWithoutFrame(qint64 count);
[[nodiscard]] QString unreadableTimecodes(qint64 count);
[[nodiscard]] QString dropFrameTimecodes(qint64 count);
/// `start` is the start timecode as shown.
[[nodiscard]] QString beforeTimelineStart(qint64 count, const QString &start);
[[nodiscard]] QString otherMarkerTypes(qint64 count);
[[nodiscard]] QString guessedDuration(qint64 totalFrames);
[[nodiscard]] QString movedOntoLastFrame(qint64 count);
} // namespace Warnings

struct TimelineLength {
    qint64 totalFrames = 0;
    std::optional<QString> warning;

    bool operator==(const TimelineLength &) const = default;
};

/// The known total when above zero; else the last comment's frame plus two seconds, at least 1,
/// with the duration warning. Throws ParseError::noComments when that sum does not fit 64 bits.
[[nodiscard]] TimelineLength timelineLength(const QList<ReviewComment> &comments, const FrameRate &rate,
                                            std::optional<qint64> knownTotal);
/// The same for a set whose largest frame is `lastFrame` (0 for an empty set).
[[nodiscard]] TimelineLength timelineLength(qint64 lastFrame, const FrameRate &rate, std::optional<qint64> knownTotal);

/// Moves frames inside 0 … total−1 (with a warning) and sorts the comments stably by frame. The
/// readers number each comment by its record's place in the file, records they skip included, so
/// a record keeps its index whatever rate, length or mapping reads it: indexes rise in file order
/// and may have gaps. Throws ParseError::noComments for a source without comments.
[[nodiscard]] CommentSource finalize(CommentSource source);

} // namespace CommentParser
