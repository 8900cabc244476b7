#pragma once

#include "model/commentlayers.h"
#include "model/modelmedia.h"
#include "model/webreviewrounds.h"
#include "review/reviewcomment.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringView>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>

class QUndoStack;
class VideoPlayerController;
struct EditingTesting;

namespace Model {

class Jobs;
class MediaBackend;
struct ModelInputs;

/// JPEG stills by frame.
using StillCache = QMap<qint64, QByteArray>;

/// What the comment editing needs of the open review; the façade that owns it answers.
struct EditingSources {
    /// The open set; null without one.
    std::function<const CommentSource *()> openSet;
    /// Makes the open set again from the base set and the layers as they stand.
    std::function<void()> rebuildSet;
    /// The layers were written other than by an edit the set follows: it is no longer their rebuild.
    std::function<void()> layersReplaced;
    /// The open set to change one comment in place, while it is the rebuild of the layers as
    /// they stand; null otherwise.
    std::function<CommentSource *()> setFollowingLayers;
    /// The open set was changed in place.
    std::function<void()> setChangedInPlace;
    /// The loaded video; none without one.
    std::function<std::optional<QUrl>()> mediaURL;
    /// The player; null without one.
    std::function<VideoPlayerController *()> player;
    /// The player's current frame within the set.
    std::function<qint64()> playheadFrame;
    /// The default commenter, which a new comment's own name replaces.
    std::function<QString()> commenterName;
    std::function<void(const QString &)> setCommenterName;
    /// Something the report is made of changed.
    std::function<void()> invalidateReport;
};

/// The user's work on the comments of the open review: the edit layers over the read set and
/// their undo steps, the comment editor's draft, the exclusions from exports, done flags and
/// deletions, whether unsaved changes are left, and what the list shows (search, round filter),
/// the selection and the hovered comment with its still. Everything is keyed by comment index,
/// so a re-read of the set at another rate keeps the user's changes on their own comments.
class CommentEditing final : public QObject
{
    Q_OBJECT
    // Edit layers and the draft.
    Q_PROPERTY(QList<ReviewComment> authoredComments READ authoredComments NOTIFY authoredCommentsChanged)
    Q_PROPERTY(Model::EditedComments editedComments READ editedComments NOTIFY editedCommentsChanged)
    Q_PROPERTY(Model::CommentIndexes deletedComments READ deletedComments NOTIFY deletedCommentsChanged)
    Q_PROPERTY(std::optional<CommentDraft> commentDraft READ commentDraft WRITE setCommentDraft NOTIFY commentDraftChanged)
    Q_PROPERTY(Model::CommentIndexes excluded READ excluded WRITE setExcluded NOTIFY excludedChanged)
    Q_PROPERTY(bool isConfirmingBulkDelete READ isConfirmingBulkDelete WRITE setIsConfirmingBulkDelete NOTIFY isConfirmingBulkDeleteChanged)
    Q_PROPERTY(bool hasUnsavedChanges READ hasUnsavedChanges NOTIFY hasUnsavedChangesChanged)
    // List and selection.
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
    Q_PROPERTY(std::optional<qint64> selectedReviewRound READ selectedReviewRound WRITE setSelectedReviewRound NOTIFY selectedReviewRoundChanged)
    Q_PROPERTY(QList<ReviewComment> visibleComments READ visibleComments NOTIFY visibleCommentsChanged)
    Q_PROPERTY(std::optional<QUuid> selectedCommentID READ selectedCommentID WRITE setSelectedCommentID NOTIFY selectedCommentIDChanged)
    Q_PROPERTY(std::optional<QUuid> hoveredCommentID READ hoveredCommentID WRITE setHoveredCommentID NOTIFY hoveredCommentIDChanged)
    Q_PROPERTY(std::optional<QByteArray> hoveredStill READ hoveredStill NOTIFY hoveredStillChanged)
    // Derived; each notifies after any change of its inputs.
    Q_PROPERTY(bool isFiltering READ isFiltering NOTIFY isFilteringChanged)
    Q_PROPERTY(std::optional<ReviewComment> selectedComment READ selectedComment NOTIFY selectedCommentChanged)
    Q_PROPERTY(bool anyVisibleExcluded READ anyVisibleExcluded NOTIFY anyVisibleExcludedChanged)
    Q_PROPERTY(bool anyVisibleIncluded READ anyVisibleIncluded NOTIFY anyVisibleIncludedChanged)
    Q_PROPERTY(QList<qint64> availableReviewRounds READ availableReviewRounds NOTIFY availableReviewRoundsChanged)
    Q_PROPERTY(qint64 includedCommentCount READ includedCommentCount NOTIFY includedCommentCountChanged)
    Q_PROPERTY(qint64 includedMarkerCount READ includedMarkerCount NOTIFY includedMarkerCountChanged)
    Q_PROPERTY(std::optional<qint64> draftFrame READ draftFrame NOTIFY draftFrameChanged)
    Q_PROPERTY(bool canCommitCommentDraft READ canCommitCommentDraft NOTIFY canCommitCommentDraftChanged)

public:
    /// The inputs, the jobs, the undo stack and the media backend (may be null) must outlive it.
    CommentEditing(const ModelInputs &inputs, const MediaBackend *media, EditingSources sources, Jobs &jobs,
                   QUndoStack &undoStack, QObject *parent = nullptr);

