#include "model/convertermodel.h"

#include "model/messagecenter.h"
#include "model/reportjob.h"

#include <QUndoCommand>

using namespace Model;

namespace {

/// One user edit: the layer states before and after it, by value. The model has made the
/// change already when the step is pushed, so the stack's first redo does nothing.
class LayerStep final : public QUndoCommand
{
public:
    LayerStep(ConverterModel &model, CommentLayers before, CommentLayers after, const QString &text)
        : QUndoCommand(text), m_model(model), m_before(std::move(before)), m_after(std::move(after))
    {
    }

    void undo() override { m_model.restoreCommentLayers(m_before); }

    void redo() override
    {
        if (std::exchange(m_pushed, false))
            return;
        m_model.restoreCommentLayers(m_after);
    }

private:
    ConverterModel &m_model;
    CommentLayers m_before;
    CommentLayers m_after;
    bool m_pushed = true;
};

} // namespace

void ConverterModel::setBaseSource(const std::optional<CommentSource> &value)
{
    const std::optional<CommentSource> old = m_state.baseSource;
    m_sourceFollowsLayers = false;
    assign(m_state.baseSource, value, &ConverterModel::baseSourceChanged);
    // Stills of the old set's frames would show the wrong picture for the new one.
    m_jobs.cancel(JobKind::hoverStill);
    m_state.hoverStills.clear();
    setHoveredStill(std::nullopt);
    // Hidden warnings come back when the set appears, goes, or changes its name or warnings;
    // a re-read that gives the same name and warnings keeps them hidden.
    const bool sameWarnings = old.has_value() == value.has_value()
        && (!old || (old->name == value->name && old->warnings == value->warnings));
    if (!sameWarnings)
        m_messages->setDismissedWarnings({});
}

void ConverterModel::setSource(const std::optional<CommentSource> &value)
{
    m_sourceFollowsLayers = false;
    storeSource(value);
}

void ConverterModel::storeSource(const std::optional<CommentSource> &value)
{
    const bool changed = assign(m_state.source, value, &ConverterModel::sourceChanged);
    if (changed) {
        emitSourceDerived();
        emit selectedCommentChanged();
        emit availableReviewRoundsChanged();
        emit includedCommentCountChanged();
        emit includedMarkerCountChanged();
        emitDraftDerived();
    }
    refreshVisibleComments();
    m_report->invalidateReport();
}

void ConverterModel::setAuthoredComments(const QList<ReviewComment> &value)
{
    m_sourceFollowsLayers = false;
    assign(m_state.authoredComments, value, &ConverterModel::authoredCommentsChanged);
}

void ConverterModel::setEditedComments(const Model::EditedComments &value)
{
    m_sourceFollowsLayers = false;
    assign(m_state.editedComments, value, &ConverterModel::editedCommentsChanged);
}

void ConverterModel::setDeletedComments(const Model::CommentIndexes &value)
{
    m_sourceFollowsLayers = false;
    assign(m_state.deletedComments, value, &ConverterModel::deletedCommentsChanged);
}

void ConverterModel::setExcluded(const Model::CommentIndexes &value)
{
    if (assign(m_state.excluded, value, &ConverterModel::excludedChanged))
        emitInclusionDerived();
    m_report->invalidateReport();
}

void ConverterModel::setIsConfirmingBulkDelete(bool value)
{
    assign(m_state.isConfirmingBulkDelete, value, &ConverterModel::isConfirmingBulkDeleteChanged);
}

void ConverterModel::emitInclusionDerived()
{
    emit anyVisibleExcludedChanged();
    emit anyVisibleIncludedChanged();
    emit includedCommentCountChanged();
    emit includedMarkerCountChanged();
}

bool ConverterModel::hasUnsavedChanges() const
{
    return m_state.contentVersion != m_state.savedContentVersion || m_state.changedBeyondUndo;
}

void ConverterModel::updateUnsavedChanges(bool before)
{
    if (hasUnsavedChanges() != before)
        emit hasUnsavedChangesChanged();
}

void ConverterModel::setContentVersion(qint64 version)
{
    const bool before = hasUnsavedChanges();
    m_state.contentVersion = version;
    updateUnsavedChanges(before);
}

