/*
 * Shows the logged review rounds in a popup and turns a choice into the web review session's round
 * override. rounds() takes a snapshot of the session, RoundsFilter::listItems filters and orders
 * it by the typed text, and buildItem makes a widget for each item. rebuildList repeats that path
 * when the filter text changes or a connected model signal fires, so rows are short-lived and the
 * popover remembers the hover for them. A row reports clicked(), which ends in startNewRound,
 * selectRound or importReply; these close the popup, and hideEvent then emits hidden(). The import
 * row sits outside the list and outlives rebuilds.
 */
#include "window/roundspopover.h"

#include "views/dialogrules.h"
#include "model/commentediting.h"
#include "model/modeltypes.h"
#include "model/webreviewsession.h"
#include "views/symbols.h"
#include "views/viewstyle.h"

#include <QApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace Window {

using RoundsFilter::Item;
using RoundsFilter::ItemKind;
using RoundsFilter::RoundFacts;

namespace {

constexpr int rowRadius = 5;

// The size is given in pixels, so it does not depend on the point size of the application font,
// while the family still comes from that font.
QFont pixelFont(int pixels, QFont::Weight weight = QFont::Normal)
{
    QFont font = QApplication::font();
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

QLabel *textLabel(const QString &text, int pixels, const QColor &color, QFont::Weight weight = QFont::Normal)
{
    auto *label = new QLabel(text);
    // QLabel would otherwise guess the format, and a round's note that looks like HTML would be
    // rendered instead of shown as typed.
    label->setTextFormat(Qt::PlainText);
    label->setFont(pixelFont(pixels, weight));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

QLabel *symbolLabel(const QString &symbol, int pixels, const QColor &color)
{
    auto *label = new QLabel;
    Views::setSymbol(label, symbol, color, pixels);
    return label;
}

// Multiplies the alpha the colour already has instead of replacing it: with 0.6, an opaque colour
// ends at 0.6 and one already at 0.5 ends at 0.3.
QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(static_cast<float>(color.alphaF() * alpha));
    return color;
}

/// The line that stands in for an empty list: caption font, secondary, padded 16 at the sides.
QLabel *emptyLine(const QString &text, int verticalPadding, const QPalette &palette)
{
    QLabel *line = textLabel(text, Views::pixelSize(Views::TextStyle::caption),
                             Views::shadeColor(palette, Views::Shade::secondary));
    line->setContentsMargins(16, verticalPadding, 16, verticalPadding);
    return line;
}

/// A row's content line: icon cell, symbol, texts, spacer, trailing texts, 8 apart.
QHBoxLayout *rowLayout(RoundsPopoverRow *row, int verticalPadding)
{
    // With the row as its parent the layout installs itself there, and the widgets added to it
    // become the row's children.
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, verticalPadding, 8, verticalPadding);
    layout->setSpacing(8);
    return layout;
}

/// The 14 wide cell that holds the checkmark of the selected row.
QWidget *indicatorCell(bool selected, const QColor &color)
{
    // An unselected row gets the same cell without a symbol, so the texts of selected and
    // unselected rows start at the same x.
    auto *cell = new QLabel;
    cell->setFixedWidth(14);
    if (selected)
        Views::setSymbol(cell, QStringLiteral("checkmark"), color, 11);
    return cell;
}

} // namespace

// --- RoundsPopoverRow -------------------------------------------------------------------------

RoundsPopoverRow::RoundsPopoverRow(QWidget *parent) : QWidget(parent)
{
    setCursor(Qt::ArrowCursor);
}

// An unchanged value returns early and costs no repaint; setHovered works the same way.
void RoundsPopoverRow::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void RoundsPopoverRow::setHovered(bool hovered)
{
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    update();
}

// Selection wins over hover. A row with neither paints nothing, so whatever lies behind it shows
// through.
void RoundsPopoverRow::paintEvent(QPaintEvent *)
{
    if (!m_selected && !m_hovered)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_selected ? Views::accentColor(palette())
                                : withAlpha(palette().color(QPalette::WindowText), 0.06));
    painter.drawRoundedRect(QRectF(rect()), rowRadius, rowRadius);
}

// The row updates its own tint, then tells the popover, whose record of the hover is what a
// rebuilt row starts from.
void RoundsPopoverRow::enterEvent(QEnterEvent *)
{
    setHovered(true);
    emit hoverChanged(true);
}

void RoundsPopoverRow::leaveEvent(QEvent *)
{
    setHovered(false);
    emit hoverChanged(false);
}

