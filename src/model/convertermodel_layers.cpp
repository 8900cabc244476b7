#include "model/convertermodel.h"

using namespace Model;

void ConverterModel::setBaseSource(const std::optional<CommentSource> &value)
{
    const std::optional<CommentSource> old = m_state.baseSource;
    assign(m_state.baseSource, value, &ConverterModel::baseSourceChanged);
    // Hidden warnings come back when the set appears, goes, or changes its name or warnings;
    // a re-read that gives the same name and warnings keeps them hidden.
    const bool sameWarnings = old.has_value() == value.has_value()
        && (!old || (old->name == value->name && old->warnings == value->warnings));
    if (!sameWarnings)
        setDismissedWarnings({});
}

void ConverterModel::setSource(const std::optional<CommentSource> &value)
{
    const bool changed = assign(m_state.source, value, &ConverterModel::sourceChanged);
    if (changed)
        emitSourceDerived();
    refreshVisibleComments();
    invalidateReport();
}

void ConverterModel::setAuthoredComments(const QList<ReviewComment> &value)
{
    assign(m_state.authoredComments, value, &ConverterModel::authoredCommentsChanged);
}

void ConverterModel::setEditedComments(const Model::EditedComments &value)
{
    assign(m_state.editedComments, value, &ConverterModel::editedCommentsChanged);
}

void ConverterModel::setDeletedComments(const Model::CommentIndexes &value)
{
    assign(m_state.deletedComments, value, &ConverterModel::deletedCommentsChanged);
}

void ConverterModel::setCommentDraft(const std::optional<CommentDraft> &value)
{
    assign(m_state.commentDraft, value, &ConverterModel::commentDraftChanged);
}

void ConverterModel::setExcluded(const Model::CommentIndexes &value)
{
    assign(m_state.excluded, value, &ConverterModel::excludedChanged);
}

void ConverterModel::setIsConfirmingBulkDelete(bool value)
{
    assign(m_state.isConfirmingBulkDelete, value, &ConverterModel::isConfirmingBulkDeleteChanged);
}

void ConverterModel::rebuildSource()
{
    setSource(m_state.baseSource);
}

void ConverterModel::resetAuthoring()
{
    m_undoStack.clear();
    setAuthoredComments({});
    setEditedComments({});
    setDeletedComments({});
    m_state.nextAuthoredIndex = -1;
    setCommentDraft(std::nullopt);
}
