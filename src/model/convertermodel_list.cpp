/*
 * Filters the open set down to the rows shown and tracks the selected comment. A change of search
 * text or review round filters the whole set again, and storing the new rows also announces the
 * two queries on visible exclusions that depend on them. The selection is kept as an id and looked
 * up in the full set, so a selected comment may be filtered out of the rows.
 */
#include "model/convertermodel.h"

#include "review/textrules.h"

using namespace Model;

void ConverterModel::setSearch(const QString &value)
{
    if (assign(m_state.search, value, &ConverterModel::searchChanged)) {
        emit isFilteringChanged();
        refreshVisibleComments();
    }
}

void ConverterModel::setSelectedReviewRound(const std::optional<qint64> &value)
{
    if (assign(m_state.selectedReviewRound, value, &ConverterModel::selectedReviewRoundChanged)) {
        emit isFilteringChanged();
        refreshVisibleComments();
    }
}

void ConverterModel::setVisibleComments(const QList<ReviewComment> &value)
{
    if (assign(m_state.visibleComments, value, &ConverterModel::visibleCommentsChanged)) {
        emit anyVisibleExcludedChanged();
        emit anyVisibleIncludedChanged();
    }
}

void ConverterModel::setSelectedCommentID(const std::optional<QUuid> &value)
{
    if (!assign(m_state.selectedCommentID, value, &ConverterModel::selectedCommentIDChanged))
        return;
    emit selectedCommentChanged();
    // Selecting moves the picture to the comment but leaves playback as it is.
    const std::optional<ReviewComment> selected = selectedComment();
    // Reached only when the selection changes. An id the set does not hold leaves the player where
    // it is.
    if (selected && m_playerController)
        m_playerController->seekToFrame(selected->frame);
}

QList<ReviewComment> ConverterModel::filteredComments(QStringView query) const
{
    // No open set gives an empty list, so a refresh then clears the rows.
    if (!m_state.source)
        return {};
    return Model::filteredComments(m_state.source->comments, m_state.source->frameRate,
                                   m_state.selectedReviewRound, query);
}

void ConverterModel::refreshVisibleComments()
{
    setVisibleComments(filteredComments(m_state.search));
}

bool ConverterModel::isFiltering() const
{
    // A search of nothing but spaces trims to empty and does not count as filtering; a selected
    // round does on its own.
    return !TextRules::trimmed(m_state.search, TextRules::TrimSet::whiteSpace).isEmpty()
        || m_state.selectedReviewRound.has_value();
}

std::optional<ReviewComment> ConverterModel::selectedComment() const
{
    if (!m_state.selectedCommentID || !m_state.source)
        return std::nullopt;
    for (const ReviewComment &comment : m_state.source->comments) {
        if (comment.id == *m_state.selectedCommentID)
            return comment;
    }
    return std::nullopt;
}