// Arms a click for the left button. A press of another button disarms it, so left down, right
// down, left up gives no click. Accepting the event keeps it from going on to the parent widgets.
void RoundsPopoverRow::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

// A click needs the left button pressed on the row and released inside it, so dragging off the row
// before letting go cancels it.
void RoundsPopoverRow::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // The row's state is settled before clicked() goes out, because a receiver may rebuild the
    // list and schedule this row for deletion.
    m_pressed = false;
    event->accept();
    if (click)
        emit clicked();
}

// --- RoundsPopover ----------------------------------------------------------------------------

RoundsPopover::RoundsPopover(const WebReviewAreas &areas, QWidget *parent)
    : QFrame(parent, Qt::Popup), m_areas(areas)
{
    setObjectName(QStringLiteral("roundsPopover"));
    // A click on the Rounds Log button while the popover is up only closes the popover: the
    // click must not reach the button again and reopen it.
    setAttribute(Qt::WA_NoMouseReplay);
    // Comes before the scroll area is sized below, since frameWidth() depends on the style set
    // here.
    setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    setFixedWidth(popoverWidth);

    auto *body = new QVBoxLayout(this);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(6);
    // The popover takes the size hint of its content, so it grows and shrinks with the height that
    // rebuildList gives the scroll area.
    body->setSizeConstraint(QLayout::SetFixedSize);

    auto *filterRow = new QHBoxLayout;
    filterRow->setContentsMargins(10, 10, 10, 0);
    filterRow->addWidget(buildFilterBox());
    body->addLayout(filterRow);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("roundsScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Leaves room for the frame on both sides: with a frame 1 wide this is 320 - 2 = 318, and the
    // whole popover comes out 320 wide.
    m_scroll->setFixedWidth(popoverWidth - 2 * frameWidth());
    m_list = new QWidget;
    m_list->setObjectName(QStringLiteral("roundsList"));
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(10, 4, 10, 4);
    m_listLayout->setSpacing(8);
    m_listLayout->setAlignment(Qt::AlignTop);
    m_scroll->setWidget(m_list);
    body->addWidget(m_scroll);

    auto *dividerRow = new QHBoxLayout;
    dividerRow->setContentsMargins(10, 0, 10, 0);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    QPalette dividerPalette = divider->palette();
    dividerPalette.setColor(QPalette::WindowText, Views::shadeColor(palette(), Views::Shade::quaternary));
    divider->setPalette(dividerPalette);
    dividerRow->addWidget(divider);
    body->addLayout(dividerRow);

    buildImportRow();
    auto *importLine = new QHBoxLayout;
    importLine->setContentsMargins(10, 0, 10, 10);
    importLine->addWidget(m_import);
    body->addLayout(importLine);

    // Reads the filter field and fills the list layout and scroll area, so it has to come after
    // these are built.
    rebuildList();
    // The selection follows the override at once, whoever changes it.
    for (auto signal : {&Model::WebReviewSession::webReviewRoundOverrideChanged,
                        &Model::WebReviewSession::webReviewRoundsChanged,
                        &Model::WebReviewSession::legacyWebReviewRoundFloorChanged})
        connect(&m_areas.webReview, signal, this, &RoundsPopover::rebuildList);
    // With the popover as receiver, these connections end when it is destroyed, so a later model
    // change cannot call into a deleted popover.
    connect(&m_areas.editing, &Model::CommentEditing::openSetChanged, this, &RoundsPopover::rebuildList);
}

QWidget *RoundsPopover::buildFilterBox()
{
    // The rounded box is painted by its own style sheet: control background, faint separator.
    auto *box = new QFrame(this);
    box->setObjectName(QStringLiteral("filterBox"));
    const QColor separator = withAlpha(palette().color(QPalette::Mid), 0.6);
    // The id selector keeps the border and radius off the child widgets. HexArgb carries the alpha
    // into the style sheet; a plain RGB name would draw the separator opaque.
    box->setStyleSheet(QStringLiteral("#filterBox { background: %1; border: 1px solid %2; border-radius: 7px; }")
                           .arg(palette().color(QPalette::Base).name(QColor::HexArgb),
                                separator.name(QColor::HexArgb)));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(8, 5, 8, 5);
    row->setSpacing(6);
    row->addWidget(symbolLabel(QStringLiteral("line.3.horizontal.decrease.circle"), 13,
                               Views::shadeColor(palette(), Views::Shade::secondary)));
    m_filter = new QLineEdit(box);
    m_filter->setObjectName(QStringLiteral("roundsFilter"));
    m_filter->setFrame(false);
    m_filter->setFont(pixelFont(12));
    m_filter->setPlaceholderText(tr("Filter"));
    // Lets the background of the box show through, so that the field and the box look like one
    // control.
    m_filter->setStyleSheet(QStringLiteral("background: transparent;"));
    row->addWidget(m_filter, 1);
    m_clear = new QToolButton(box);
    m_clear->setObjectName(QStringLiteral("clearFilter"));
    m_clear->setAutoRaise(true);
    // A click on the button leaves the keyboard focus in the filter field, so typing can go on at
    // once.
    m_clear->setFocusPolicy(Qt::NoFocus);
    m_clear->setAccessibleName(tr("Clear Filter"));
    Views::setSymbol(m_clear, QStringLiteral("xmark.circle.fill"), Views::shadeColor(palette(), Views::Shade::secondary));
    m_clear->setIconSize(QSize(11, 11));
    // The filter starts empty, so there is nothing to clear yet; the textChanged handler below
    // shows the button with the first character.
    m_clear->hide();
    row->addWidget(m_clear);
    // Clearing passes through textChanged just as typing does, which hides this button and brings
    // back the full list.
    connect(m_clear, &QToolButton::clicked, m_filter, &QLineEdit::clear);
    connect(m_filter, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_clear->setVisible(!text.isEmpty());
        rebuildList();
    });
    return box;
}

