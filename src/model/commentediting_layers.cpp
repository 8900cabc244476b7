/*
 * Turns edits of comments into undoable steps and runs the editor that feeds them. An edit here
 * takes a snapshot with commentLayers(), changes the layers, then calls finishEdit(), which sets a
 * new content version, brings the open set up to date and pushes the two states as a step. Undo
 * and redo hand one of those states to restoreCommentLayers(). The draft is opened from the
 * playhead or from an existing comment, changed field by field, and becomes an edit only in
 * commitCommentDraft(). The order matters: a snapshot taken after the first change would make undo
 * lose that change.
 */
#include "model/commentediting.h"

#include "media/videoplayercontroller.h"
#include "model/assignment.h"
#include "review/textrules.h"
#include "review/timecode.h"

#include <QUndoCommand>
#include <QUndoStack>

using namespace Model;

/// One user edit: the layer states before and after it, by value. The area has made the
/// change already when the step is pushed, so the stack's first redo does nothing.
class CommentEditing::LayerStep final : public QUndoCommand
{
public:
    LayerStep(CommentEditing &editing, CommentLayers before, CommentLayers after, const QString &text)
        : QUndoCommand(text), m_editing(editing), m_before(std::move(before)), m_after(std::move(after))
    {
    }

    // Puts back the whole state rather than reversing the edit, so one implementation serves every
    // kind of step.
    void undo() override { m_editing.restoreCommentLayers(m_before); }

    void redo() override
    {
        // QUndoStack::push() calls redo() at once. That call finds the flag true and clears it, so
        // later calls restore the state.
        if (std::exchange(m_pushed, false))
            return;
        m_editing.restoreCommentLayers(m_after);
    }

private:
    // Held by reference: the steps must not outlive the editing object.
    CommentEditing &m_editing;
    CommentLayers m_before;
    CommentLayers m_after;
    bool m_pushed = true;
};

// Edit layers.

void CommentEditing::setAuthoredComments(const QList<ReviewComment> &value)
{
    // Called before the write, so whoever hears the change signal already finds the set marked as
    // out of step with the layers.
    m_sources.layersReplaced();
    assign(*this, m_authoredComments, value, &CommentEditing::authoredCommentsChanged);
}

void CommentEditing::setEditedComments(const EditedComments &value)
{
    m_sources.layersReplaced();
    assign(*this, m_editedComments, value, &CommentEditing::editedCommentsChanged);
}

void CommentEditing::setDeletedComments(const CommentIndexes &value)
{
    m_sources.layersReplaced();
    assign(*this, m_deletedComments, value, &CommentEditing::deletedCommentsChanged);
}

bool CommentEditing::hasUnsavedChanges() const
{
    // Tested for difference, not order: with version 2 saved, undoing to version 1 is unsaved work
    // too, and redoing to 2 clears it again.
    return m_contentVersion != m_savedContentVersion || m_changedBeyondUndo;
}

// Callers read the state before they write and pass it here, so the signal goes out only when the
// answer flips. Going from version 1 to 2 with 0 saved stays unsaved and emits nothing.
void CommentEditing::updateUnsavedChanges(bool before)
{
    if (hasUnsavedChanges() != before)
        emit hasUnsavedChangesChanged();
}

void CommentEditing::setContentVersion(qint64 version)
{
    const bool before = hasUnsavedChanges();
    m_contentVersion = version;
    updateUnsavedChanges(before);
}

void CommentEditing::markSaved()
{
    const bool before = hasUnsavedChanges();
    m_savedContentVersion = m_contentVersion;
    m_changedBeyondUndo = false;
    updateUnsavedChanges(before);
}

void CommentEditing::markChangedBeyondUndo()
{
    const bool before = hasUnsavedChanges();
    m_changedBeyondUndo = true;
    updateUnsavedChanges(before);
}

void CommentEditing::resetAuthoring()
{
    // The old steps hold layers of the review being left; undoing one afterwards would bring its
    // comments into the next.
    m_undoStack.clear();
    setAuthoredComments({});
    setEditedComments({});
    setDeletedComments({});
    m_nextAuthoredIndex = -1;
    setCommentDraft(std::nullopt);
    // Whatever the review came from is what a save would give back.
    markSaved();
}

