#include "model/convertermodel.h"

using namespace Model;

void ConverterModel::setSearch(const QString &value)
{
    if (assign(m_state.search, value, &ConverterModel::searchChanged))
        refreshVisibleComments();
}

void ConverterModel::setSelectedReviewRound(const std::optional<qint64> &value)
{
    if (assign(m_state.selectedReviewRound, value, &ConverterModel::selectedReviewRoundChanged))
        refreshVisibleComments();
}

void ConverterModel::setVisibleComments(const QList<ReviewComment> &value)
{
    assign(m_state.visibleComments, value, &ConverterModel::visibleCommentsChanged);
}

void ConverterModel::setSelectedCommentID(const std::optional<QUuid> &value)
{
    assign(m_state.selectedCommentID, value, &ConverterModel::selectedCommentIDChanged);
}

void ConverterModel::refreshVisibleComments()
{
    setVisibleComments(m_state.source ? m_state.source->comments : QList<ReviewComment>());
}