// The row is a child of the popover and not of m_list, so neither the filter nor rebuildList
// touches it.
void RoundsPopover::buildImportRow()
{
    m_import = new RoundsPopoverRow(this);
    m_import->setObjectName(QStringLiteral("importReply"));
    m_import->setAccessibleName(tr("Import Web Review Reply…"));
    QHBoxLayout *line = rowLayout(m_import, 5);
    const QColor secondary = Views::shadeColor(palette(), Views::Shade::secondary);
    line->addWidget(symbolLabel(QStringLiteral("square.and.arrow.down"), 12, secondary));
    line->addWidget(textLabel(tr("Import Web Review Reply…"), 12, palette().color(QPalette::WindowText)));
    line->addStretch();
    connect(m_import, &RoundsPopoverRow::clicked, this, &RoundsPopover::importReply);
}

// Keeps the order in which the session gives the rounds. listItems takes that order as ascending
// and reverses it, so sorting here would change what the user sees on top.
QList<RoundFacts> RoundsPopover::rounds() const
{
    QList<RoundFacts> facts;
    const Model::WebReviewRounds all = m_areas.webReview.allReviewRounds();
    for (const VellumarDocument::WebReviewRound &round : all)
        facts.append({round.number, round.note, m_areas.webReview.displayTimestamp(round.generatedAt),
                      m_areas.webReview.commentCount(round.number)});
    return facts;
}

void RoundsPopover::rebuildList()
{
    // takeAt hands over the layout item, which is deleted below, but the widget stays a child of
    // m_list and needs its own removal.
    while (QLayoutItem *old = m_listLayout->takeAt(0)) {
        // A row's own click may have led here: it goes once its event is done, and it is no
        // longer found by its name meanwhile.
        if (QWidget *item = old->widget()) {
            item->hide();
            item->setObjectName(QString());
            item->deleteLater();
        }
        delete old;
    }
    // One snapshot serves both the filter and buildItem, so a number listed in m_items is found
    // again among the facts.
    const QList<RoundFacts> all = rounds();
    m_items = RoundsFilter::listItems(RoundsFilter::query(m_filter->text()), m_areas.webReview.nextWebReviewRound(),
                                      all);
    for (const Item &item : std::as_const(m_items)) {
        QWidget *widget = buildItem(item, all);
        m_listLayout->addWidget(widget);
        // Shown now, not on the next turn, so that the height below counts it.
        widget->show();
    }
    // The list scrolls once it is taller than the most the popover gives it.
    m_list->adjustSize();
    // A size hint of 180 gives a height of 180; a hint of 400 gives 260, and the rest is reached
    // by scrolling.
    m_scroll->setFixedHeight(qMin(m_list->sizeHint().height(), maximumListHeight));
}

