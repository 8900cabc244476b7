#pragma once

// The shown comments as rows for a list view, identified by comment id. Changes of the shown
// list arrive as removals and insertions where the order of the kept rows allows it, so a view
// keeps its selection and scroll position; a reset is the fallback for a reordered list.

#include "review/reviewcomment.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

class ConverterModel;
class VideoPlayerController;

class CommentListModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        idRole = Qt::UserRole + 1,
        frameRole,
        timecodeRole,
        includedRole,
        completedRole,
        drawingRole,
        roundRole,
        roundTitleRole,
        playerHereRole,
        hoveredRole,
    };

    explicit CommentListModel(ConverterModel &model, QObject *parent = nullptr);
    ~CommentListModel() override;

    [[nodiscard]] int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    /// Display is the marker text; the roles above give the rest of the row. For assistive
    /// technology the check state is the inclusion, and the description reads the check box's
    /// label and the badges as a sighted user sees them; both follow the roles they are made of,
    /// which are the ones changes name.
    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex &index) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    /// The row of the shown comment with this id; -1 when it is not shown.
    [[nodiscard]] int rowOf(const QUuid &id) const;
    [[nodiscard]] std::optional<ReviewComment> commentAt(int row) const;

    /// A row's marker text with what a view may keep its measures under. `slot` is the
    /// comment's small number in this list (below `slotCount()`), so the measures fit an array;
    /// `stamp` is new whenever that slot's text is made again, and never 0. The text stays valid
    /// until the rows or the labels next change.
    struct RowLabel {
        int slot;
        quint64 stamp;
        const QString &text;
    };
    [[nodiscard]] RowLabel rowLabel(int row) const;
    [[nodiscard]] int slotCount() const { return int(allSlots()); }

private:
    // Every comment the list has shown keeps a slot: its row while shown and its marker text,
    // made once per comment as it stands, so a filter that brings rows back has the list measure
    // them without making every text again.
    struct Slot {
        QUuid id;
        int row = -1;
        // The row the comment takes in the list being followed; -1 outside that.
        int nextRow = -1;
        // The marker text and what it was made from: the text, commenter and the tags it shows.
        // Made for the rows a view measures, far fewer than the slots of a large review.
        struct Label {
            QString text;
            QString commenter;
            bool isReply = false;
            bool hasAnnotation = false;
            bool hasReplies = false;
            QString marker;
            quint64 stamp = 0;
        };
        mutable std::unique_ptr<Label> label;
    };
    [[nodiscard]] QString accessibleDescription(const ReviewComment &comment) const;
    [[nodiscard]] int slotFor(const QUuid &id);
    /// The slots of the shown comments, in row order.
    [[nodiscard]] QList<int> slotsFor(const QList<ReviewComment> &shown);
    /// True when none of a few comments spread over `next` has a slot: another review's set.
    [[nodiscard]] bool noneShownYet(const QList<ReviewComment> &next) const;
    /// Takes the first set shown as the rows, each comment a new slot numbered as its row.
    void takeFirstRows(const QList<ReviewComment> &shown);
    /// The slots made and those of a first set still to be made.
    [[nodiscard]] std::size_t allSlots() const { return std::max(m_slots.size(), m_slotsInRows); }
    /// Makes the first set's slots below `upTo` that are not made yet.
    void makeSlots(std::size_t upTo) const;
    [[nodiscard]] int rowSlot(int row) const;
    /// Makes and enters the slots below `upTo` that are not in the table yet.
    void indexSlots(std::size_t upTo) const;
    /// Drops the slots of comments no longer shown once they far outnumber the shown ones.
    void compactSlots();
    void followShownComments();
    /// Tells views of the rows whose comment differs in `next` (the same comments in the same
    /// rows) and takes `next` over.
    void changeEditedRows(const QList<ReviewComment> &next);
    /// Takes `next` over as the rows, their slots given.
    void assignRows(const QList<ReviewComment> &next, QList<int> &&nextSlots);
    /// Numbers the rows from `first` on again after rows came or went before them.
    void renumberFrom(qsizetype first);
    void replaceRow(qsizetype row);
    void dropLabels();
    void changeAll(const QList<int> &roles);
    void changeRowsOnFrame(qint64 frame);
    void changeRowOf(const std::optional<QUuid> &id);
    void followPlayer();

    ConverterModel &m_model;
    QList<ReviewComment> m_rows;
    // The slot of each row. A large first set makes its slots a part at a time between turns of
    // the event loop, or as far as a row asks, in row order: slot and row are one number, and
    // the rows not reached have neither yet (see m_slotsInRows).
    mutable QList<int> m_rowSlots;
    mutable std::vector<Slot> m_slots;
    // The slot of each id. A large first set enters it a part at a time between turns of the
    // event loop: the slots from m_slotsIndexed on are not in it yet, and whatever looks an id
    // up enters them all first.
    mutable QHash<QUuid, int> m_slotOf;
    mutable std::size_t m_slotsIndexed = 0;
    // The first set's rows, whose slots are made from them: until the rows next change, which
    // makes and enters every slot first; 0 once all are made.
    mutable std::size_t m_slotsInRows = 0;
    QTimer m_indexing;
    // Two rows of one comment (an id repeated in a file) have one slot: only a reset follows.
    mutable bool m_twinRows = false;
    /// The review whose comments the rows are: another review's set is never compared with them.
    qint64 m_reviewSerial = 0;
    mutable quint64 m_lastStamp = 0;
    std::optional<QUuid> m_hovered;
    QPointer<VideoPlayerController> m_player;
    QMetaObject::Connection m_playerFrame;
    std::optional<qint64> m_playerFrameShown;
};
