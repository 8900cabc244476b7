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
