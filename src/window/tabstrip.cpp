/*
 * Draws the export tab buttons and manages the stack of option panes below them. A click writes
 * the chosen tab to the export settings, and sync() then reads the settings back to set the
 * checked button, the label display and the visible page, so the settings hold the one true
 * selection. Two orders carry meaning: buttons 0 to 2 are the output tabs and button 3 stands for
 * all editors, while panes are stored so that a tab's enumeration value is its index. Panes start
 * with a placeholder that setPane later replaces.
 */
#include "window/tabstrip.h"

#include "model/exportsettings.h"
#include "views/symbols.h"
#include "views/viewstyle.h"
#include "window/heightglide.h"
#include "window/optionpane.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaEnum>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace Window {

using Model::ExportTab;

namespace {
constexpr int labelPixelSize = 11;
constexpr int iconPixelSize = 17;
constexpr int labelPaddingX = 6;
constexpr int labelPaddingY = 2;
constexpr int stackSpacing = 3;
constexpr int buttonPaddingX = 4;
constexpr qreal fadedOpacity = 0.45;

/// "webReview", "finalCutPro", ...: the tab's name for object names.
QString tabKey(ExportTab tab)
{
    // valueToKey returns null for a value the enumeration does not name, which fromLatin1 turns
    // into an empty string.
    return QString::fromLatin1(QMetaEnum::fromType<ExportTab>().valueToKey(int(tab)));
}
} // namespace

// --- TabStripButton -----------------------------------------------------------------------

TabStripButton::TabStripButton(QString symbol, QString label, QWidget *parent)
    : QAbstractButton(parent), m_symbol(std::move(symbol)), m_label(std::move(label))
{
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setProperty(Views::symbolProperty, m_symbol);
    setAccessibleName(m_label);
    setText(m_label);
}

void TabStripButton::setLabelDisplay(Model::TabLabelDisplay display)
{
    if (m_display == display)
        return;
    // Showing or hiding the icon or label changes sizeHint, so the layout must be told as well as
    // the button repainted.
    m_display = display;
    updateGeometry();
    update();
}

QFont TabStripButton::labelFont() const
{
    QFont font = this->font();
    font.setPixelSize(labelPixelSize);
    // The weight follows the checked state, so code that needs a stable width must override it, as
    // sizeHint does.
    font.setWeight(isChecked() ? QFont::DemiBold : QFont::Normal);
    return font;
}

QSize TabStripButton::sizeHint() const
{
    int content = 0;
    if (showsIcon())
        content = iconSide;
    if (showsLabel()) {
        // Measured semibold so that selecting a tab never widens it.
        QFont bold = labelFont();
        bold.setWeight(QFont::DemiBold);
        // The wider of icon and label decides the width. A label 50 pixels wide takes 50 + 2 * 6 =
        // 62; if the icon is no wider, the button asks for 62 + 2 * 4 = 70.
        content = qMax(content, QFontMetrics(bold).horizontalAdvance(m_label) + 2 * labelPaddingX);
    }
    return {content + 2 * buttonPaddingX, fixedHeight};
}

void TabStripButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = isChecked() ? Views::accentColor(palette()) : palette().color(QPalette::WindowText);
    const QFont font = labelFont();
    const QFontMetrics metrics(font);
    // With a font height of 14 the text box is 14 + 2 * 2 = 18 high. The spacing joins the stack
    // only when icon and label both show, so a lone icon or label is still centred vertically.
    const int textHeight = metrics.height() + 2 * labelPaddingY;
    int stackHeight = 0;
    if (showsIcon())
        stackHeight += iconSide;
    if (showsLabel())
        stackHeight += textHeight;
    if (showsIcon() && showsLabel())
        stackHeight += stackSpacing;
    int y = (fixedHeight - stackHeight) / 2;
    if (showsIcon()) {
        const QRect box((width() - iconSide) / 2, y, iconSide, iconSide);
        const int side = iconPixelSize;
        // The pixmap is requested for the screen's device pixel ratio, so the icon stays sharp on
        // high-density displays while it is drawn at its logical size.
        const QPixmap pixmap = Views::symbolIcon(m_symbol, color).pixmap(QSize(side, side), devicePixelRatioF());
        painter.setOpacity(isChecked() ? 1.0 : fadedOpacity);
        painter.drawPixmap(QRect(box.center().x() - side / 2, box.center().y() - side / 2, side, side), pixmap);
        // Opacity is restored because the label and the focus ring use the same painter and must
        // not fade with the icon.
        painter.setOpacity(1.0);
        y += iconSide + stackSpacing;
    }
    if (showsLabel()) {
        painter.setFont(font);
        painter.setPen(color);
        const QRect box(0, y, width(), textHeight);
        painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine,
                         metrics.elidedText(m_label, Qt::ElideRight, width() - 2 * labelPaddingX));
    }
    if (hasFocus()) {
        // Insetting by half a pixel puts the 1-pixel pen on whole pixels and inside the widget,
        // where it is neither blurred nor cut off.
        painter.setPen(QPen(Views::accentColor(palette()), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
}

// --- ExportArea ---------------------------------------------------------------------------

namespace {

/// The panes' stack asks for the room of the pane it shows, not of the tallest one: the area
/// scrolls only when the shown pane does not fit.
class PaneStack final : public QStackedWidget
{
public:
    using QStackedWidget::QStackedWidget;

    [[nodiscard]] QSize sizeHint() const override
    {
        // The four overrides ask the current page and fall back to the base class, or to false for
        // height-for-width, while the stack is empty. Their answers change with the page, so the
        // layout has to be notified on every page change; ExportArea connects currentChanged for
        // that.
        return currentWidget() ? currentWidget()->sizeHint() : QStackedWidget::sizeHint();
    }
    [[nodiscard]] QSize minimumSizeHint() const override
    {
        return currentWidget() ? currentWidget()->minimumSizeHint() : QStackedWidget::minimumSizeHint();
    }
    [[nodiscard]] bool hasHeightForWidth() const override
    {
        return currentWidget() && currentWidget()->hasHeightForWidth();
    }
    [[nodiscard]] int heightForWidth(int width) const override
    {
        return currentWidget() ? currentWidget()->heightForWidth(width) : QStackedWidget::heightForWidth(width);
    }
};

} // namespace

ExportArea::ExportArea(Model::ExportSettings &settings, QWidget *parent) : QWidget(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("exportArea"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("tabStrip"));
    auto *stripRow = new QHBoxLayout(strip);
    stripRow->setContentsMargins(0, 8, 0, 8);
    stripRow->setSpacing(4);
    stripRow->addStretch();
    column->addWidget(strip);
    for (const TabStripItem &item : outputItems())
        addButton(item);
    // This must follow the output items so that it lands at index 3. The tab passed here is merely
    // the editor in use at construction; clicks and sync() treat index 3 separately and do not
    // read the stored tab.
    addButton({settings.lastSelectedEditor(), QCoreApplication::translate("TabStrip", "NLE"),
               QStringLiteral("timeline.selection")});
    TabStripButton *group = editorGroupButton();
    group->setObjectName(QStringLiteral("tab_nle"));
    group->setToolTip(tr("Export markers for non-linear editors."));
    for (TabStripButton *button : std::as_const(m_buttons))
        stripRow->addWidget(button);
    stripRow->addStretch();

    // A pane keeps the heights of its fields and captions: where the area is shorter (a tall
    // notices bar below it), the pane scrolls instead of squeezing its rows into each other.
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("paneScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    m_panes = new PaneStack;
    m_panes->setObjectName(QStringLiteral("exportPanes"));
    scroll->setWidget(m_panes);
    // QScrollArea::setWidget turns on the widget's background fill, so this has to come after it.
    m_panes->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    // Without this the scroll area would keep the geometry of the page shown before, since the
    // stack's size hints depend on the current page.
    connect(m_panes, &QStackedWidget::currentChanged, m_panes, &QWidget::updateGeometry);
    column->addWidget(scroll, 1);
    // The stack's pages follow the order of the tab enumeration.
    for (ExportTab tab : {ExportTab::finalCutPro, ExportTab::daVinci, ExportTab::premiere, ExportTab::avid,
                          ExportTab::subtitles, ExportTab::report, ExportTab::webReview})
        addPane(tab);

    connect(&m_settings, &Model::ExportSettings::selectedTabChanged, this, [this] { sync(); });
    connect(&m_settings, &Model::ExportSettings::tabLabelDisplayChanged, this, [this] { sync(); });
    // What blocks the conversion animates however motion is set; the change is of the value.
    m_blocker = m_settings.conversionBlocker();
    connect(&m_settings, &Model::ExportSettings::conversionBlockerChanged, this, [this] {
        // The signal can arrive with an unchanged blocker, and the remembered value filters that
        // out. On a real change the footers of all panes are told to follow, hidden ones included.
        const std::optional<Model::ConversionBlocker> blocker = m_settings.conversionBlocker();
        if (blocker == m_blocker)
            return;
        m_blocker = blocker;
        for (const Pane &pane : std::as_const(m_paneFrames))
            pane.footerGlide->follow();
    });
    sync();
}

void ExportArea::addButton(const TabStripItem &item)
{
    auto *button = new TabStripButton(item.symbol, item.label, this);
    // The index is taken before the append, so it is this button's own position. The click handler
    // keeps it by value and uses it to tell the editor group from the output tabs.
    const int index = int(m_buttons.size());
    m_buttons.append(button);
    m_buttonTabs.append(item.tab);
    if (index < 3)
        button->setObjectName(QStringLiteral("tab_") + tabKey(item.tab));
    connect(button, &QAbstractButton::clicked, this, [this, index] {
        // The NLE group returns to the editor used last.
        const ExportTab tab = index == 3 ? m_settings.lastSelectedEditor() : m_buttonTabs.at(index);
        // The button is checkable, so Qt has already toggled it by the time clicked arrives.
        // Clicking the selected tab unchecks it without changing the setting, which is why the
        // handler runs sync() itself.
        m_settings.setSelectedTab(tab);
        // A click on the selected button keeps it selected.
        sync();
    });
}

// Creates one page and appends it to the stack and to m_paneFrames together, so both share an
// index. Calls must come in enumeration order from 0, because the accessors and sync() use
// int(tab) as that index.
void ExportArea::addPane(ExportTab tab)
{
    auto *page = new QWidget;
    auto *centring = new QHBoxLayout(page);
    centring->setContentsMargins(0, 0, 0, 0);
    // Equal stretches on both sides keep the frame centred when the area is wider than the pane.
    centring->addStretch();

    Pane pane;
    pane.frame = new QWidget(page);
    pane.frame->setObjectName(QStringLiteral("pane_") + tabKey(tab));
    setFrameWidth(pane.frame, OptionPane::paneWidth);
    auto *stack = new QVBoxLayout(pane.frame);
    stack->setContentsMargins(0, 16, 0, 16);
    stack->setSpacing(20);
    pane.form = new QVBoxLayout;
    pane.form->setSpacing(20);
    // The footer has a widget of its own, which eases to its new height when what blocks the
    // conversion changes (its warning comes or goes).
    pane.footerHolder = new QWidget(pane.frame);
    pane.footerHolder->setObjectName(QStringLiteral("paneFooter"));
    auto *holderLayout = new QVBoxLayout(pane.footerHolder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    pane.footer = new QVBoxLayout;
    pane.footer->setSpacing(8);
    pane.footer->setAlignment(Qt::AlignRight | Qt::AlignTop);
    holderLayout->addLayout(pane.footer);
    using namespace std::chrono_literals;
    pane.footerGlide = new HeightGlide(*pane.footerHolder, 200ms, QEasingCurve(QEasingCurve::OutQuad),
                                       HeightGlide::Motion::always);
    stack->addLayout(pane.form);
    stack->addWidget(pane.footerHolder);
    stack->addStretch();
    centring->addWidget(pane.frame, 0, Qt::AlignTop);
    centring->addStretch();

    // Until its pane is built, a frame shows the tab's title; an editor's frame also offers
    // the Editor menu so the other editors stay reachable.
    auto *title = new QLabel(Model::title(tab), pane.frame);
    title->setObjectName(QStringLiteral("paneTitle"));
    Views::applyTextStyle(title, Views::TextStyle::headline);
    pane.form->addWidget(title);
    if (Model::isEditorTab(tab)) {
        auto *section = new QWidget(pane.frame);
        OptionPane::addEditorRow(OptionPane::formSection(section), m_settings);
        pane.form->addWidget(section);
    }

    m_panes->addWidget(page);
    // Pane holds pointers, so the stored copy refers to the same widgets and layouts that were set
    // up above.
    m_paneFrames.append(pane);
}

QWidget *ExportArea::paneFrame(ExportTab tab) const
{
    // The tab value is used directly as an index, so the constructor's loop must have added a pane
    // for it; the same holds for the accessors below and for setPane.
    return m_paneFrames.at(int(tab)).frame;
}

QVBoxLayout *ExportArea::formColumn(ExportTab tab) const
{
    return m_paneFrames.at(int(tab)).form;
}

QVBoxLayout *ExportArea::footerColumn(ExportTab tab) const
{
    return m_paneFrames.at(int(tab)).footer;
}

HeightGlide *ExportArea::footerGlide(ExportTab tab) const
{
    return m_paneFrames.at(int(tab)).footerGlide;
}

void ExportArea::setPane(ExportTab tab, QWidget *form, QWidget *footer)
{
    const Pane &pane = m_paneFrames.at(int(tab));
    // Empties the form column, deleting the placeholder title, the Editor row if there is one, or
    // an earlier form. takeAt returns null once the layout is empty and hands over the item, which
    // is deleted apart from its widget. Pointers to the old contents are invalid afterwards.
    while (QLayoutItem *item = pane.form->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    pane.form->addWidget(form);
    // The footer is optional; without one the footer column is left as it was.
    if (footer)
        pane.footer->addWidget(footer, 0, Qt::AlignRight);
}

void ExportArea::setPaneWidth(ExportTab tab, int width)
{
    setFrameWidth(m_paneFrames.at(int(tab)).frame, width);
}

void ExportArea::setFrameWidth(QWidget *frame, int width)
{
    // The pane is this wide; a one-line toggle longer than its column may reach past it into
    // the room the area has, and is shortened only where even that room runs out.
    frame->setMinimumWidth(width);
    // Just the horizontal policy changes, so the frame can grow beyond its minimum width; the
    // vertical policy is carried over.
    frame->setSizePolicy(QSizePolicy::Preferred, frame->sizePolicy().verticalPolicy());
}

// Brings the buttons and the stack in line with the settings. It writes nothing back, and
// setChecked does not emit clicked, so it can run from the click handler and from the settings'
// signals without looping.
void ExportArea::sync()
{
    const ExportTab selected = m_settings.selectedTab();
    for (qsizetype index = 0; index < m_buttons.size(); ++index) {
        TabStripButton *button = m_buttons.at(index);
        // With Premiere selected, buttons 0 to 2 compare unequal and button 3 is checked, because
        // any editor tab counts for the group. With the PDF tab selected, button 1 matches and the
        // group is unchecked.
        const bool isSelected = index == 3 ? Model::isEditorTab(selected) : m_buttonTabs.at(index) == selected;
        button->setChecked(isSelected);
        button->setLabelDisplay(m_settings.tabLabelDisplay());
    }
    m_panes->setCurrentIndex(int(selected));
}

} // namespace Window
