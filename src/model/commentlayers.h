#pragma once

#include "review/framerate.h"
#include "review/reviewcomment.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringView>

#include <optional>

// The edit layers beside the base comment set, and the pure rules that derive the shown
// comments from them. Everything here is keyed by ReviewComment::index, which stays the same
// for a comment as long as its review is open, so a re-read keeps the layers attached.
namespace Model {

/// What the user changed of one read comment; what is not set follows the comment's record at
/// every re-read.
struct CommentEdit {
    std::optional<QString> text;
    std::optional<QString> commenter;
    /// The marker name as entered; empty means none.
    std::optional<QString> markerName;
    std::optional<bool> completed;
    /// The timecode entered in the editor, read at the rate of each re-read as the file's own are.
    std::optional<QString> timecode;

    /// Takes every change `later` makes over this one's.
    void merge(const CommentEdit &later);
    /// The record's comment with the changes; a timecode this rate cannot read leaves the frame.
    [[nodiscard]] ReviewComment appliedTo(ReviewComment comment, const FrameRate &rate) const;

    bool operator==(const CommentEdit &) const = default;
};

using EditedComments = QMap<qint64, CommentEdit>;
using CommentIndexes = QSet<qint64>;

/// What one undo step restores: the layers, the exclusions, the authored-index counter and
/// the content version (never the base set, the selection, the filters or the draft).
struct CommentLayers {
    /// Comments written here or merged from a reply, in the order added; indexes −1, −2, …
    QList<ReviewComment> authored;
    /// The changes made to read comments, by index; kept also while a re-read misses the record.
    EditedComments edited;
    /// Indexes of deleted base comments.
    CommentIndexes deleted;
    /// Indexes of comments left out of exports.
    CommentIndexes excluded;
    /// The index the next authored comment takes.
    qint64 nextAuthoredIndex = -1;
    /// Names the content of the comments: every change of a comment takes a version never
    /// used before, so an equal version means equal comments.
    qint64 contentVersion = 0;

    bool operator==(const CommentLayers &) const = default;
};

/// What one pass over a comment list finds, which a large set would otherwise have the GUI
/// thread walk it for several times: worked out where the set was read, or once when first asked.
struct CommentListFacts {
    /// Sorted by frame and then index, the order layeredComments gives.
    bool inOrder = true;
    /// The distinct review rounds the comments carry, ascending.
    QList<qint64> rounds;
    /// The distinct frames, which are the markers when no comment is left out.
    qint64 markers = 0;

    bool operator==(const CommentListFacts &) const = default;
};

[[nodiscard]] CommentListFacts commentListFacts(const QList<ReviewComment> &comments);

/// Whether the base comments are known to be sorted by frame and then index.
enum class KnownOrder { unknown, sorted, unsorted };

/// The base comments without the deleted ones, the edits applied at the set's rate, the
/// authored ones appended, sorted by frame and then index. Layer entries naming no base comment
/// are ignored (and kept by the caller for a later read that has the record).
/// `unreadTimes`, when given, counts the edited timecodes the set's rate cannot read: those
/// comments stay at their record's frame.
[[nodiscard]] QList<ReviewComment> layeredComments(const CommentSource &base, const EditedComments &edited,
                                                   const CommentIndexes &deleted,
                                                   const QList<ReviewComment> &authored,
                                                   KnownOrder baseOrder = KnownOrder::unknown,
                                                   qsizetype *unreadTimes = nullptr);

/// The test the shown list applies to each comment: the comment carries the round (when one is
/// given; comments without a round drop out), and its text, commenter or timecode at `rate`
/// contains the query trimmed of white space (no query when nothing is left). Letter case is
/// ignored, diacritics count, and canonically equal spellings match.
class CommentFilter
{
public:
    CommentFilter(const FrameRate &rate, std::optional<qint64> round, QStringView query);

    /// Nothing is filtered: every comment passes.
    [[nodiscard]] bool passesAll() const { return !m_round && m_needle.isEmpty(); }
    [[nodiscard]] bool passes(const ReviewComment &comment) const;

private:
    FrameRate m_rate;
    std::optional<qint64> m_round;
    QString m_needle;
    bool m_needleFitsTimecode = false;
};

/// The comments that pass the filter, in their order.
[[nodiscard]] QList<ReviewComment> filteredComments(const QList<ReviewComment> &comments, const FrameRate &rate,
                                                    std::optional<qint64> round, QStringView query);

} // namespace Model
