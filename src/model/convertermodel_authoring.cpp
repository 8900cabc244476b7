/*
 * Runs the editor for a single review comment, from opening a draft to turning it back into a
 * comment. The draft is one optional in the model state, and while it is set neither a new comment
 * nor another edit can be opened. The field setters share one helper that changes the draft in
 * place and announces it along with the values derived from it. Committing either appends an
 * authored comment or passes just the differing fields to changeComment, and both ways end by
 * clearing the draft.
 */
#include "model/convertermodel.h"

#include "review/textrules.h"
#include "review/timecode.h"

using namespace Model;

void ConverterModel::setCommentDraft(const std::optional<CommentDraft> &value)
{
    if (assign(m_state.commentDraft, value, &ConverterModel::commentDraftChanged))
        emitDraftDerived();
}

// The draft's frame and the permission to commit are computed on each request and stored nowhere,
// so whatever changes the draft has to announce them here.
void ConverterModel::emitDraftDerived()
{
    emit draftFrameChanged();
    emit canCommitCommentDraftChanged();
}

// The draft is changed where it lies, without setCommentDraft, so listeners get commentDraftEdited
// and not commentDraftChanged. With no draft open, the change is never called. The signals go out
// even if the new value equals the old one.
void ConverterModel::editDraft(const std::function<void(CommentDraft &)> &change)
{
    if (!m_state.commentDraft)
        return;
    change(*m_state.commentDraft);
    emit commentDraftEdited();
    emitDraftDerived();
}

void ConverterModel::setDraftTimecode(const QString &value)
{
    editDraft([&value](CommentDraft &draft) { draft.timecode = value; });
}

void ConverterModel::setDraftText(const QString &value)
{
    editDraft([&value](CommentDraft &draft) { draft.text = value; });
}

void ConverterModel::setDraftCommenter(const QString &value)
{
    editDraft([&value](CommentDraft &draft) { draft.commenter = value; });
}

void ConverterModel::setDraftMarkerName(const QString &value)
{
    editDraft([&value](CommentDraft &draft) { draft.markerName = value; });
}

void ConverterModel::setDraftCompleted(bool value)
{
    editDraft([value](CommentDraft &draft) { draft.completed = value; });
}

std::optional<qint64> ConverterModel::draftFrame() const
{
    if (!m_state.commentDraft || !m_state.source)
        return std::nullopt;
    return frameFromTimecode(m_state.commentDraft->timecode, m_state.source->frameRate);
}

// The frame is tested for presence and not for its value, so a comment on frame 0 can be
// committed.
bool ConverterModel::canCommitCommentDraft() const
{
    // QString::trimmed takes white space and line breaks alike.
    return m_state.commentDraft && draftFrame() && !m_state.commentDraft->text.trimmed().isEmpty();
}

void ConverterModel::beginNewComment()
{
    // A draft already open is left alone, as replacing it would lose what was typed.
    if (m_state.commentDraft || !m_state.source)
        return;
    if (m_playerController)
        m_playerController->pause();
    CommentDraft draft;
    draft.timecode = timecodeString(playheadFrame(), m_state.source->frameRate);
    draft.commenter = m_state.commenterName;
    setCommentDraft(draft);
}

void ConverterModel::editComment(const ReviewComment &comment)
{
    if (m_state.commentDraft || !m_state.source)
        return;
    // The draft is filled from what currentComment returns, not from the argument; if it finds
    // nothing, no editor opens and the player isn't moved.
    const std::optional<ReviewComment> current = currentComment(comment);
    if (!current)
        return;
    if (m_playerController) {
        m_playerController->pause();
        m_playerController->seekToFrame(current->frame);
    }
    CommentDraft draft;
    // Kept whole, because the commit compares the fields with it to find out what was changed.
    draft.editing = current;
    draft.timecode = timecodeString(current->frame, m_state.source->frameRate);
    draft.text = current->text;
    draft.commenter = current->commenter;
    // An absent marker name is edited as empty text, and the commit maps it the same way before
    // comparing.
    draft.markerName = current->markerName.value_or(QString());
    draft.completed = current->completed;
    setCommentDraft(draft);
}

void ConverterModel::syncDraftTimecodeToPlayhead()
{
    if (!m_state.source)
        return;
    const QString timecode = timecodeString(playheadFrame(), m_state.source->frameRate);
    editDraft([&timecode](CommentDraft &draft) { draft.timecode = timecode; });
}

void ConverterModel::commitCommentDraft()
{
    if (!canCommitCommentDraft())
        return;
    // Copied up front, so the values stay fixed while the setters and signals below run.
    const CommentDraft draft = *m_state.commentDraft;
    const qint64 frame = *draftFrame();
    // Names lose spaces but keep line breaks; the text loses both.
    const QString commenter = TextRules::trimmed(draft.commenter, TextRules::TrimSet::whiteSpace).toString();
    const QString trimmedMarker = TextRules::trimmed(draft.markerName, TextRules::TrimSet::whiteSpace).toString();
    const std::optional<QString> markerName =
        trimmedMarker.isEmpty() ? std::nullopt : std::optional<QString>(trimmedMarker);
    const QString text = draft.text.trimmed();

    if (draft.isNew()) {
        if (!commenter.isEmpty())
            setCommenterName(commenter);
        ReviewComment comment;
        // Authored indexes count downwards: if the next one is -1, this comment takes -1 and the
        // one after it -2.
        comment.index = m_state.nextAuthoredIndex;
        comment.frame = frame;
        comment.text = text;
        comment.commenter = commenter;
        comment.markerName = markerName;
        comment.completed = draft.completed;

        // Taken before the counter and the list change, as finishEdit is given the layers from
        // before the edit.
        const CommentLayers before = commentLayers();
        --m_state.nextAuthoredIndex;
        m_state.authoredComments.append(comment);
        emit authoredCommentsChanged();
        finishEdit(before, tr("Add Comment"), ContentChange::changes);
        // The new comment carries no round, so a round filter would hide it at once.
        setSelectedReviewRound(std::nullopt);
    } else {
        // What the user changed against the comment as the editor opened it; the time only
        // when it was set, so an untouched time follows the record at every re-read.
        const ReviewComment &opened = *draft.editing;
        CommentEdit edit;
        if (text != opened.text)
            edit.text = text;
        if (commenter != opened.commenter)
            edit.commenter = commenter;
        // A cleared marker name goes in as an empty string: clearing "Intro" sets the field to "",
        // while an unset field means that nothing changed.
        if (trimmedMarker != opened.markerName.value_or(QString()))
            edit.markerName = trimmedMarker;
        if (draft.completed != opened.completed)
            edit.completed = draft.completed;
        // Compared as frames, so another spelling of the same frame is no change, though the edit
        // carries the timecode text.
        if (frame != opened.frame)
            edit.timecode = draft.timecode;
        // The record may have been read again since the editor opened, so the edit starts from the
        // current comment and falls back to the opened copy.
        const std::optional<ReviewComment> current = currentComment(opened);
        changeComment(current.value_or(opened), edit, tr("Edit Comment"));
    }
    setCommentDraft(std::nullopt);
}
