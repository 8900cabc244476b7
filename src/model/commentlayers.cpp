#include "model/commentlayers.h"

#include "review/timecode.h"

#include <algorithm>
#include <set>
#include <vector>

namespace Model {

QList<ReviewComment> layeredComments(const QList<ReviewComment> &base, const EditedComments &edited,
                                     const CommentIndexes &deleted, const QList<ReviewComment> &authored)
{
    std::vector<const ReviewComment *> order;
    order.reserve(static_cast<std::size_t>(base.size() + authored.size()));
    for (const ReviewComment &comment : base) {
        if (deleted.contains(comment.index))
            continue;
        const auto edit = edited.constFind(comment.index);
        order.push_back(edit == edited.cend() ? &comment : &*edit);
    }
    for (const ReviewComment &comment : authored)
        order.push_back(&comment);
    // Indexes are unique, so the order is total: on one frame the newest authored comment
    // comes first, then the base comments in file order. Sorting pointers spares moving
    // whole comments around.
    std::sort(order.begin(), order.end(), [](const ReviewComment *a, const ReviewComment *b) {
        return a->frame != b->frame ? a->frame < b->frame : a->index < b->index;
    });
    QList<ReviewComment> comments;
    comments.reserve(qsizetype(order.size()));
    for (const ReviewComment *comment : order)
        comments.append(*comment);
    return comments;
}

QList<qint64> reviewRounds(const QList<ReviewComment> &comments)
{
    std::set<qint64> rounds;
    for (const ReviewComment &comment : comments) {
        if (comment.reviewRound)
            rounds.insert(*comment.reviewRound);
    }
    return QList<qint64>(rounds.cbegin(), rounds.cend());
}

bool isWhiteSpaceWithoutLineBreak(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QString trimmedOfWhiteSpace(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isWhiteSpaceWithoutLineBreak(text[begin]))
        ++begin;
    while (end > begin && isWhiteSpaceWithoutLineBreak(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin).toString();
}

CommentFilter::CommentFilter(const FrameRate &rate, std::optional<qint64> round, QStringView query)
    : m_rate(rate)
    , m_round(round)
    // Case folding alone leaves "e" and "é" apart; composing both sides makes a decomposed
    // "é" one letter too, so it neither matches "e" nor misses a precomposed "é".
    , m_needle(trimmedOfWhiteSpace(query).normalized(QString::NormalizationForm_C))
{
}

bool CommentFilter::passes(const ReviewComment &comment) const
{
    if (m_round && comment.reviewRound != m_round)
        return false;
    if (m_needle.isEmpty())
        return true;
    const auto contains = [this](const QString &haystack) {
        return haystack.normalized(QString::NormalizationForm_C).contains(m_needle, Qt::CaseInsensitive);
    };
    return contains(comment.text) || contains(comment.commenter)
        || timecodeString(comment.frame, m_rate).contains(m_needle, Qt::CaseInsensitive);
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
