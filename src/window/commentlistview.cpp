#include "window/commentlistview.h"

#include "model/commentediting.h"
#include "model/commentlistmodel.h"
#include "model/convertermodel.h"
#include "window/commentcommands.h"
#include "window/commenthoverfade.h"
#include "window/commentrowdelegate.h"

#include <QAbstractEventDispatcher>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyleOptionViewItem>

#include <algorithm>

namespace Window {

namespace {
/// Rows measured between two turns of the event loop while the list is laid out.
constexpr int rowBatch = 100;
/// A list longer than this is measured only as far as it is looked at (see timerEvent).
constexpr int rowsMeasuredAhead = 20000;
/// How many rows below the top one shown a held layout keeps measured: a good many screens.
constexpr int rowsAhead = 500;

/// Whether the timer runs for the object (one that runs at once only, when asked).
bool hasTimer(QObject *object, int id, bool atOnce = false)
{
    const QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(object->thread());
    if (!dispatcher || id == 0)
        return false;
    const QList<QAbstractEventDispatcher::TimerInfo> timers = dispatcher->registeredTimers(object);
    return std::any_of(timers.cbegin(), timers.cend(), [id, atOnce](const auto &timer) {
        return timer.timerId == id && (!atOnce || timer.interval == 0);
    });
}
} // namespace

CommentListView::CommentListView(ConverterModel &model, CommentCommands &commands, QWidget *parent)
    : QListView(parent)
    , m_model(model)
    , m_commands(commands)
    , m_rows(new CommentListModel(model, this))
{
    setObjectName(QStringLiteral("commentList"));
    setAccessibleName(tr("Comments"));
    // While rows come and go the base view moves a removed current row's selection to a
    // neighbour; a filter must not move the model's selection (nor the player), so selection
    // changes in that time stay in the view and are undone once the rows are settled.
    for (auto changing : {&QAbstractItemModel::rowsAboutToBeRemoved, &QAbstractItemModel::rowsAboutToBeInserted})
        connect(m_rows, changing, this, [this] { m_showingModelSelection = true; });
    setModel(m_rows);
    auto *delegate = new CommentRowDelegate(this);
    m_hoverFade = new CommentHoverFade(
        m_model.editing(),
        [this](const QUuid &id) {
            if (const int row = m_rows->rowOf(id); row >= 0)
                viewport()->update(visualRect(m_rows->index(row)));
        },
        this);
    delegate->setHoverFade(m_hoverFade);
    setItemDelegate(delegate);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setResizeMode(QListView::Adjust);
    setBatchSize(rowBatch);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    viewport()->setMouseTracking(true);

    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (m_batchesHeld && !laidOutFarEnough())
            resumeBatches();
    });
    connect(&m_model.editing(), &Model::CommentEditing::selectedCommentIDChanged, this, [this] { showModelSelection(true); });
    // A reset (a reordered shown list) keeps the selection and the scroll position.
    connect(m_rows, &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { m_scrollBeforeReset = verticalScrollBar()->value(); });
    connect(m_rows, &QAbstractItemModel::modelReset, this, [this] {
        // The old scroll position needs every row placed; rows met before are not measured again.
        layOutAllRows();
        verticalScrollBar()->setValue(m_scrollBeforeReset);
        showModelSelection(false);
    });
    for (auto changed : {&QAbstractItemModel::rowsRemoved, &QAbstractItemModel::rowsInserted})
        connect(m_rows, changed, this, [this] {
            m_showingModelSelection = false;
            showModelSelection(false);
        });
    showModelSelection(true);
}

CommentListView::~CommentListView()
{
    // The base view stops its batch timer as it goes, which must be registered then.
    resumeBatches();
}

void CommentListView::showModelSelection(bool scroll)
{
    const std::optional<QUuid> &id = m_model.editing().selectedCommentID();
    const int row = id ? m_rows->rowOf(*id) : -1;
    const QModelIndex index = row >= 0 ? m_rows->index(row) : QModelIndex();
    if (index == currentIndex() && selectionModel()->isSelected(index))
        return;
    m_showingModelSelection = true;
    if (index.isValid()) {
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        if (scroll)
            scrollTo(index);
    } else {
        selectionModel()->clearSelection();
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    m_showingModelSelection = false;
}

void CommentListView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QListView::selectionChanged(selected, deselected);
    if (m_showingModelSelection)
        return;
    const QModelIndexList rows = selectionModel()->selectedIndexes();
    if (!rows.isEmpty()) {
        m_model.editing().setSelectedCommentID(rows.first().data(CommentListModel::idRole).toUuid());
    } else if (m_userSelecting) {
        // Only the user clears the selection; rows leaving the list (a filter) keep the
        // model's selection, which comes back with them.
        m_model.editing().setSelectedCommentID(std::nullopt);
    }
}