// The widget is made without a parent; rebuildList adds it to the list layout, which gives it to
// m_list.
QWidget *RoundsPopover::buildItem(const Item &item, const QList<RoundFacts> &rounds)
{
    const auto header = [this](const QString &text, const char *name) {
        QLabel *label = textLabel(text, 11, Views::shadeColor(palette(), Views::Shade::secondary), QFont::DemiBold);
        label->setObjectName(QLatin1String(name));
        label->setContentsMargins(6, 2, 6, 0);
        return label;
    };
    switch (item.kind) {
    case ItemKind::nextHeader:
        return header(tr("Next"), "nextHeader");
    case ItemKind::historyHeader:
        return header(tr("History"), "historyHeader");
    case ItemKind::newRound:
        return buildNewRoundRow();
    case ItemKind::round:
        // An item carries the round's number but not its texts, so the facts are looked up in the
        // snapshot the items were made from.
        for (const RoundFacts &round : rounds)
            if (round.number == item.number)
                return buildRoundRow(round);
        break;
    case ItemKind::noMatchingRounds: {
        //: Empty search result in rounds popover
        QLabel *line = emptyLine(tr("No matching rounds"), 4, palette());
        line->setObjectName(QStringLiteral("noMatchingRounds"));
        return line;
    }
    case ItemKind::noRoundsLogged: {
        //: Empty state in rounds popover
        QLabel *line = emptyLine(tr("No rounds logged yet"), 8, palette());
        line->setObjectName(QStringLiteral("noRoundsLogged"));
        return line;
    }
    }
    // Reached when a round's number is not among the facts. rebuildList uses the result unchecked,
    // so it gets an empty widget rather than null.
    return new QWidget;
}

RoundsPopoverRow *RoundsPopover::buildNewRoundRow()
{
    auto *row = new RoundsPopoverRow;
    row->setObjectName(QStringLiteral("newRoundRow"));
    // An empty override stands for a new round. With the override at 3, this row is unselected and
    // the row of round 3 has the checkmark.
    const bool selected = !m_areas.webReview.webReviewRoundOverride();
    row->setSelected(selected);
    // A fresh row has had no enter event yet, so it starts from the hover the popover last
    // recorded.
    row->setHovered(m_hoveringNewRound);
    const QColor white(Qt::white);
    // A selected row is painted in the accent colour, so its texts and symbols change to white to
    // stay readable.
    const QColor primary = selected ? white : palette().color(QPalette::WindowText);
    const QColor secondary = Views::shadeColor(palette(), Views::Shade::secondary);
    QHBoxLayout *line = rowLayout(row, 6);
    line->addWidget(indicatorCell(selected, white));
    line->addWidget(symbolLabel(QStringLiteral("plus.circle"), 13, primary));
    //: Option in rounds popover to start a new round
    line->addWidget(textLabel(tr("New Round"), 12, primary, QFont::Medium));
    line->addStretch();
    line->addWidget(textLabel(tr("Round %1").arg(m_areas.webReview.nextWebReviewRound()), 11,
                              selected ? withAlpha(white, 0.85) : secondary));
    row->setAccessibleName(tr("New Round"));
    connect(row, &RoundsPopoverRow::clicked, this, &RoundsPopover::startNewRound);
    connect(row, &RoundsPopoverRow::hoverChanged, this, [this](bool hovered) { m_hoveringNewRound = hovered; });
    return row;
}