void ConverterModel::markSaved()
{
    const bool before = hasUnsavedChanges();
    m_state.savedContentVersion = m_state.contentVersion;
    m_state.changedBeyondUndo = false;
    updateUnsavedChanges(before);
}

void ConverterModel::markChangedBeyondUndo()
{
    const bool before = hasUnsavedChanges();
    m_state.changedBeyondUndo = true;
    updateUnsavedChanges(before);
}

QList<qint64> ConverterModel::availableReviewRounds() const
{
    return m_state.source ? reviewRounds(m_state.source->comments) : QList<qint64>();
}

void ConverterModel::rebuildSource()
{
    if (!m_state.baseSource) {
        setSource(std::nullopt);
        return;
    }
    CommentSource rebuilt = *m_state.baseSource;
    rebuilt.comments = layeredComments(*m_state.baseSource, m_state.editedComments,
                                       m_state.deletedComments, m_state.authoredComments);
    // Set before the store: a receiver of its signals that changes the layers clears it.
    m_sourceFollowsLayers = true;
    storeSource(rebuilt);
    if (m_state.selectedReviewRound && !availableReviewRounds().contains(*m_state.selectedReviewRound))
        setSelectedReviewRound(std::nullopt);
}

void ConverterModel::resetAuthoring()
{
    m_undoStack.clear();
    setAuthoredComments({});
    setEditedComments({});
    setDeletedComments({});
    m_state.nextAuthoredIndex = -1;
    setCommentDraft(std::nullopt);
    // Whatever the review came from is what a save would give back.
    markSaved();
}

CommentLayers ConverterModel::commentLayers() const
{
    return {m_state.authoredComments, m_state.editedComments,    m_state.deletedComments,
            m_state.excluded,         m_state.nextAuthoredIndex, m_state.contentVersion};
}

void ConverterModel::restoreCommentLayers(const CommentLayers &layers)
{
    setAuthoredComments(layers.authored);
    setEditedComments(layers.edited);
    setDeletedComments(layers.deleted);
    setExcluded(layers.excluded);
    m_state.nextAuthoredIndex = layers.nextAuthoredIndex;
    setContentVersion(layers.contentVersion);
    setCommentDraft(std::nullopt);
    rebuildSource();
    if (m_state.selectedCommentID && !selectedComment())
        setSelectedCommentID(std::nullopt);
}

void ConverterModel::finishEdit(const CommentLayers &before, const QString &actionName, ContentChange change,
                                const ReviewComment *replaced)
{
    if (change == ContentChange::changes) {
        setContentVersion(++m_lastContentVersion);
        if (!replaced || !replaceInSource(*replaced))
            rebuildSource();
    }
    m_undoStack.push(new LayerStep(*this, before, commentLayers(), actionName));
}

void ConverterModel::changeComment(const ReviewComment &current, const CommentEdit &edit, const QString &actionName)
{
    const CommentLayers before = commentLayers();
    const FrameRate rate = m_state.source ? m_state.source->frameRate : FrameRate();
    const ReviewComment changed = edit.appliedTo(current, rate);
    const auto authored = std::find_if(m_state.authoredComments.begin(), m_state.authoredComments.end(),
                                       [&current](const ReviewComment &c) { return c.index == current.index; });
    if (authored != m_state.authoredComments.end()) {
        if (*authored != changed) {
            *authored = changed;
            emit authoredCommentsChanged();
        }
    } else {
        // Only what the user changed: the rest follows the record at every re-read.
        CommentEdit merged = m_state.editedComments.value(current.index);
        merged.merge(edit);
        const auto known = m_state.editedComments.constFind(current.index);
        if (known == m_state.editedComments.cend() || *known != merged) {
            m_state.editedComments.insert(current.index, merged);
            emit editedCommentsChanged();
        }
    }
    finishEdit(before, actionName, ContentChange::changes, &changed);
}

