/*
 * Works on the comment set that m_sources holds open and keeps the state around it: the shown
 * list, the selection, the exclusions from export and the still for the hovered comment. Setters
 * store through assign and, on a change, announce or rebuild what derives from the field; a new
 * search or round thus ends in a rebuilt shown list. User edits take the comment layers first,
 * change exclusions or remove comments, then hand the earlier layers to finishEdit. replaceInSet
 * is the short way for a single changed comment and patches set and shown list without a rebuild.
 * Exclusions are kept by comment index, while selection and hover are kept by id.
 */
#include "model/commentediting.h"

#include "media/videoplayercontroller.h"
#include "model/assignment.h"
#include "model/jobs.h"
#include "model/modelinputs.h"
#include "model/seams.h"
#include "review/textrules.h"

#include <QSet>

#include <algorithm>
#include <limits>

using namespace Model;

namespace {

/// The exclusions with the comments included or excluded; comments the set no longer holds
/// (rows kept from before an undo) are passed over.
CommentIndexes withInclusion(CommentIndexes excluded, bool included, const QList<ReviewComment> &comments,
                             const CommentSource *source)
{
    // Without an open set no comment can be checked against it, so the exclusions come back as
    // they were.
    if (!source)
        return excluded;
    // Membership is tested by id although the exclusions hold indexes: an index alone would not
    // show that a row is stale. The hash keeps a change to many rows from walking the set once per
    // row.
    QSet<QUuid> ids;
    ids.reserve(source->comments.size());
    for (const ReviewComment &comment : source->comments)
        ids.insert(comment.id);
    for (const ReviewComment &comment : comments) {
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

// media may be null; refreshHoveredStill then shows no still.
CommentEditing::CommentEditing(const ModelInputs &inputs, const MediaBackend *media, EditingSources sources,
                               Jobs &jobs, QUndoStack &undoStack, QObject *parent)
    : QObject(parent), m_inputs(inputs), m_media(media), m_sources(std::move(sources)), m_jobs(jobs),
      m_undoStack(undoStack)
{
}

// List and selection.

void CommentEditing::setSearch(const QString &value)
{
    // The shown list is rebuilt last, so handlers of the two signals still find the old one.
    // isFilteringChanged goes out for each new text, even where the answer stays the same, as from
    // "a" to "ab".
    if (assign(*this, m_search, value, &CommentEditing::searchChanged)) {
        emit isFilteringChanged();
        refreshVisibleComments();
    }
}

void CommentEditing::setSelectedReviewRound(const std::optional<qint64> &value)
{
    if (assign(*this, m_selectedReviewRound, value, &CommentEditing::selectedReviewRoundChanged)) {
        emit isFilteringChanged();
        refreshVisibleComments();
    }
}

void CommentEditing::setVisibleComments(const QList<ReviewComment> &value)
{
    // This copy keeps the old elements alive through the assignment, which would otherwise free
    // them right there. Afterwards releaseElsewhere decides: 250000 comments held only here go to
    // a pool thread, while a list still shared with the open set just loses one holder.
    QList<ReviewComment> replaced = m_visibleComments;
    if (assign(*this, m_visibleComments, value, &CommentEditing::visibleCommentsChanged)) {
        emit anyVisibleExcludedChanged();
        emit anyVisibleIncludedChanged();
    }
    releaseElsewhere(std::move(replaced));
}

void CommentEditing::setSelectedCommentID(const std::optional<QUuid> &value)
{
    // Selecting the same comment again stops here, so it does not pull the player back to the
    // comment's frame.
    if (!assign(*this, m_selectedCommentID, value, &CommentEditing::selectedCommentIDChanged))
        return;
    emit selectedCommentChanged();
    // Selecting moves the picture to the comment but leaves playback as it is.
    const std::optional<ReviewComment> selected = selectedComment();
    // A cleared selection, or an id the set does not hold, gives no comment, and the picture stays
    // where it is.
    if (VideoPlayerController *player = m_sources.player(); selected && player)
        player->seekToFrame(selected->frame);
}

QList<ReviewComment> CommentEditing::filteredComments(QStringView query) const
{
    const CommentSource *set = m_sources.openSet();
    if (!set)
        return {};
    // The text comes from the caller, but the round is always the selected one.
    return Model::filteredComments(set->comments, set->frameRate, m_selectedReviewRound, query);
}

void CommentEditing::refreshVisibleComments()
{
    setVisibleComments(filteredComments(m_search));
}

bool CommentEditing::isFiltering() const
{
    // A search of nothing but white space does not count as filtering.
    return !TextRules::trimmed(m_search, TextRules::TrimSet::whiteSpace).isEmpty() || m_selectedReviewRound.has_value();
}

std::optional<ReviewComment> CommentEditing::selectedComment() const
{
    const CommentSource *set = m_sources.openSet();
    if (!m_selectedCommentID || !set)
        return std::nullopt;
    // The selected id may outlast its comment; the search then finds nothing and the id itself
    // stays set.
    for (const ReviewComment &comment : set->comments) {
        if (comment.id == *m_selectedCommentID)
            return comment;
    }
    return std::nullopt;
}

QList<qint64> CommentEditing::availableReviewRounds() const
{
    return m_sources.openSet() ? openSetFacts().rounds : QList<qint64>();
}

const CommentListFacts &CommentEditing::openSetFacts() const
{
    // Computed on first use and kept until openSetReplaced. With no set open the facts of an empty
    // list are kept just the same, so opening a set without that call would leave its rounds and
    // markers empty.
    if (!m_openSetFacts) {
        const CommentSource *set = m_sources.openSet();
        m_openSetFacts = commentListFacts(set ? set->comments : QList<ReviewComment>());
    }
    return *m_openSetFacts;
}

void CommentEditing::openSetReplaced(std::optional<CommentListFacts> facts)
{
    // Facts the caller already has are taken over; nullopt makes openSetFacts walk the set at its
    // next use. This has to come before the signals of openSetStored, whose listeners may read
    // rounds and marker counts back. It also ends the life of the reference openSetFacts returned.
    m_openSetFacts = std::move(facts);
}

bool CommentEditing::anyVisibleExcluded() const
{
    // Nothing left out (as a review just opened): no walk over a large shown list.
    if (m_excluded.isEmpty())
        return false;
    return std::any_of(m_visibleComments.cbegin(), m_visibleComments.cend(),
                       [this](const ReviewComment &c) { return m_excluded.contains(c.index); });
}

bool CommentEditing::anyVisibleIncluded() const
{
    // With no exclusions each shown comment is included, so only an empty list gives false.
    if (m_excluded.isEmpty())
        return !m_visibleComments.isEmpty();
    return std::any_of(m_visibleComments.cbegin(), m_visibleComments.cend(),
                       [this](const ReviewComment &c) { return !m_excluded.contains(c.index); });
}

void CommentEditing::openSetStored(bool changed)
{
    if (changed) {
        emit openSetChanged();
        emit selectedCommentChanged();
        emit availableReviewRoundsChanged();
        emit includedCommentCountChanged();
        emit includedMarkerCountChanged();
        emitDraftDerived();
    }
    // Runs for an unchanged set too; setVisibleComments stays silent when the filtered list comes
    // out equal.
    refreshVisibleComments();
}

// Inclusion, completion and deletion.

void CommentEditing::setExcluded(const CommentIndexes &value)
{
    if (assign(*this, m_excluded, value, &CommentEditing::excludedChanged))
        emitInclusionDerived();
    // Outside the condition on purpose: the report is invalidated even when the exclusions are
    // equal.
    m_sources.invalidateReport();
}

void CommentEditing::setIsConfirmingBulkDelete(bool value)
{
    assign(*this, m_isConfirmingBulkDelete, value, &CommentEditing::isConfirmingBulkDeleteChanged);
}

void CommentEditing::emitInclusionDerived()
{
    emit anyVisibleExcludedChanged();
    emit anyVisibleIncludedChanged();
    emit includedCommentCountChanged();
    emit includedMarkerCountChanged();
}

qint64 CommentEditing::includedCommentCount() const
{
    const CommentSource *set = m_sources.openSet();
    if (!set)
        return 0;
    // Nothing left out: a huge set is not walked to count all of it.
    if (m_excluded.isEmpty())
        return set->comments.size();
    return std::count_if(set->comments.cbegin(), set->comments.cend(),
                         [this](const ReviewComment &c) { return !m_excluded.contains(c.index); });
}

qint64 CommentEditing::includedMarkerCount() const
{
    const CommentSource *set = m_sources.openSet();
    if (!set)
        return 0;
    if (m_excluded.isEmpty())
        return openSetFacts().markers;
    // The open set is in frame order, so each new frame among the included comments is one
    // marker: a large set is counted in one pass, without a hash of every frame. Only a set out
    // of frame order is counted by the hash.
    qint64 markers = 0;
    // For frames 10, 10 and 25 with the first comment excluded, the first 10 is skipped, the
    // second counts, and 25 counts: two markers. Excluded comments must not set lastIncluded, or
    // the second 10 would be lost.
    std::optional<qint64> lastIncluded;
    qint64 lastFrame = std::numeric_limits<qint64>::min();
    bool inOrder = true;
    for (const ReviewComment &comment : set->comments) {
        // Frames 10, 25, 10 would count as three in the single pass, as only the last included
        // frame is remembered. The drop from 25 to 10 ends the pass, and the hash below gives two.
        if (comment.frame < lastFrame) {
            inOrder = false;
            break;
        }
        lastFrame = comment.frame;
        if (comment.frame == lastIncluded || m_excluded.contains(comment.index))
            continue;
        ++markers;
        lastIncluded = comment.frame;
    }
    if (inOrder)
        return markers;
    QSet<qint64> frames;
    for (const ReviewComment &comment : set->comments) {
        if (!m_excluded.contains(comment.index))
            frames.insert(comment.frame);
    }
    return frames.size();
}

CommentSource CommentEditing::exportSource(const CommentSource &source) const
{
    // keeping is given the indexes that stay, so the exclusions are turned round: of 1, 2 and 3
    // with 2 excluded, it gets 1 and 3.
    CommentIndexes included;
    for (const ReviewComment &comment : source.comments) {
        if (!m_excluded.contains(comment.index))
            included.insert(comment.index);
    }
    return source.keeping(included);
}

void CommentEditing::changeInclusion(bool included, const QList<ReviewComment> &comments)
{
    // Must be read before the exclusions change, since finishEdit is given the state from before
    // the edit.
    const CommentLayers before = commentLayers();
    setExcluded(withInclusion(m_excluded, included, comments, m_sources.openSet()));
    finishEdit(before, tr("Change Selection"), ContentChange::keeps);
}

void CommentEditing::setIncluded(bool included, const ReviewComment &comment)
{
    // Only a check that the comment still exists; the caller's copy will do afterwards, because
    // withInclusion reads just its id and index.
    if (!currentComment(comment))
        return;
    changeInclusion(included, {comment});
}

void CommentEditing::includeInExport(const QList<ReviewComment> &comments)
{
    changeInclusion(true, comments);
}

void CommentEditing::excludeFromExport(const QList<ReviewComment> &comments)
{
    changeInclusion(false, comments);
}

void CommentEditing::toggleCompleted(const ReviewComment &comment)
{
    // The state in the set decides, not the caller's copy: a stale copy could set the value the
    // comment already has.
    const std::optional<ReviewComment> current = currentComment(comment);
    if (!current)
        return;
    const QString actionName = current->completed ? tr("Mark as Not Done") : tr("Mark as Done");
    CommentEdit edit;
    edit.completed = !current->completed;
    changeComment(*current, edit, actionName);
}

void CommentEditing::deleteComment(const ReviewComment &comment)
{
    const std::optional<ReviewComment> current = currentComment(comment);
    if (!current)
        return;
    const CommentLayers before = commentLayers();
    removeComment(*current);
    finishEdit(before, tr("Delete Comment"), ContentChange::changes);
}

void CommentEditing::requestDeleteShownComments()
{
    if (!m_visibleComments.isEmpty())
        setIsConfirmingBulkDelete(true);
}

void CommentEditing::deleteShownComments()
{
    // Lowered before the check below, so the question also goes away when the list has become
    // empty since it was asked.
    setIsConfirmingBulkDelete(false);
    if (m_visibleComments.isEmpty())
        return;
    // The list as it stands now: removing comments must not change what is removed.
    const QList<ReviewComment> shown = m_visibleComments;
    // One reading of the layers and one finishEdit enclose the whole loop, so the removals are
    // handed on as a single edit.
    const CommentLayers before = commentLayers();
    for (const ReviewComment &comment : shown)
        removeComment(comment);
    finishEdit(before, tr("Delete Comments"), ContentChange::changes);
}

// True means the change is fully handled; false asks the caller to rebuild. Each false return
// comes before the first write to the comments or the shown list, so a rebuild starts from an
// untouched state.
bool CommentEditing::replaceInSet(const ReviewComment &comment)
{
    CommentSource *set = m_sources.setFollowingLayers();
    if (!set)
        return false;
    QList<ReviewComment> &comments = set->comments;
    const auto at = std::find_if(comments.cbegin(), comments.cend(),
                                 [&comment](const ReviewComment &c) { return c.index == comment.index; });
    // A new frame may move the comment, and new rounds change the set's rounds: rebuild.
    if (at == comments.cend() || at->frame != comment.frame || at->reviewRound() != comment.reviewRound())
        return false;
    if (*at == comment) {
        // The rebuild would store an equal set: no signal, but the handler still runs.
        m_sources.invalidateReport();
        return true;
    }
    // Row and old id are taken now because the write below may detach the list, which leaves the
    // iterator invalid, and replaces the id.
    const qsizetype row = at - comments.cbegin();
    const QUuid oldID = at->id;
    const CommentFilter filter(set->frameRate, m_selectedReviewRound, m_search);

    // The shown list is sorted as the set is; while it is the set itself, let go of it first so
    // the one write below does not copy every comment.
    QList<ReviewComment> shown = std::exchange(m_visibleComments, {});
    const bool showsAll = shown.isSharedWith(comments) && shown.size() == comments.size();
    if (showsAll)
        shown = {};
    comments[row] = comment;

    const bool passes = filter.passes(comment);
    qsizetype shownRow = row;
    bool wasShown = true;
    if (showsAll) {
        // Shares the set's storage again without copying elements; only a comment that no longer
        // passes the filter makes removeAt copy the list.
        shown = comments;
        if (!passes)
            shown.removeAt(row);
    } else {
        // The frame is known to be unchanged, so frame and index still lead to the old row. With
        // (10,1), (10,4), (25,2) shown and (10,3) changed, the search stops at row 1, which holds
        // index 4: the comment was not shown, and is inserted there if it now passes.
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
    // Put back before the first signal: since the exchange above the member has been empty, and a
    // listener would see no comments.
    m_visibleComments = std::move(shown);

    // What a rebuild to this set notifies; the counts, frames, rounds, warnings and the draft's
    // values it also announces cannot differ when one comment changes in place.
    m_sources.setChangedInPlace();
    emit openSetChanged();
    // The comment was matched by index, so its id may have changed; a selection by either id is
    // affected.
    if (m_selectedCommentID == oldID || m_selectedCommentID == comment.id)
        emit selectedCommentChanged();
    if (wasShown || passes) {
        // Sent only when the row stays in place. A row that enters or leaves is announced by
        // visibleCommentsChanged alone, and only then can the two flags below differ.
        if (wasShown && passes)
            emit shownCommentReplaced(shownRow);
        emit visibleCommentsChanged();
        if (wasShown != passes) {
            emit anyVisibleExcludedChanged();
            emit anyVisibleIncludedChanged();
        }
    }
    m_sources.invalidateReport();
    return true;
}

// The hovered comment and its still.

void CommentEditing::setHoveredCommentID(const std::optional<QUuid> &value)
{
    if (assign(*this, m_hoveredCommentID, value, &CommentEditing::hoveredCommentIDChanged))
        refreshHoveredStill();
}

void CommentEditing::setHoveredStill(const std::optional<QByteArray> &value)
{
    assign(*this, m_hoveredStill, value, &CommentEditing::hoveredStillChanged);
}

void CommentEditing::dropHoverStills()
{
    // Comes first, as a render still under way could otherwise put its still back into the emptied
    // cache.
    m_jobs.cancel(JobKind::hoverStill);
    m_hoverStills.clear();
    setHoveredStill(std::nullopt);
}

void CommentEditing::refreshHoveredStill()
{
    // At most one render is live: the pointer has moved on from whatever the last one was for.
    m_jobs.cancel(JobKind::hoverStill);
    const std::optional<QUuid> hovered = m_hoveredCommentID;
    const CommentSource *set = m_sources.openSet();
    const std::optional<QUrl> mediaURL = m_sources.mediaURL();
    if (!hovered || !set || !mediaURL || !m_media) {
        setHoveredStill(std::nullopt);
        return;
    }
    // The whole set, not the shown list: a marker stays hoverable while the search hides its row.
    const QList<ReviewComment> &comments = set->comments;
    const auto comment = std::find_if(comments.begin(), comments.end(),
                                      [&](const ReviewComment &c) { return c.id == *hovered; });
    if (comment == comments.end()) {
        setHoveredStill(std::nullopt);
        return;
    }
    const qint64 frame = comment->frame;
    // Stills are cached by frame, so comments on the same frame share one and need no second
    // render.
    if (const auto cached = m_hoverStills.constFind(frame); cached != m_hoverStills.constEnd()) {
        setHoveredStill(*cached);
        return;
    }
    // Clears the previous comment's still, which would otherwise stand beside the new one during
    // the pause and the render.
    setHoveredStill(std::nullopt);

    // The work gets copies and the backend pointer and does not touch this object; cache and shown
    // still are changed only in the result handler.
    const MediaBackend *backend = m_media;
    const QUrl url = *mediaURL;
    const Rational framesPerSecond = set->frameRate.framesPerSecond();
    m_jobs.start<std::optional<QByteArray>>(
        JobKind::hoverStill,
        [backend, url, frame, framesPerSecond](const JobContext &context) -> std::optional<QByteArray> {
            if (context.isCancelled())
                return std::nullopt;
            Media::StillJobHooks hooks;
            hooks.isCancelled = [&context] { return context.isCancelled(); };
            const Media::Stills stills = backend->extractStills(url, {frame}, framesPerSecond, hoverStillPixelSize,
                                                                hoverStillQuality, hooks);
            // Nothing is cached for a cancelled or failed render, so hovering there again makes a
            // new attempt.
            if (context.isCancelled() || !stills.contains(frame))
                return std::nullopt;
            return stills.value(frame);
        },
        [this, frame, hovered](std::optional<QByteArray> still) {
            if (!still)
                return;
            // Dropped whole rather than tracking use: rendering one again is cheap.
            if (m_hoverStills.size() >= hoverStillCacheLimit)
                m_hoverStills.clear();
            m_hoverStills.insert(frame, *still);
            // The still is worth caching whatever is hovered by now, but is shown only if the
            // pointer is still on the comment it was made for.
            if (m_hoveredCommentID == hovered)
                setHoveredStill(still);
        },
        m_inputs.hoverStillPause);
}