void CommentListView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (const auto comment = shownSelectedComment(m_model.editing())) {
            m_model.editing().editComment(*comment);
            event->accept();
        } else {
            event->ignore();
        }
        return;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        if (const auto comment = shownSelectedComment(m_model.editing()))
            m_model.editing().deleteComment(*comment);
        event->accept();
        return;
    default:
        m_userSelecting = true;
        QListView::keyPressEvent(event);
        m_userSelecting = false;
    }
}

QModelIndex CommentListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // Until its layout is done the base view finds no row next to the current one, and its End
    // is the last row placed so far; here the rows are one column, placed from the top. A row
    // not placed yet is placed by scrollTo.
    const int placed = placedRows();
    const int rows = m_rows->rowCount();
    const QModelIndex current = currentIndex();
    if (placed < 0 || !current.isValid() || action == MoveHome)
        return action == MoveEnd && placed >= 0 ? m_rows->index(rows - 1) : QListView::moveCursor(action, modifiers);
    const int row = current.row();
    const QRect shown = visualRect(current);
    switch (action) {
    case MoveEnd:
        return m_rows->index(rows - 1);
    case MoveDown:
    case MoveNext:
        return m_rows->index(std::min(row + 1, rows - 1));
    case MoveUp:
    case MovePrevious:
        return m_rows->index(std::max(row - 1, 0));
    case MovePageDown:
        return m_rows->index(std::max(row, std::min(placed - 1, firstPlacedRowReaching(shown.top() + viewport()->height(), placed))));
    case MovePageUp:
        return m_rows->index(std::min(row, firstPlacedRowReaching(shown.top() - viewport()->height(), placed)));
    default:
        return QListView::moveCursor(action, modifiers);
    }
}

void CommentListView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    // The base view finds no rows in a rectangle until its layout is done (see paintEvent).
    const int placed = placedRows();
    if (placed < 0) {
        QListView::setSelection(rect, command);
        return;
    }
    const QRect area = rect.normalized();
    const int first = firstPlacedRowReaching(area.top(), placed);
    int last = first;
    while (last + 1 < placed && visualRect(m_rows->index(last + 1)).top() <= area.bottom())
        ++last;
    QItemSelection selection;
    if (first < placed)
        selection.select(m_rows->index(first), m_rows->index(last));
    selectionModel()->select(selection, command);
}

void CommentListView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    // A row that the batches have not reached yet has no place: place every row first.
    if (index.isValid() && !visualRect(index).isValid())
        layOutAllRows();
    QListView::scrollTo(index, hint);
}

void CommentListView::doItemsLayout()
{
    // A list at its top measures its rows a batch at a time, between which it paints and
    // answers: a long list shows its first rows at once and the scroll range grows as the rest
    // are measured. A list scrolled down keeps its place only with every row above it placed.
    // A held batched layout starts over from the first row in its next turns.
    resumeBatches();
    setLayoutMode(m_placingAll || verticalScrollBar()->value() > 0 ? QListView::SinglePass : QListView::Batched);
    QListView::doItemsLayout();
}

bool CommentListView::laidOutFarEnough() const
{
    // Rows the batches have not reached have no place yet.
    const QModelIndex top = indexAt(QPoint(0, 0));
    const int needed = std::min(m_rows->rowCount() - 1, (top.isValid() ? top.row() : 0) + rowsAhead);
    return needed < 0 || visualRect(m_rows->index(needed)).isValid();
}

