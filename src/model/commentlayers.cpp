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

QList<ReviewComment> filteredComments(const QList<ReviewComment> &comments, const FrameRate &rate,
                                      std::optional<qint64> round, QStringView query)
{
    QList<ReviewComment> shown;
    if (round) {
        for (const ReviewComment &comment : comments) {
            if (comment.reviewRound == round)
                shown.append(comment);
        }
    } else {
        shown = comments;
    }
    const QString trimmed = trimmedOfWhiteSpace(query);
    if (trimmed.isEmpty())
        return shown;
    // Case folding alone leaves "e" and "é" apart; composing both sides makes a decomposed
    // "é" one letter too, so it neither matches "e" nor misses a precomposed "é".
    const QString needle = trimmed.normalized(QString::NormalizationForm_C);
    const auto contains = [&needle](const QString &haystack) {
        return haystack.normalized(QString::NormalizationForm_C).contains(needle, Qt::CaseInsensitive);
    };
    shown.removeIf([&](const ReviewComment &comment) {
        return !contains(comment.text) && !contains(comment.commenter)
            && !timecodeString(comment.frame, rate).contains(needle, Qt::CaseInsensitive);
    });
    return shown;
}

} // namespace Model
