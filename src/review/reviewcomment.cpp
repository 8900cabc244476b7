#include "review/reviewcomment.h"

CommentSource CommentSource::keeping(const QSet<qint64> &indexes) const
{
    CommentSource kept = *this;
    kept.comments.clear();
    for (const ReviewComment &comment : comments) {
        if (indexes.contains(comment.index))
            kept.comments.append(comment);
    }
    return kept;
}

void releaseExtrasInRuns(QList<ReviewComment> &comments)
{
    // A list whose first comment has no extras mostly has none at all: the walk would only cost.
    if (!comments.isDetached() || comments.isEmpty() || !comments.constFirst().extras.m_fields)
        return;
    using Fields = CommentExtras::Fields;
    Fields *run = nullptr;
    int owed = 0;
    const auto drop = [&run, &owed] {
        if (owed > 0 && run->ref.fetchAndSubOrdered(owed) == owed)
            delete run;
    };
    for (ReviewComment &comment : comments) {
        Fields *fields = comment.extras.m_fields.take();
        if (fields != run) {
            drop();
            run = fields;
            owed = 0;
        }
        if (fields)
            ++owed;
    }
    drop();
}
