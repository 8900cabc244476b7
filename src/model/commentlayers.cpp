#include "model/commentlayers.h"

#include "review/searchfolding.h"
#include "review/textrules.h"
#include "review/timecode.h"

#include <algorithm>
#include <set>
#include <vector>

namespace Model {

void CommentEdit::merge(const CommentEdit &later)
{
    const auto take = [](auto &mine, const auto &theirs) {
        if (theirs)
            mine = theirs;
    };
    take(text, later.text);
    take(commenter, later.commenter);
    take(markerName, later.markerName);
    take(completed, later.completed);
    take(timecode, later.timecode);
}

ReviewComment CommentEdit::appliedTo(ReviewComment comment, const FrameRate &rate) const
{
    if (text)
        comment.text = *text;
    if (commenter)
        comment.commenter = *commenter;
    if (markerName)
        comment.setMarkerName(markerName->isEmpty() ? std::nullopt : markerName);
    if (completed)
        comment.completed = *completed;
    if (timecode) {
        if (const auto frame = frameFromTimecode(*timecode, rate))
            comment.frame = *frame;
    }
    return comment;
}

namespace {

bool inFrameOrder(const ReviewComment &a, const ReviewComment &b)
{
    return a.frame != b.frame ? a.frame < b.frame : a.index < b.index;
}

} // namespace

CommentListFacts commentListFacts(const QList<ReviewComment> &comments)
{
    CommentListFacts facts;
    std::set<qint64> rounds;
    const ReviewComment *previous = nullptr;
    for (const ReviewComment &comment : comments) {
        if (previous) {
            facts.inOrder = facts.inOrder && !inFrameOrder(comment, *previous);
            if (comment.frame != previous->frame)
                ++facts.markers;
        } else {
            ++facts.markers;
        }
        if (comment.reviewRound())
            rounds.insert(*comment.reviewRound());
        previous = &comment;
    }
    facts.rounds = QList<qint64>(rounds.cbegin(), rounds.cend());
    // Out of order, a frame seen before may come again: only a set of them counts it once.
    if (!facts.inOrder) {
        QSet<qint64> frames;
        for (const ReviewComment &comment : comments)
            frames.insert(comment.frame);
        facts.markers = frames.size();
    }
    return facts;
}

QList<ReviewComment> layeredComments(const CommentSource &base, const EditedComments &edited,
                                     const CommentIndexes &deleted, const QList<ReviewComment> &authored,
                                     KnownOrder baseOrder, qsizetype *unreadTimes)
{
    if (unreadTimes)
        *unreadTimes = 0;
    // A set read a moment ago has no layers and is in order already: it is shared, not copied,
    // which spares a large review a sort and a copy of every comment.
    if (edited.isEmpty() && deleted.isEmpty() && authored.isEmpty()
        && (baseOrder == KnownOrder::sorted
            || (baseOrder == KnownOrder::unknown
                && std::is_sorted(base.comments.cbegin(), base.comments.cend(), inFrameOrder)))) {
        return base.comments;
    }
    // The edited comments live here while the pointers below point at them.
    std::vector<ReviewComment> changed;
    changed.reserve(static_cast<std::size_t>(edited.size()));
    std::vector<const ReviewComment *> order;
    order.reserve(static_cast<std::size_t>(base.comments.size() + authored.size()));
    for (const ReviewComment &comment : base.comments) {
        if (deleted.contains(comment.index))
            continue;
        const auto edit = edited.constFind(comment.index);
        if (edit == edited.cend()) {
            order.push_back(&comment);
        } else {
            changed.push_back(edit->appliedTo(comment, base.frameRate));
            if (unreadTimes && edit->timecode && !frameFromTimecode(*edit->timecode, base.frameRate))
                ++*unreadTimes;
            order.push_back(&changed.back());
        }
    }
    for (const ReviewComment &comment : authored)
        order.push_back(&comment);
    // Indexes are unique, so the order is total: on one frame the newest authored comment
    // comes first, then the base comments in file order. Sorting pointers spares moving
    // whole comments around.
    std::sort(order.begin(), order.end(),
              [](const ReviewComment *a, const ReviewComment *b) { return inFrameOrder(*a, *b); });
    QList<ReviewComment> comments;
    comments.reserve(qsizetype(order.size()));
    for (const ReviewComment *comment : order)
        comments.append(*comment);
    return comments;
}

CommentFilter::CommentFilter(const FrameRate &rate, std::optional<qint64> round, QStringView query)
    : m_rate(rate)
    , m_round(round)
    // Folded fully ("ß" is "ss") and composed, as every text it is looked for in.
    , m_needle(SearchFolding::folded(TextRules::trimmed(query, TextRules::TrimSet::whiteSpace)))
    // A timecode is digits, colons and minus signs, which case folding leaves as they are.
    , m_needleFitsTimecode(!m_needle.isEmpty() && std::all_of(m_needle.cbegin(), m_needle.cend(), [](QChar c) {
                               return (c >= u'0' && c <= u'9') || c == u':' || c == u'-';
                           }))
{
}

bool CommentFilter::passes(const ReviewComment &comment) const
{
    if (m_round && comment.reviewRound() != m_round)
        return false;
    if (m_needle.isEmpty())
        return true;
    const auto contains = [this](const QString &haystack) { return SearchFolding::contains(haystack, m_needle); };
    // Any other search text is never found in a timecode, which is then not written at all.
    return contains(comment.text) || contains(comment.commenter)
        || (m_needleFitsTimecode && timecodeString(comment.frame, m_rate).contains(m_needle));
}

QList<ReviewComment> filteredComments(const QList<ReviewComment> &comments, const FrameRate &rate,
                                      std::optional<qint64> round, QStringView query)
{
    const CommentFilter filter(rate, round, query);
    if (filter.passesAll())
        return comments;
    QList<ReviewComment> shown;
    for (const ReviewComment &comment : comments) {
        if (filter.passes(comment))
            shown.append(comment);
    }
    return shown;
}

} // namespace Model
