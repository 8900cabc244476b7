#include "review/reviewcomment.h"

#include "review/textruns.h"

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

void releaseInRuns(QList<ReviewComment> &comments)
{
    if (!comments.isDetached() || comments.isEmpty())
        return;
    using Fields = CommentExtras::Fields;
    Fields *run = nullptr;
    int owed = 0;
    const auto drop = [&run, &owed] {
        if (owed > 0 && run->ref.fetchAndSubOrdered(owed) == owed)
            delete run;
    };
    TextReleaseRun texts;
    TextReleaseRun commenters;
    for (ReviewComment &comment : comments) {
        texts.release(comment.text);
        commenters.release(comment.commenter);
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