    // Edit layers and the draft.
    [[nodiscard]] const QList<ReviewComment> &authoredComments() const { return m_authoredComments; }
    [[nodiscard]] const EditedComments &editedComments() const { return m_editedComments; }
    [[nodiscard]] const CommentIndexes &deletedComments() const { return m_deletedComments; }
    [[nodiscard]] const std::optional<CommentDraft> &commentDraft() const { return m_commentDraft; }
    [[nodiscard]] const CommentIndexes &excluded() const { return m_excluded; }
    [[nodiscard]] bool isConfirmingBulkDelete() const { return m_isConfirmingBulkDelete; }
    /// The index the next authored comment takes; bookkeeping, notifying nobody.
    [[nodiscard]] qint64 nextAuthoredIndex() const { return m_nextAuthoredIndex; }
    /// The comments' content differs from the last saved (or opened) one, or a change undo
    /// cannot take back was made since.
    [[nodiscard]] bool hasUnsavedChanges() const;
    /// Included comments of the whole set, whatever the filters show.
    [[nodiscard]] qint64 includedCommentCount() const;
    /// Distinct frames among the included comments: one marker per frame.
    [[nodiscard]] qint64 includedMarkerCount() const;
    /// The set with only the comments not excluded, in order; every other field unchanged.
    [[nodiscard]] CommentSource exportSource(const CommentSource &source) const;
    /// The draft's timecode at the set's rate; never compared with the video's length.
    [[nodiscard]] std::optional<qint64> draftFrame() const;
    [[nodiscard]] bool canCommitCommentDraft() const;

    void setCommentDraft(const std::optional<CommentDraft> &value);
    void setExcluded(const CommentIndexes &value);
    void setIsConfirmingBulkDelete(bool value);

    // Layers and undo.
    /// The state an undo step restores.
    [[nodiscard]] CommentLayers commentLayers() const;
    /// Empties the edit layers, the draft and the undo history, and starts the review as
    /// saved. The callers empty `excluded` themselves.
    void resetAuthoring();
    /// The comments as they stand are the saved ones.
    void markSaved();
    /// A change that undo cannot take back; only a save clears it.
    void markChangedBeyondUndo();
    /// Adds a web review reply's comments to the authored layer as one undoable step.
    ReplyComments addReplyComments(const VellumarDocument &reply, const CommentSource &replySource);

    // Authoring.
    void beginNewComment();
    void editComment(const ReviewComment &comment);
    void syncDraftTimecodeToPlayhead();
    void commitCommentDraft();
    /// The editor's fields, changed in place; each write notifies.
    void setDraftTimecode(const QString &value);
    void setDraftText(const QString &value);
    void setDraftCommenter(const QString &value);
    void setDraftMarkerName(const QString &value);
    void setDraftCompleted(bool value);

