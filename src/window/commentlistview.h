#pragma once

// The list of the shown comments: single selection bound to the model's selected comment,
// the check box, hover, keys and the context menu of each row.

#include <QListView>
#include <QPersistentModelIndex>

class CommentListModel;
class ConverterModel;
class QMenu;

namespace Window {

class CommentCommands;
class CommentHoverFade;

class CommentListView final : public QListView
{
    Q_OBJECT

public:
    CommentListView(ConverterModel &model, CommentCommands &commands, QWidget *parent = nullptr);
    ~CommentListView() override;

    [[nodiscard]] CommentListModel *listModel() const { return m_rows; }
    [[nodiscard]] const CommentHoverFade *hoverFade() const { return m_hoverFade; }
    /// The context menu of the row at a viewport position; none off the rows.
    [[nodiscard]] QMenu *makeContextMenu(const QPoint &position);
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    void doItemsLayout() override;
    [[nodiscard]] QModelIndex indexAt(const QPoint &point) const override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;

private:
    void showModelSelection(bool scroll);
    /// Places every row now rather than a batch at a time.
    void layOutAllRows();
    /// Lets the batched layout of a long list go on (see timerEvent).
    void resumeBatches();
    [[nodiscard]] bool laidOutFarEnough() const;
    /// How many rows from the top have a place while the layout is unfinished; -1 once done.
    [[nodiscard]] int placedRows() const;
    /// The first of the placed rows that reaches down to a viewport height.
    [[nodiscard]] int firstPlacedRowReaching(int y, int placed) const;
    void paintPlacedRows(const QRect &area, int placed);
    void hoverRow(const QModelIndex &index);
    [[nodiscard]] bool onCheckBox(const QPoint &position, QModelIndex *index) const;
    /// Whether a change of these rows and roles can change a row's height.
    [[nodiscard]] bool mayResizeRows(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                     const QList<int> &roles) const;

    ConverterModel &m_model;
    CommentCommands &m_commands;
    CommentListModel *m_rows;
    CommentHoverFade *m_hoverFade = nullptr;
    QPersistentModelIndex m_hovered;
    QPersistentModelIndex m_pressedCheckBox;
    bool m_showingModelSelection = false;
    bool m_userSelecting = false;
    bool m_placingAll = false;
    int m_scrollBeforeReset = 0;
    // The base view's timer of the batched layout, known once a batched layout started it, and
    // whether its turns are held back.
    int m_batchTimer = 0;
    bool m_batchesHeld = false;
};

} // namespace Window