RoundsPopoverRow *RoundsPopover::buildRoundRow(const RoundFacts &round)
{
    auto *row = new RoundsPopoverRow;
    row->setObjectName(QStringLiteral("roundRow_%1").arg(round.number));
    // An empty optional equals no number, so without an override no logged round is selected.
    const bool selected = m_areas.webReview.webReviewRoundOverride() == round.number;
    row->setSelected(selected);
    row->setHovered(m_hoveredRound == round.number);
    const QColor white(Qt::white);
    const QColor primary = selected ? white : palette().color(QPalette::WindowText);
    const QColor secondary = Views::shadeColor(palette(), Views::Shade::secondary);
    QHBoxLayout *line = rowLayout(row, 5);
    line->addWidget(indicatorCell(selected, white));
    line->addWidget(symbolLabel(QStringLiteral("clock.arrow.circlepath"), 13, selected ? white : secondary));

    auto *titles = new QVBoxLayout;
    titles->setSpacing(1);
    const QString title = tr("Round %1").arg(round.number);
    titles->addWidget(textLabel(title, 12, primary, QFont::Medium));
    if (round.note && !round.note->isEmpty()) {
        // Created empty, because cutting the text needs the font metrics of the label itself,
        // whose font is set by now.
        QLabel *note = textLabel(QString(), 11, selected ? withAlpha(white, 0.85) : secondary);
        note->setObjectName(QStringLiteral("roundNote"));
        // One line, cut at the end: the list is as wide as the popover.
        note->setText(note->fontMetrics().elidedText(*round.note, Qt::ElideRight, 120));
        // The label may hold a cut text, so the tooltip carries the whole note.
        note->setToolTip(Views::plainToolTip(*round.note));
        titles->addWidget(note);
    }
    line->addLayout(titles);
    line->addStretch();

    auto *facts = new QVBoxLayout;
    facts->setSpacing(1);
    // Three replies read "3 back" in the accent colour; zero reads "no replies" in the secondary
    // one. On a selected row both are nearly white.
    QLabel *replies = round.replies >= 1
                          ? textLabel(tr("%1 back").arg(round.replies), 11,
                                      selected ? withAlpha(white, 0.95) : Views::accentColor(palette()), QFont::Medium)
                          : textLabel(tr("no replies"), 11, selected ? withAlpha(white, 0.95) : secondary);
    replies->setObjectName(QStringLiteral("replyCount"));
    facts->addWidget(replies, 0, Qt::AlignRight);
    if (round.displayDate) {
        QLabel *date = textLabel(*round.displayDate, 10, selected ? withAlpha(white, 0.75) : secondary);
        date->setObjectName(QStringLiteral("roundDate"));
        facts->addWidget(date, 0, Qt::AlignRight);
    }
    line->addLayout(facts);

    row->setAccessibleName(title);
    // Copied, because round refers into rebuildList's local snapshot, which is gone by the time a
    // click or hover arrives.
    const qint64 number = round.number;
    connect(row, &RoundsPopoverRow::clicked, this, [this, number] { selectRound(number); });
    // Leaving clears the record just when it still names this round. If round 4 has already been
    // entered when round 5 reports its leave, 4 stays recorded.
    connect(row, &RoundsPopoverRow::hoverChanged, this, [this, number](bool hovered) {
        if (hovered)
            m_hoveredRound = number;
        else if (m_hoveredRound == number)
            m_hoveredRound.reset();
    });
    return row;
}

RoundsPopoverRow *RoundsPopover::newRoundRow() const
{
    return m_list->findChild<RoundsPopoverRow *>(QStringLiteral("newRoundRow"));
}

// Looks the row up by the name buildRoundRow gave it. A row the filter left out is not found, nor
// is one awaiting deletion, as its name was cleared.
RoundsPopoverRow *RoundsPopover::roundRow(qint64 number) const
{
    return m_list->findChild<RoundsPopoverRow *>(QStringLiteral("roundRow_%1").arg(number));
}

// The override is cleared before the popup closes, so a receiver of hidden() already sees the new
// choice. selectRound keeps the same order.
void RoundsPopover::startNewRound()
{
    m_areas.webReview.setWebReviewRoundOverride(std::nullopt);
    close();
}

void RoundsPopover::selectRound(qint64 number)
{
    m_areas.webReview.setWebReviewRoundOverride(number);
    close();
}

// m_areas is still read after close(), so a receiver of hidden() must not delete the popover on
// the spot; deleteLater() is fine.
void RoundsPopover::importReply()
{
    // Closed first, so the file dialog never opens under a popup that still holds the mouse.
    close();
    m_areas.askForPicker(Model::FilePickerKind::webReviewReply);
}

void RoundsPopover::popUp(QWidget *anchor)
{
    // Width and height enter the placement below, so the size must be settled first.
    adjustSize();
    // The middle of the anchor's bottom edge in screen coordinates. With that at x 500 and a
    // popover 320 wide, the left edge starts at 340.
    const QPoint below = anchor->mapToGlobal(QPoint(anchor->width() / 2, anchor->height()));
    QPoint topLeft(below.x() - width() / 2, below.y() + 2);
    if (const QScreen *screen = anchor->screen()) {
        const QRect available = screen->availableGeometry();
        // Keeps the popover between the screen's left and right edges. The inner qMax stops the
        // upper limit from falling below the lower one when the popover is wider than the screen,
        // a range qBound does not accept.
        topLeft.setX(qBound(available.left(), topLeft.x(), qMax(available.left(), available.right() - width())));
        // Without enough room below, the popover goes above the anchor with the same gap of 2: an
        // anchor top at 776 and a height of 350 give a y of 424.
        if (topLeft.y() + height() > available.bottom())
            topLeft.setY(anchor->mapToGlobal(QPoint(0, 0)).y() - height() - 2);
    }
    move(topLeft);
    show();
}

void RoundsPopover::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    // Typing filters the list right after opening, without a click into the field first.
    m_filter->setFocus(Qt::PopupFocusReason);
}

// Choosing a row, clicking outside and pressing Escape all end in a hide event, so the signal is
// sent from here and not from the methods that close the popup.
void RoundsPopover::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    emit hidden();
}

} // namespace Window