    // Inclusion, completion and deletion.
    void setIncluded(bool included, const ReviewComment &comment);
    void includeInExport(const QList<ReviewComment> &comments);
    void excludeFromExport(const QList<ReviewComment> &comments);
    void toggleCompleted(const ReviewComment &comment);
    void deleteComment(const ReviewComment &comment);
    void requestDeleteShownComments();
    void deleteShownComments();

    /// The open set as the façade holds it; null without one.
    [[nodiscard]] const CommentSource *openSet() const { return m_sources.openSet(); }

    // List and selection.
    [[nodiscard]] const QString &search() const { return m_search; }
    [[nodiscard]] const std::optional<qint64> &selectedReviewRound() const { return m_selectedReviewRound; }
    [[nodiscard]] const QList<ReviewComment> &visibleComments() const { return m_visibleComments; }
    [[nodiscard]] const std::optional<QUuid> &selectedCommentID() const { return m_selectedCommentID; }
    [[nodiscard]] const std::optional<QUuid> &hoveredCommentID() const { return m_hoveredCommentID; }
    [[nodiscard]] const std::optional<QByteArray> &hoveredStill() const { return m_hoveredStill; }
    /// Rendered hover stills by frame; bookkeeping, notifying nobody.
    [[nodiscard]] const StillCache &hoverStills() const { return m_hoverStills; }

    /// The filters can hide a comment: a search left after trimming white space, or a round.
    [[nodiscard]] bool isFiltering() const;
    /// The comment of the whole set (shown or not) carrying the selected id.
    [[nodiscard]] std::optional<ReviewComment> selectedComment() const;
    [[nodiscard]] bool anyVisibleExcluded() const;
    [[nodiscard]] bool anyVisibleIncluded() const;
    /// The rounds the set's comments carry, ascending.
    [[nodiscard]] QList<qint64> availableReviewRounds() const;
    /// The comments of the set that pass the round filter and the query, in the set's order.
    [[nodiscard]] QList<ReviewComment> filteredComments(QStringView query) const;

    void setSearch(const QString &value);
    void setSelectedReviewRound(const std::optional<qint64> &value);
    /// Moves the picture to the selected comment; playback stays as it is.
    void setSelectedCommentID(const std::optional<QUuid> &value);
    void setHoveredCommentID(const std::optional<QUuid> &value);
    /// Filters the visible list again.
    void refreshVisibleComments();

    // What the façade tells of the open set and the video.
    /// Another set is about to be stored: these are its facts when known (worked out where it
    /// was read), else they are found when first asked.
    void openSetReplaced(std::optional<CommentListFacts> facts);
    /// The open set was stored (`changed` when it differs from the one before): the values
    /// derived from it notify and the list is filtered again.
    void openSetStored(bool changed);
    /// The set's frames or the video changed: the rendered stills show the wrong pictures.
    void dropHoverStills();

signals:
    /// The open set was stored with other comments, or one of its comments changed in place.
    void openSetChanged();
    void authoredCommentsChanged();
    void editedCommentsChanged();
    void deletedCommentsChanged();
    void commentDraftChanged();
    /// One field of the open draft changed in place.
    void commentDraftEdited();
    void excludedChanged();
    void isConfirmingBulkDeleteChanged();
    void hasUnsavedChangesChanged();
    void searchChanged();
    void selectedReviewRoundChanged();
    void visibleCommentsChanged();
    /// An edit replaced the shown comment at this row in place; `visibleCommentsChanged`
    /// follows. A list can repaint the one row instead of comparing the whole list.
    void shownCommentReplaced(qsizetype row);
    void selectedCommentIDChanged();
    void hoveredCommentIDChanged();
    void hoveredStillChanged();
    void isFilteringChanged();
    void selectedCommentChanged();
    void anyVisibleExcludedChanged();
    void anyVisibleIncludedChanged();
    void availableReviewRoundsChanged();
    void includedCommentCountChanged();
    void includedMarkerCountChanged();
    void draftFrameChanged();
    void canCommitCommentDraftChanged();

private:
    friend struct ::EditingTesting;
    /// The undo step of one edit.
    class LayerStep;

