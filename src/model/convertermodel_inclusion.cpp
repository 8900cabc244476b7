/*
 * Decides which comments of the open set go into an export, and marks comments as done or deletes
 * them. The choice is held as a set of excluded comment indexes, so a comment counts as included
 * unless its index is in there, and the counts and the queries on visible rows read that same set.
 * Edits to the exclusions and deletions take the comment layers first, change the state, then pass
 * the earlier layers to finishEdit with a name for the action. Toggling the done mark goes through
 * changeComment instead.
 */
#include "model/convertermodel.h"

#include <QSet>

using namespace Model;

namespace {

/// The exclusions with the comments included or excluded; comments the set no longer holds
/// (rows kept from before an undo) are passed over.
CommentIndexes withInclusion(CommentIndexes excluded, bool included, const QList<ReviewComment> &comments,
                             const std::optional<CommentSource> &source)
{
    // With no set open there are no ids to match against, so the exclusions come back unchanged.
    if (!source)
        return excluded;
    QSet<QUuid> ids;
    ids.reserve(source->comments.size());
    for (const ReviewComment &comment : source->comments)
        ids.insert(comment.id);
    for (const ReviewComment &comment : comments) {
        // The match is by id although the exclusions hold indexes: a stale row's index could by
        // now belong to another comment, whose choice would then be flipped.
        if (!ids.contains(comment.id))
            continue;
        if (included)
            excluded.remove(comment.index);
        else
            excluded.insert(comment.index);
    }
    return excluded;
}

} // namespace

void ConverterModel::setIncluded(bool included, const ReviewComment &comment)
{
    // Leaves before the layers are taken, so a comment that is no longer found makes no edit.
    if (!currentComment(comment))
        return;
    const CommentLayers before = commentLayers();
    setExcluded(withInclusion(m_state.excluded, included, {comment}, m_state.source));
    finishEdit(before, tr("Change Selection"), ContentChange::keeps);
}

void ConverterModel::includeInExport(const QList<ReviewComment> &comments)
{
    const CommentLayers before = commentLayers();
    setExcluded(withInclusion(m_state.excluded, true, comments, m_state.source));
    finishEdit(before, tr("Change Selection"), ContentChange::keeps);
}

void ConverterModel::excludeFromExport(const QList<ReviewComment> &comments)
{
    const CommentLayers before = commentLayers();
    setExcluded(withInclusion(m_state.excluded, false, comments, m_state.source));
    finishEdit(before, tr("Change Selection"), ContentChange::keeps);
}

bool ConverterModel::anyVisibleExcluded() const
{
    // Not the opposite of anyVisibleIncluded: with three rows shown and one excluded both are
    // true, and with no rows both are false.
    return std::any_of(m_state.visibleComments.cbegin(), m_state.visibleComments.cend(),
                       [this](const ReviewComment &c) { return m_state.excluded.contains(c.index); });
}

bool ConverterModel::anyVisibleIncluded() const
{
    return std::any_of(m_state.visibleComments.cbegin(), m_state.visibleComments.cend(),
                       [this](const ReviewComment &c) { return !m_state.excluded.contains(c.index); });
}

qint64 ConverterModel::includedCommentCount() const
{
    if (!m_state.source)
        return 0;
    return std::count_if(m_state.source->comments.cbegin(), m_state.source->comments.cend(),
                         [this](const ReviewComment &c) { return !m_state.excluded.contains(c.index); });
}

qint64 ConverterModel::includedMarkerCount() const
{
    if (!m_state.source)
        return 0;
    // Comments on one frame share a marker: included comments on frames 10, 10 and 25 give 2. A
    // frame whose comments are all excluded adds none.
    QSet<qint64> frames;
    for (const ReviewComment &comment : m_state.source->comments) {
        if (!m_state.excluded.contains(comment.index))
            frames.insert(comment.frame);
    }
    return frames.size();
}

void ConverterModel::toggleCompleted(const ReviewComment &comment)
{
    const std::optional<ReviewComment> current = currentComment(comment);
    if (!current)
        return;
    // Both the name and the new value come from the current comment, since the caller's copy may
    // hold an older done mark.
    const QString actionName = current->completed ? tr("Mark as Not Done") : tr("Mark as Done");
    CommentEdit edit;
    edit.completed = !current->completed;
    changeComment(*current, edit, actionName);
}

void ConverterModel::deleteComment(const ReviewComment &comment)
{
    const std::optional<ReviewComment> current = currentComment(comment);
    if (!current)
        return;
    const CommentLayers before = commentLayers();
    removeComment(*current);
    finishEdit(before, tr("Delete Comment"), ContentChange::changes);
}

void ConverterModel::requestDeleteShownComments()
{
    // Only raises the question. The removal waits for deleteShownComments, which withdraws the
    // question first, even if no rows are left by then.
    if (!m_state.visibleComments.isEmpty())
        setIsConfirmingBulkDelete(true);
}

void ConverterModel::deleteShownComments()
{
    setIsConfirmingBulkDelete(false);
    if (m_state.visibleComments.isEmpty())
        return;
    // The list as it stands now: removing comments must not change what is removed.
    const QList<ReviewComment> shown = m_state.visibleComments;
    // Taken once, ahead of the loop, so finishEdit compares against the state before the first
    // removal and the whole batch is a single edit.
    const CommentLayers before = commentLayers();
    for (const ReviewComment &comment : shown)
        removeComment(comment);
    finishEdit(before, tr("Delete Comments"), ContentChange::changes);
}