// The exclusions, the index counter and the content version travel with the layers, so a single
// restore brings all of them back in agreement.
CommentLayers CommentEditing::commentLayers() const
{
    return {m_authoredComments, m_editedComments,    m_deletedComments,
            m_excluded,         m_nextAuthoredIndex, m_contentVersion};
}

void CommentEditing::restoreCommentLayers(const CommentLayers &layers)
{
    setAuthoredComments(layers.authored);
    setEditedComments(layers.edited);
    setDeletedComments(layers.deleted);
    setExcluded(layers.excluded);
    m_nextAuthoredIndex = layers.nextAuthoredIndex;
    setContentVersion(layers.contentVersion);
    setCommentDraft(std::nullopt);
    // Rebuilt once, after all layers are back, so the set is not made from a mixture of two
    // states.
    m_sources.rebuildSet();
    // Has to follow the rebuild, because the selected id is looked up in the set. Undoing an added
    // comment that was selected ends here.
    if (m_selectedCommentID && !selectedComment())
        setSelectedCommentID(std::nullopt);
}

void CommentEditing::finishEdit(const CommentLayers &before, const QString &actionName, ContentChange change,
                                const ReviewComment *replaced)
{
    if (change == ContentChange::changes) {
        // Counts on from the last version handed out, not the current one. Save at 1, undo to 0
        // and edit again: the edit gets 2 and shows as unsaved, while counting from the current
        // version would give 1 and look saved.
        setContentVersion(++m_lastContentVersion);
        // Without a single replaced comment, or when replaceInSet() declines, the whole set is
        // made again.
        if (!replaced || !replaceInSet(*replaced))
            m_sources.rebuildSet();
    }
    // Taken after the version was set, so a redo restores that version as well. The stack owns the
    // step.
    m_undoStack.push(new LayerStep(*this, before, commentLayers(), actionName));
}

// Writes the layers directly instead of through the setters: those call layersReplaced(), after
// which the set no longer counts as following the layers and could not be changed in place by
// finishEdit().
void CommentEditing::changeComment(const ReviewComment &current, const CommentEdit &edit, const QString &actionName)
{
    const CommentLayers before = commentLayers();
    const CommentSource *set = m_sources.openSet();
    const FrameRate rate = set ? set->frameRate : FrameRate();
    const ReviewComment changed = edit.appliedTo(current, rate);
    // The non-const begin() detaches the list from the copy in the snapshot, so the write below
    // leaves the undo state untouched.
    const auto authored = std::find_if(m_authoredComments.begin(), m_authoredComments.end(),
                                       [&current](const ReviewComment &c) { return c.index == current.index; });
    if (authored != m_authoredComments.end()) {
        if (*authored != changed) {
            *authored = changed;
            emit authoredCommentsChanged();
        }
    } else {
        // Only what the user changed: the rest follows the record at every re-read.
        CommentEdit merged = m_editedComments.value(current.index);
        // Added to what was stored for this index, so a second edit of another field keeps the
        // first one.
        merged.merge(edit);
        const auto known = m_editedComments.constFind(current.index);
        if (known == m_editedComments.cend() || *known != merged) {
            m_editedComments.insert(current.index, merged);
            emit editedCommentsChanged();
        }
    }
    finishEdit(before, actionName, ContentChange::changes, &changed);
}

