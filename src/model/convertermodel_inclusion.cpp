#include "model/convertermodel.h"

#include <QSet>

using namespace Model;

namespace {

/// The ids of the set's comments, for commands that take many comments at once.
QSet<QUuid> commentIDs(const std::optional<CommentSource> &source)
{
    QSet<QUuid> ids;
    if (!source)
        return ids;
    ids.reserve(source->comments.size());
    for (const ReviewComment &comment : source->comments)
        ids.insert(comment.id);
    return ids;
}

} // namespace

void ConverterModel::setIncluded(bool included, const ReviewComment &comment)
{
    const std::optional<ReviewComment> current = currentComment(comment);
    if (!current)
        return;
    CommentIndexes excluded = m_state.excluded;
    if (included)
        excluded.remove(current->index);
    else
        excluded.insert(current->index);
    const CommentLayers before = commentLayers();
    setExcluded(excluded);
    finishEdit(before, tr("Change Selection"), ContentChange::keeps);
}

void ConverterModel::includeInExport(const QList<ReviewComment> &comments)
{
    const QSet<QUuid> ids = commentIDs(m_state.source);
    CommentIndexes excluded = m_state.excluded;
    for (const ReviewComment &comment : comments) {
        if (ids.contains(comment.id))
            excluded.remove(comment.index);
    }
    const CommentLayers before = commentLayers();
    setExcluded(excluded);
    finishEdit(before, tr("Change Selection"), ContentChange::keeps);
}

void ConverterModel::excludeFromExport(const QList<ReviewComment> &comments)
{
    const QSet<QUuid> ids = commentIDs(m_state.source);
    CommentIndexes excluded = m_state.excluded;
    for (const ReviewComment &comment : comments) {
        if (ids.contains(comment.id))
            excluded.insert(comment.index);
    }
    const CommentLayers before = commentLayers();
    setExcluded(excluded);
    finishEdit(before, tr("Change Selection"), ContentChange::keeps);
}

bool ConverterModel::anyVisibleExcluded() const
{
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
    QSet<qint64> frames;
    for (const ReviewComment &comment : m_state.source->comments) {
        if (!m_state.excluded.contains(comment.index))
            frames.insert(comment.frame);
    }
    return frames.size();
}

void ConverterModel::toggleCompleted(const ReviewComment &comment)
{
    std::optional<ReviewComment> current = currentComment(comment);
    if (!current)
        return;
    const QString actionName = current->completed ? tr("Mark as Not Done") : tr("Mark as Done");
    current->completed = !current->completed;
    replaceComment(*current, actionName);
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
    const CommentLayers before = commentLayers();
    for (const ReviewComment &comment : shown)
        removeComment(comment);
    finishEdit(before, tr("Delete Comments"), ContentChange::changes);
}
