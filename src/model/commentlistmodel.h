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
#include <QUuid>

#include <optional>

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

private:
    /// The row's marker text, made once per comment as it stands: a filter that brings rows
    /// back has the list measure them without making every text again.
    [[nodiscard]] QString label(const ReviewComment &comment) const;
    [[nodiscard]] QString accessibleDescription(const ReviewComment &comment) const;
    void followShownComments();
    void replaceRow(qsizetype row);
    void rebuildRowIndex();
    void changeAll(const QList<int> &roles);
    void changeRowsOnFrame(qint64 frame);
    void changeRowOf(const std::optional<QUuid> &id);
    void followPlayer();

    ConverterModel &m_model;
    QList<ReviewComment> m_rows;
    QHash<QUuid, int> m_rowOf;
    std::optional<QUuid> m_hovered;
    struct Label {
        ReviewComment comment;
        QString text;
    };
    mutable QHash<QUuid, Label> m_labels;
    QPointer<VideoPlayerController> m_player;
    QMetaObject::Connection m_playerFrame;
    std::optional<qint64> m_playerFrameShown;
};