// An authored comment simply leaves its layer. A read one would return at the next rebuild, so its
// index is recorded as deleted and its stored edit dropped.
void CommentEditing::removeComment(const ReviewComment &comment)
{
    // The caller rebuilds once, after all its removals.
    m_sources.layersReplaced();
    const std::optional<CommentDraft> &draft = m_commentDraft;
    // Closes the editor if it is open on this comment, so a later commit cannot write to a comment
    // that is gone.
    if (draft && draft->editing && draft->editing->index == comment.index)
        setCommentDraft(std::nullopt);
    if (m_selectedCommentID == comment.id)
        setSelectedCommentID(std::nullopt);
    // In place: a bulk deletion of thousands must not copy the layers per comment.
    const qsizetype removed =
        m_authoredComments.removeIf([&comment](const ReviewComment &c) { return c.index == comment.index; });
    if (removed > 0) {
        emit authoredCommentsChanged();
    } else {
        if (!m_deletedComments.contains(comment.index)) {
            m_deletedComments.insert(comment.index);
            emit deletedCommentsChanged();
        }
        if (m_editedComments.remove(comment.index) > 0)
            emit editedCommentsChanged();
    }
    if (m_excluded.remove(comment.index)) {
        emit excludedChanged();
        emitInclusionDerived();
    }
    m_sources.invalidateReport();
}

// Searches by id and returns a copy, or nothing when no set is open or the comment has left it.
std::optional<ReviewComment> CommentEditing::currentComment(const ReviewComment &comment) const
{
    const CommentSource *set = m_sources.openSet();
    if (!set)
        return std::nullopt;
    for (const ReviewComment &c : set->comments) {
        if (c.id == comment.id)
            return c;
    }
    return std::nullopt;
}

// Needs an open set, whose frame total is read without a check.
ReplyComments CommentEditing::addReplyComments(const VellumarDocument &reply, const CommentSource &replySource)
{
    const CommentLayers before = commentLayers();
    const ReplyComments merged =
        replyComments(reply, replySource, m_sources.openSet()->totalFrames, m_nextAuthoredIndex);
    // Uses up one index per added comment, counting down: three comments with the counter at -1
    // leave it at -4.
    m_nextAuthoredIndex -= merged.comments.size();
    m_authoredComments.append(merged.comments);
    emit authoredCommentsChanged();
    finishEdit(before, tr("Import Web Review Comments"), ContentChange::changes);
    // The new comments are to be seen, whatever round was chosen.
    setSelectedReviewRound(std::nullopt);
    return merged;
}

// Authoring.

void CommentEditing::setCommentDraft(const std::optional<CommentDraft> &value)
{
    // Opening, closing or replacing the draft is announced here; edits of single fields go through
    // editDraft() and its own signal.
    if (assign(*this, m_commentDraft, value, &CommentEditing::commentDraftChanged))
        emitDraftDerived();
}

void CommentEditing::emitDraftDerived()
{
    emit draftFrameChanged();
    emit canCommitCommentDraftChanged();
}

// Does nothing while no draft is open, so the field setters may be called at any time.
void CommentEditing::editDraft(const std::function<void(CommentDraft &)> &change)
{
    if (!m_commentDraft)
        return;
    change(*m_commentDraft);
    emit commentDraftEdited();
    emitDraftDerived();
}

void CommentEditing::setDraftTimecode(const QString &value)
{
    // Kept as typed, even if it is no valid timecode yet; draftFrame() then has no value and the
    // commit stays disabled.
    editDraft([&value](CommentDraft &draft) { draft.timecode = value; });
}

void CommentEditing::setDraftText(const QString &value)
{
    editDraft([&value](CommentDraft &draft) { draft.text = value; });
}

void CommentEditing::setDraftCommenter(const QString &value)
{
    editDraft([&value](CommentDraft &draft) { draft.commenter = value; });
}

void CommentEditing::setDraftMarkerName(const QString &value)
{
    editDraft([&value](CommentDraft &draft) { draft.markerName = value; });
}

void CommentEditing::setDraftCompleted(bool value)
{
    editDraft([value](CommentDraft &draft) { draft.completed = value; });
}

std::optional<qint64> CommentEditing::draftFrame() const
{
    const CommentSource *set = m_sources.openSet();
    if (!m_commentDraft || !set)
        return std::nullopt;
    return frameFromTimecode(m_commentDraft->timecode, set->frameRate);
}

// Asks whether a frame exists, not what it is, so frame 0 can be committed.
bool CommentEditing::canCommitCommentDraft() const
{
    // QString::trimmed takes white space and line breaks alike.
    return m_commentDraft && draftFrame() && !m_commentDraft->text.trimmed().isEmpty();
}

