#pragma once

#include "review/framerate.h"
#include "review/reviewcomment.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// The readers of comment exports live in this namespace; each reader has a header of its own.
// This header holds what they share: the warning texts, the guessed timeline length and the
// finishing step every reader runs last.
namespace CommentParser {

/// The commenter a reader writes when the export names nobody.
[[nodiscard]] QString unknownCommenter();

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