    // Written whole only by an undo step and by a reset.
    void setAuthoredComments(const QList<ReviewComment> &value);
    void setEditedComments(const EditedComments &value);
    void setDeletedComments(const CommentIndexes &value);
    /// The body of every undo and redo: the layers, the counter and the content version back,
    /// the editor closed, the set rebuilt, a selection whose comment is gone cleared.
    void restoreCommentLayers(const CommentLayers &layers);
    /// The user's changes to a comment of the set as it stands, under its index and id, as one
    /// step. A read comment keeps only the changes; an authored one is replaced whole.
    void changeComment(const ReviewComment &current, const CommentEdit &edit, const QString &actionName);
    /// Takes a comment out of the layers and the exclusions: no step, no mark, no rebuild.
    void removeComment(const ReviewComment &comment);
    /// Shows the hovered comment's still from the cache, or renders it after a short pause.
    void refreshHoveredStill();
    /// Puts the new version of a comment at its row of the set, when the set follows the layers
    /// and the comment keeps its frame and rounds (so its place and the set's rounds stay), and
    /// updates the shown list to match. False when a rebuild is needed instead.
    bool replaceInSet(const ReviewComment &comment);
    void setVisibleComments(const QList<ReviewComment> &value);
    void setHoveredStill(const std::optional<QByteArray> &value);

    enum class ContentChange { changes, keeps };
    /// Registers the undo step of an edit made since `before` was taken; an edit that changes
    /// comments takes a new content version, is marked and rebuilds the set, or replaces the
    /// one `replaced` comment in place when that gives the same set.
    void finishEdit(const CommentLayers &before, const QString &actionName, ContentChange change,
                    const ReviewComment *replaced = nullptr);
    void setContentVersion(qint64 version);
    void updateUnsavedChanges(bool before);
    /// The comment of the set carrying this one's id, as it stands now: commands given a row
    /// kept from before an undo act on nothing.
    [[nodiscard]] std::optional<ReviewComment> currentComment(const ReviewComment &comment) const;
    void editDraft(const std::function<void(CommentDraft &)> &change);
    void emitDraftDerived();
    void emitInclusionDerived();
    /// Sets the exclusions as one undoable step, passing over comments the set no longer holds.
    void changeInclusion(bool included, const QList<ReviewComment> &comments);

    const ModelInputs &m_inputs;
    const MediaBackend *m_media;
    EditingSources m_sources;
    Jobs &m_jobs;
    QUndoStack &m_undoStack;

    QList<ReviewComment> m_authoredComments;
    EditedComments m_editedComments;
    CommentIndexes m_deletedComments;
    qint64 m_nextAuthoredIndex = -1;
    /// Unsaved changes are derived: the comments' content version differs from the saved one,
    /// or a change that undo cannot take back was made since the last save.
    qint64 m_contentVersion = 0;
    qint64 m_savedContentVersion = 0;
    bool m_changedBeyondUndo = false;
    /// The last content version handed out; versions are never used twice.
    qint64 m_lastContentVersion = 0;
    std::optional<CommentDraft> m_commentDraft;
    CommentIndexes m_excluded;
    bool m_isConfirmingBulkDelete = false;

    QString m_search;
    std::optional<qint64> m_selectedReviewRound;
    QList<ReviewComment> m_visibleComments;
    std::optional<QUuid> m_selectedCommentID;
    std::optional<QUuid> m_hoveredCommentID;
    std::optional<QByteArray> m_hoveredStill;
    StillCache m_hoverStills;
    // Of the open set; a comment changed in place keeps its frame and round, so these stay.
    mutable std::optional<CommentListFacts> m_openSetFacts;

    [[nodiscard]] const CommentListFacts &openSetFacts() const;
};

} // namespace Model