// Leaves an open draft alone, so unfinished text is not overwritten.
void CommentEditing::beginNewComment()
{
    const CommentSource *set = m_sources.openSet();
    if (m_commentDraft || !set)
        return;
    // Paused before the playhead is read, so the timecode belongs to the picture that stays on
    // screen.
    if (VideoPlayerController *player = m_sources.player())
        player->pause();
    CommentDraft draft;
    draft.timecode = timecodeString(m_sources.playheadFrame(), set->frameRate);
    draft.commenter = m_sources.commenterName();
    setCommentDraft(draft);
}

void CommentEditing::editComment(const ReviewComment &comment)
{
    const CommentSource *set = m_sources.openSet();
    if (m_commentDraft || !set)
        return;
    // The caller's copy may be older than the last undo, so the fields are filled from the set.
    const std::optional<ReviewComment> current = currentComment(comment);
    if (!current)
        return;
    if (VideoPlayerController *player = m_sources.player()) {
        player->pause();
        player->seekToFrame(current->frame);
    }
    CommentDraft draft;
    // Keeps the comment as it was on opening; the commit compares against this copy to find what
    // the user changed.
    draft.editing = current;
    draft.timecode = timecodeString(current->frame, set->frameRate);
    draft.text = current->text;
    draft.commenter = current->commenter;
    draft.markerName = current->markerName().value_or(QString());
    draft.completed = current->completed;
    setCommentDraft(draft);
}

void CommentEditing::syncDraftTimecodeToPlayhead()
{
    const CommentSource *set = m_sources.openSet();
    if (!set)
        return;
    const QString timecode = timecodeString(m_sources.playheadFrame(), set->frameRate);
    editDraft([&timecode](CommentDraft &draft) { draft.timecode = timecode; });
}

void CommentEditing::commitCommentDraft()
{
    if (!canCommitCommentDraft())
        return;
    // A copy, because the commit goes on reading the draft after signals and a rebuild have run.
    const CommentDraft draft = *m_commentDraft;
    const qint64 frame = *draftFrame();
    // Names lose spaces but keep line breaks; the text loses both.
    const QString commenter = TextRules::trimmed(draft.commenter, TextRules::TrimSet::whiteSpace).toString();
    const QString trimmedMarker = TextRules::trimmed(draft.markerName, TextRules::TrimSet::whiteSpace).toString();
    const std::optional<QString> markerName =
        trimmedMarker.isEmpty() ? std::nullopt : std::optional<QString>(trimmedMarker);
    const QString text = draft.text.trimmed();

    if (draft.isNew()) {
        // An empty name may be committed but does not replace the stored default.
        if (!commenter.isEmpty())
            m_sources.setCommenterName(commenter);
        ReviewComment comment;
        comment.index = m_nextAuthoredIndex;
        comment.frame = frame;
        comment.text = text;
        comment.commenter = commenter;
        comment.setMarkerName(markerName);
        comment.completed = draft.completed;

        const CommentLayers before = commentLayers();
        // Moved on only after the snapshot, so undo gives the index back: adding -1 leaves -2, and
        // undoing returns the counter to -1.
        --m_nextAuthoredIndex;
        m_authoredComments.append(comment);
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
        // An emptied name is stored as an empty string, which differs from an unset field: the
        // first clears the marker name, the second leaves it alone.
        if (trimmedMarker != opened.markerName().value_or(QString()))
            edit.markerName = trimmedMarker;
        if (draft.completed != opened.completed)
            edit.completed = draft.completed;
        // Frames are compared rather than strings, so another spelling of the same time does not
        // count as a change.
        if (frame != opened.frame)
            edit.timecode = draft.timecode;
        const std::optional<ReviewComment> current = currentComment(opened);
        // Applied to the comment as it stands now, so fields changed elsewhere while the editor
        // was open are not set back to their opening values.
        changeComment(current.value_or(opened), edit, tr("Edit Comment"));
    }
    setCommentDraft(std::nullopt);
}