bool ConverterModel::replaceInSource(const ReviewComment &comment)
{
    if (!m_sourceFollowsLayers || !m_state.source)
        return false;
    QList<ReviewComment> &comments = m_state.source->comments;
    const auto at = std::find_if(comments.cbegin(), comments.cend(),
                                 [&comment](const ReviewComment &c) { return c.index == comment.index; });
    // A new frame may move the comment, and new rounds change the set's rounds: rebuild.
    if (at == comments.cend() || at->frame != comment.frame || at->reviewRound != comment.reviewRound)
        return false;
    if (*at == comment) {
        // The rebuild would store an equal set: no signal, but the handler still runs.
        m_report->invalidateReport();
        return true;
    }
    const qsizetype row = at - comments.cbegin();
    const QUuid oldID = at->id;
    const CommentFilter filter(m_state.source->frameRate, m_state.selectedReviewRound, m_state.search);

    // The shown list is sorted as the set is; while it is the set itself, let go of it first so
    // the one write below does not copy every comment.
    QList<ReviewComment> shown = std::exchange(m_state.visibleComments, {});
    const bool showsAll = shown.isSharedWith(comments) && shown.size() == comments.size();
    if (showsAll)
        shown = {};
    comments[row] = comment;

    const bool passes = filter.passes(comment);
    qsizetype shownRow = row;
    bool wasShown = true;
    if (showsAll) {
        shown = comments;
        if (!passes)
            shown.removeAt(row);
    } else {
        const auto place = std::lower_bound(shown.cbegin(), shown.cend(), comment,
                                            [](const ReviewComment &a, const ReviewComment &b) {
                                                return a.frame != b.frame ? a.frame < b.frame : a.index < b.index;
                                            });
        shownRow = place - shown.cbegin();
        wasShown = place != shown.cend() && place->index == comment.index;
        if (wasShown && passes)
            shown[shownRow] = comment;
        else if (wasShown)
            shown.removeAt(shownRow);
        else if (passes)
            shown.insert(shownRow, comment);
    }
    m_state.visibleComments = std::move(shown);

    // What a rebuild to this set notifies; the counts, frames, rounds, warnings and the draft's
    // values it also announces cannot differ when one comment changes in place.
    emit sourceChanged();
    if (m_state.selectedCommentID == oldID || m_state.selectedCommentID == comment.id)
        emit selectedCommentChanged();
    if (wasShown || passes) {
        if (wasShown && passes)
            emit shownCommentReplaced(shownRow);
        emit visibleCommentsChanged();
        if (wasShown != passes) {
            emit anyVisibleExcludedChanged();
            emit anyVisibleIncludedChanged();
        }
    }
    m_report->invalidateReport();
    return true;
}

void ConverterModel::removeComment(const ReviewComment &comment)
{
    // The caller rebuilds once, after all its removals.
    m_sourceFollowsLayers = false;
    const std::optional<CommentDraft> &draft = m_state.commentDraft;
    if (draft && draft->editing && draft->editing->index == comment.index)
        setCommentDraft(std::nullopt);
    if (m_state.selectedCommentID == comment.id)
        setSelectedCommentID(std::nullopt);
    // In place: a bulk deletion of thousands must not copy the layers per comment.
    const qsizetype removed = m_state.authoredComments.removeIf(
        [&comment](const ReviewComment &c) { return c.index == comment.index; });
    if (removed > 0) {
        emit authoredCommentsChanged();
    } else {
        if (!m_state.deletedComments.contains(comment.index)) {
            m_state.deletedComments.insert(comment.index);
            emit deletedCommentsChanged();
        }
        if (m_state.editedComments.remove(comment.index) > 0)
            emit editedCommentsChanged();
    }
    if (m_state.excluded.remove(comment.index)) {
        emit excludedChanged();
        emitInclusionDerived();
    }
    m_report->invalidateReport();
}

std::optional<ReviewComment> ConverterModel::currentComment(const ReviewComment &comment) const
{
    if (!m_state.source)
        return std::nullopt;
    for (const ReviewComment &c : m_state.source->comments) {
        if (c.id == comment.id)
            return c;
    }
    return std::nullopt;
}

ReplyComments ConverterModel::addReplyComments(const VellumarDocument &reply, const CommentSource &replySource)
{
    const CommentLayers before = commentLayers();
    const ReplyComments merged =
        replyComments(reply, replySource, m_state.source->totalFrames, m_state.nextAuthoredIndex);
    m_state.nextAuthoredIndex -= merged.comments.size();
    m_state.authoredComments.append(merged.comments);
    emit authoredCommentsChanged();
    finishEdit(before, tr("Import Web Review Comments"), ContentChange::changes);
    // The new comments are to be seen, whatever round was chosen.
    setSelectedReviewRound(std::nullopt);
    return merged;
}