void CommentListView::timerEvent(QTimerEvent *event)
{
    const int id = event->timerId();
    QListView::timerEvent(event);
    // The base view's batched layout is the one timer of this view that runs at once and is
    // still running after its turn (the others run once per start).
    if (id != m_batchTimer && m_rows->rowCount() > 0 && hasTimer(this, id, true))
        m_batchTimer = id;
    // The base view sets its scroll range after its first batch and once the last is done: in
    // between, and for good while the batches are held, the list would scroll only as far as
    // its first batch. The range follows each batch.
    if (id == m_batchTimer)
        updateGeometries();
    // A list of millions of comments would be measured row by row for half a minute after it
    // shows, a core busy and the measures growing by the gigabyte while nobody looks. Beyond a
    // good many rows past what is shown its batches are held, and go on as the list is scrolled
    // towards its measured end (or all at once when a row beyond it is asked for).
    if (id == m_batchTimer && m_rows->rowCount() > rowsMeasuredAhead && hasTimer(this, m_batchTimer)
        && laidOutFarEnough()) {
        if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(thread())) {
            // Only unregistered: the base view still holds the timer and stops it once done.
            dispatcher->unregisterTimer(m_batchTimer);
            m_batchesHeld = true;
        }
    }
}

void CommentListView::resumeBatches()
{
    if (!m_batchesHeld)
        return;
    m_batchesHeld = false;
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(thread()))
        dispatcher->registerTimer(m_batchTimer, 0, Qt::CoarseTimer, this);
}

void CommentListView::layOutAllRows()
{
    // Placed in one pass: a held batch, if any, goes on and finds the layout done.
    m_placingAll = true;
    doItemsLayout();
    m_placingAll = false;
}

void CommentListView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    // A row's height is its marker text wrapped at the list's width: a new width is a new
    // layout. The base lays a top-to-bottom list out again only when its height changes.
    if (event->size().width() != event->oldSize().width())
        scheduleDelayedItemsLayout();
}

void CommentListView::paintEvent(QPaintEvent *event)
{
    // Rows are never drawn at the places of an earlier width, not even for one frame.
    executeDelayedItemsLayout();
    // The base view finds no rows to paint until its batched layout has reached the last row:
    // a long list, whose layout is held a good way past what is shown, would stay empty. Until
    // then the rows already placed are painted here.
    if (const int placed = placedRows(); placed >= 0)
        paintPlacedRows(event->rect(), placed);
    else
        QListView::paintEvent(event);
}

int CommentListView::placedRows() const
{
    const int rows = m_rows->rowCount();
    if (rows == 0 || visualRect(m_rows->index(rows - 1)).isValid())
        return -1;
    // Rows are placed from the top, so the placed ones are a run from the first.
    int low = 0;
    int high = rows - 1;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (visualRect(m_rows->index(middle)).isValid())
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

int CommentListView::firstPlacedRowReaching(int y, int placed) const
{
    int low = 0;
    int high = placed;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (visualRect(m_rows->index(middle)).bottom() < y)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

QModelIndex CommentListView::indexAt(const QPoint &point) const
{
    // Like painting, the base view finds no row at a place until the layout is done.
    const int placed = placedRows();
    if (placed < 0)
        return QListView::indexAt(point);
    const int row = firstPlacedRowReaching(point.y(), placed);
    if (row >= placed)
        return {};
    const QModelIndex index = m_rows->index(row);
    return visualRect(index).contains(point) ? index : QModelIndex();
}

void CommentListView::paintPlacedRows(const QRect &area, int placed)
{
    QPainter painter(viewport());
    QStyleOptionViewItem base;
    initViewItemOption(&base);
    const bool focused = hasFocus() || viewport()->hasFocus();
    const QModelIndex current = currentIndex();
    for (int row = firstPlacedRowReaching(area.top(), placed); row < placed; ++row) {
        const QModelIndex index = m_rows->index(row);
        QStyleOptionViewItem option = base;
        option.rect = visualRect(index);
        if (option.rect.top() > area.bottom())
            break;
        option.state.setFlag(QStyle::State_Selected, selectionModel()->isSelected(index));
        option.state.setFlag(QStyle::State_HasFocus, focused && index == current);
        option.state.setFlag(QStyle::State_MouseOver, index == m_hovered);
        itemDelegate()->paint(&painter, option, index);
    }
}

bool CommentListView::onCheckBox(const QPoint &position, QModelIndex *index) const
{
    *index = indexAt(position);
    return index->isValid() && CommentRowDelegate::checkBoxRect(visualRect(*index), this).contains(position);
}

void CommentListView::mousePressEvent(QMouseEvent *event)
{
    // A right press would select the row and move the player; the menu acts on the row under
    // the pointer without selecting it.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QModelIndex index;
    if (event->button() == Qt::LeftButton && onCheckBox(event->position().toPoint(), &index)) {
        m_pressedCheckBox = index;
        event->accept();
        return;
    }
    m_userSelecting = true;
    QListView::mousePressEvent(event);
    m_userSelecting = false;
}

void CommentListView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_pressedCheckBox.isValid() && event->button() == Qt::LeftButton) {
        QModelIndex index;
        const bool same = onCheckBox(event->position().toPoint(), &index) && index == m_pressedCheckBox;
        m_pressedCheckBox = QPersistentModelIndex();
        if (same) {
            if (const auto comment = m_rows->commentAt(index.row()))
                m_model.editing().setIncluded(!index.data(CommentListModel::includedRole).toBool(), *comment);
        }
        event->accept();
        return;
    }
    QListView::mouseReleaseEvent(event);
}

void CommentListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A quick second click on the check box is a second toggle, not a double click.
    QModelIndex index;
    if (event->button() == Qt::LeftButton && onCheckBox(event->position().toPoint(), &index)) {
        m_pressedCheckBox = index;
        event->accept();
        return;
    }
    QListView::mouseDoubleClickEvent(event);
}

namespace {
/// Up to this many changed rows are measured one by one; more count as a change of the list.
constexpr int measuredRows = 16;
} // namespace

bool CommentListView::mayResizeRows(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                    const QList<int> &roles) const
{
    // The badges share one line and the check box keeps its size: only the marker text, which
    // wraps, changes a row's height.
    static const QList<int> sameHeight = {
        CommentListModel::timecodeRole, CommentListModel::includedRole,   CommentListModel::completedRole,
        CommentListModel::drawingRole,  CommentListModel::roundRole,      CommentListModel::roundTitleRole,
        CommentListModel::playerHereRole, CommentListModel::hoveredRole, CommentListModel::frameRole,
        Qt::CheckStateRole, Qt::AccessibleDescriptionRole};
    if (!roles.isEmpty()
        && std::all_of(roles.cbegin(), roles.cend(), [](int role) { return sameHeight.contains(role); }))
        return false;
    // A few edited rows are measured again; a wide change is taken as one that may move rows.
    if (bottomRight.row() - topLeft.row() >= measuredRows)
        return true;
    // A row's laid-out height is the step to the next row's top: its own rectangle already
    // takes the new height from the delegate.
    if (bottomRight.row() + 1 >= m_rows->rowCount())
        return true;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        const QModelIndex index = m_rows->index(row);
        option.rect = visualRect(index);
        const int laidOut = visualRect(m_rows->index(row + 1)).top() - option.rect.top();
        if (itemDelegate()->sizeHint(option, index).height() != laidOut)
            return true;
    }
    return false;
}

void CommentListView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    // The list view lays every row out again on any change, measuring each row's wrapped text:
    // on a long list that is a visible pause after each edit. A change that keeps every height
    // only repaints.
    if (mayResizeRows(topLeft, bottomRight, roles))
        QListView::dataChanged(topLeft, bottomRight, roles);
    else if (bottomRight.row() - topLeft.row() >= measuredRows)
        // The base would measure every changed row to find what to repaint; repainting what is
        // shown is the same and costs nothing per row.
        viewport()->update();
    else
        QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

void CommentListView::hoverRow(const QModelIndex &index)
{
    if (index == m_hovered)
        return;
    const QPersistentModelIndex left = m_hovered;
    m_hovered = index;
    if (index.isValid())
        m_model.editing().setHoveredCommentID(index.data(CommentListModel::idRole).toUuid());
    // Leaving clears the hover only while it still names the row left: the row entered may
    // already have taken it.
    if (left.isValid() && m_model.editing().hoveredCommentID() == left.data(CommentListModel::idRole).toUuid())
        m_model.editing().setHoveredCommentID(std::nullopt);
}

void CommentListView::mouseMoveEvent(QMouseEvent *event)
{
    hoverRow(indexAt(event->position().toPoint()));
    QListView::mouseMoveEvent(event);
}

bool CommentListView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Leave)
        hoverRow(QModelIndex());
    return QListView::viewportEvent(event);
}

QMenu *CommentListView::makeContextMenu(const QPoint &position)
{
    const QModelIndex index = indexAt(position);
    if (!index.isValid())
        return nullptr;
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    m_commands.fillContextMenu(menu, index.data(CommentListModel::idRole).toUuid());
    return menu;
}

void CommentListView::contextMenuEvent(QContextMenuEvent *event)
{
    if (QMenu *menu = makeContextMenu(event->pos()))
        menu->popup(event->globalPos());
    event->accept();
}

} // namespace Window
