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

/// Lets go of extras about to be freed, lowering the count of a run of the same ones once.
class CommentExtras::ReleaseRun
{
public:
    ReleaseRun() = default;
    ReleaseRun(const ReleaseRun &) = delete;
    ReleaseRun &operator=(const ReleaseRun &) = delete;
    ~ReleaseRun() { drop(); }

    /// Leaves `extras` empty; the count they held is lowered with the rest of their run.
    void release(CommentExtras &extras)
    {
        Fields *fields = extras.m_fields.take();
        if (!fields)
            return;
        if (fields != m_fields) {
            drop();
            m_fields = fields;
        }
        ++m_owed;
    }

private:
    void drop()
    {
        if (m_owed > 0 && m_fields->ref.fetchAndSubOrdered(m_owed) == m_owed)
            delete m_fields;
        m_owed = 0;
    }

    Fields *m_fields = nullptr;
    int m_owed = 0;
};

void releaseInRuns(QList<ReviewComment> &comments)
{
    if (!comments.isDetached() || comments.isEmpty())
        return;
    TextReleaseRun texts;
    TextReleaseRun commenters;
    CommentExtras::ReleaseRun extras;
    for (ReviewComment &comment : comments) {
        texts.release(comment.text);
        commenters.release(comment.commenter);
        extras.release(comment.extras);
    }
}
