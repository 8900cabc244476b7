/*
 * Builds the settings window as four tabbed panes whose controls write to the model or the updater
 * and are refreshed from their signals. The constructor makes all the panes first, then adds them
 * as tabs, and each pane stores its controls in members that the later refreshes use. Folder
 * changes go through the stored settings and a reload of the library lookup, and the list is
 * rebuilt from what the lookup then holds. The update controls are read afresh when the window
 * shows, when their tab is chosen and when the updater reports a change. Showing a value must not
 * write it back, so handlers listen to clicks or compare first.
 */
#include "app/settingswindow.h"

#include "views/dialogrules.h"
#include "app/automaticupdates.h"
#include "media/librarytarget.h"
#include "model/convertermodel.h"
#include "model/exportsettings.h"
#include "model/importsettings.h"
#include "model/librarylookup.h"
#include "views/bindings.h"
#include "views/symbols.h"
#include "views/textfields.h"
#include "views/viewstyle.h"
#include "window/optionpane.h"

#include <QButtonGroup>
#include <QDir>
#include <QCheckBox>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Installs the layout on the pane, so widgets added to it become the pane's children. The spacing
// of 20 separates the groups, while group() sets a tighter 6 within each.
QVBoxLayout *paneLayout(QWidget *pane)
{
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(20);
    return layout;
}

QVBoxLayout *group(QVBoxLayout *parent)
{
    auto *layout = new QVBoxLayout;
    layout->setSpacing(6);
    parent->addLayout(layout);
    return layout;
}

// The button has no parent yet; it gets one when its bar joins the box's layout. The accessible
// name is passed separately because the text is only a sign such as "+".
QToolButton *barButton(const QString &text, const QString &tooltip, const QString &accessibleName)
{
    auto *button = new QToolButton;
    button->setText(text);
    button->setAutoRaise(true);
    button->setFixedSize(16 + 12, 16 + 12);
    button->setToolTip(tooltip);
    button->setAccessibleName(accessibleName);
    return button;
}

/// Tabs with their symbol above their title, as settings windows show them: beside the titles
/// the four symbols would push the tabs past the window's fixed width.
class SymbolTabBar final : public QTabBar
{
public:
    static constexpr int symbolSide = 16;
    static constexpr int gap = 3;
    static constexpr int padding = 6;

protected:
    // Must agree with the geometry in paintEvent. With a font 15 pixels high and a title 40 wide,
    // a tab is 40 + 24 = 64 wide and 16 + 3 + 15 + 12 = 46 high. A title narrower than the symbol
    // still leaves room for the symbol.
    QSize tabSizeHint(int index) const override
    {
        const QFontMetrics metrics = fontMetrics();
        return {std::max(metrics.horizontalAdvance(tabText(index)), symbolSide) + 4 * padding,
                symbolSide + gap + metrics.height() + 2 * padding};
    }

    // Replaces the base painting entirely: the style draws only the tab's shape, and the symbol
    // and title are placed by hand. For a tab with its top at 0, the symbol covers rows 6 to 21
    // and the title starts at 25; a font 15 high then leaves the 6 pixels of padding below that
    // tabSizeHint counted.
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        const QFontMetrics metrics = fontMetrics();
        for (int index = 0; index < count(); ++index) {
            QStyleOptionTab option;
            initStyleOption(&option, index);
            painter.drawControl(QStyle::CE_TabBarTabShape, option);
            const QRect tab = option.rect;
            const QRect symbol(tab.center().x() - symbolSide / 2, tab.top() + padding, symbolSide, symbolSide);
            tabIcon(index).paint(&painter, symbol);
            // QRect::bottom() is the last row inside the rectangle, hence the + 1 before the gap.
            const QRect title(tab.left(), symbol.bottom() + 1 + gap, tab.width(), metrics.height());
            painter.drawItemText(title, Qt::AlignHCenter | Qt::AlignTop, option.palette, isTabEnabled(index),
                                 tabText(index), QPalette::WindowText);
        }
    }
};

/// A tab view whose tabs show their symbol above their title.
class SymbolTabs final : public QTabWidget
{
public:
    // setTabBar is protected in QTabWidget, which is why this needs a subclass, and it must be
    // called before the first tab is added. The tab widget owns the bar.
    explicit SymbolTabs(QWidget *parent) : QTabWidget(parent) { setTabBar(new SymbolTabBar); }
};

} // namespace

SettingsWindow::SettingsWindow(ConverterModel &model, AutomaticUpdates &updates, QWidget *parent)
    : QWidget(parent, Qt::Window), m_model(model), m_updates(updates)
{
    setObjectName(QStringLiteral("Settings"));
    setWindowTitle(tr("Settings"));
    m_tabs = new SymbolTabs(this);
    m_tabs->setFixedWidth(fixedWidth);
    m_tabs->setDocumentMode(false);
    // Building the list runs the four pane functions, so every control member is set before the
    // connection below can use it.
    const QList<std::pair<QWidget *, const char *>> tabs{
        {generalPane(), "gearshape"},
        {commentsPane(), "bubble.left.and.text.bubble.right"},
        {referenceFoldersPane(), "folder"},
        {updatesPane(), "arrow.triangle.2.circlepath"}};
    // Paired with the panes by index: a tab added or moved in one list must be added or moved in
    // the other.
    const QStringList titles{tr("General"), tr("Comments"), tr("Reference Folders"), tr("Updates")};
    for (qsizetype index = 0; index < tabs.size(); ++index) {
        const QString symbol = QString::fromLatin1(tabs.at(index).second);
        tabs.at(index).first->setProperty(Views::symbolProperty, symbol);
        m_tabs->addTab(tabs.at(index).first, Views::symbolIcon(symbol), titles.at(index));
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);
    // The width is fixed; the height follows the content.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        // The Updates pane is recognised as the parent of its check box. Wrapping the box in
        // another container would make this comparison fail and the refresh stop.
        if (m_tabs->widget(index) == m_automaticCheck->parentWidget())
            showUpdates();
    });
}

// The radio buttons carry the enum value as their id in the group, so a click converts straight
// back to a TabLabelDisplay and the model's value finds its button.
QWidget *SettingsWindow::generalPane()
{
    auto *pane = new QWidget;
    QVBoxLayout *labels = group(paneLayout(pane));
    labels->addWidget(new QLabel(tr("Export Tabs")));
    m_tabLabels = new QButtonGroup(pane);
    const QList<Model::TabLabelDisplay> &choices = Model::allTabLabelDisplays();
    // Matched by index to allTabLabelDisplays(), so the order must be the same; a choice beyond
    // these three would get an empty label.
    const QStringList texts{tr("Icon and Text"), tr("Icon Only"), tr("Text Only")};
    for (qsizetype index = 0; index < choices.size(); ++index) {
        auto *radio = new QRadioButton(texts.value(index), pane);
        m_tabLabels->addButton(radio, static_cast<int>(choices.at(index)));
        labels->addWidget(radio);
    }
    labels->addWidget(Window::OptionPane::caption(tr("How the export tabs (Final Cut, Resolve, Premiere, …) show each one's name.")));
    static_cast<QVBoxLayout *>(pane->layout())->addStretch(1);
    // Checking one button unchecks the others, as the group is exclusive. A value with no button
    // leaves the choice as it was.
    const auto show = [this] {
        if (QAbstractButton *button = m_tabLabels->button(static_cast<int>(m_model.exports().tabLabelDisplay())))
            button->setChecked(true);
    };
    show();
    connect(&m_model.exports(), &Model::ExportSettings::tabLabelDisplayChanged, pane, show);
    // Only a click writes; showing the model's value does not.
    connect(m_tabLabels, &QButtonGroup::idClicked, this,
            [this](int id) { m_model.exports().setTabLabelDisplay(static_cast<Model::TabLabelDisplay>(id)); });
    return pane;
}

QWidget *SettingsWindow::commentsPane()
{
    auto *pane = new QWidget;
    QVBoxLayout *layout = paneLayout(pane);
    QVBoxLayout *commenter = group(layout);
    commenter->addWidget(new QLabel(tr("Default Commenter")));
    m_commenter = new StandardTextField(pane);
    m_commenter->setAccessibleName(tr("Default Commenter"));
    Model::ImportSettings &imports = m_model.imports();
    Views::bindText(m_commenter, &imports, &Model::ImportSettings::commenterName, &Model::ImportSettings::setCommenterName,
                    &Model::ImportSettings::commenterNameChanged);
    commenter->addWidget(m_commenter);

    // The variable name is legal: override is special only after a member function's declarator.
    QVBoxLayout *override = group(layout);
    m_override = new QCheckBox(tr("Override imported"), pane);
    m_override->setChecked(imports.overrideImportedCommenter());
    // The two directions cannot feed each other: setChecked never emits clicked, so a change
    // coming from the model updates the box without calling the setter again.
    connect(&imports, &Model::ImportSettings::overrideImportedCommenterChanged, m_override, [this] {
        Views::writeIfDifferent(m_override, m_model.imports().overrideImportedCommenter(), &QCheckBox::isChecked,
                                &QCheckBox::setChecked);
    });
    connect(m_override, &QCheckBox::clicked, &imports, &Model::ImportSettings::setOverrideImportedCommenter);
    override->addWidget(m_override);
    QLabel *text = Window::OptionPane::caption(tr("The default commenter signs new comments, and fills in any imported comment with no "
                              "author. Override imported also replaces one an imported file already names."));
    // Indents the caption from the check box above it, to read as its explanation.
    text->setContentsMargins(20, 0, 0, 0);
    override->addWidget(text);
    layout->addStretch(1);
    return pane;
}

QWidget *SettingsWindow::referenceFoldersPane()
{
    auto *pane = new QWidget;
    QVBoxLayout *layout = paneLayout(pane);
    layout->setSpacing(8);
    auto *box = new QFrame(pane);
    box->setObjectName(QStringLiteral("referenceFolderBox"));
    box->setFrameShape(QFrame::StyledPanel);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->setSpacing(0);
    m_folders = new QListWidget(box);
    m_folders->setObjectName(QStringLiteral("referenceFolders"));
    m_folders->setFixedHeight(120);
    // Long paths lose their middle, so both the start and the folder's own name stay readable; the
    // tooltip has the whole path.
    m_folders->setTextElideMode(Qt::ElideMiddle);
    m_folders->setSelectionMode(QAbstractItemView::SingleSelection);
    m_folders->setFrameShape(QFrame::NoFrame);
    boxLayout->addWidget(m_folders);
    auto *line = new QFrame(box);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    // A plain frame is drawn in the foreground colour, so this role is what sets the colour of the
    // separator.
    line->setForegroundRole(QPalette::Mid);
    boxLayout->addWidget(line);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(6, 6, 6, 6);
    bar->setSpacing(8);
    m_add = barButton(u"+"_qs, tr("Add Folder…"), tr("Add Folder"));
    m_remove = barButton(u"−"_qs, tr("Remove Selected Folder"), tr("Remove Folder"));
    bar->addWidget(m_add);
    bar->addWidget(m_remove);
    bar->addStretch(1);
    boxLayout->addLayout(bar);
    layout->addWidget(box);
    layout->addWidget(Window::OptionPane::caption(tr("Vellumar always looks in the Videos folder and mounted drives. Folders added here are "
                                 "searched too, to discover Final Cut Pro libraries and to relink a reviewed video "
                                 "that isn't at the path an import names.")));
    layout->addStretch(1);

    // Needs both m_folders and m_remove, so it comes after they are made. It also sets the remove
    // button's first state, before any selection signal is connected.
    showFolders();
    connect(&m_model.library(), &Model::LibraryLookup::referenceFoldersChanged, this, &SettingsWindow::showFolders);
    connect(m_folders, &QListWidget::itemSelectionChanged, this,
            [this] { m_remove->setEnabled(!m_folders->selectedItems().isEmpty()); });
    connect(m_add, &QToolButton::clicked, this, &SettingsWindow::chooseFolder);
    connect(m_remove, &QToolButton::clicked, this, &SettingsWindow::removeSelectedFolder);
    return pane;
}

void SettingsWindow::showFolders()
{
    // The selection stays on the same folder when the list is shown afresh.
    const QList<QListWidgetItem *> selected = m_folders->selectedItems();
    // Copied out before clear(), which deletes the items.
    const QString kept = selected.isEmpty() ? QString() : selected.constFirst()->data(Qt::UserRole).toString();
    m_folders->clear();
    for (const QString &folder : m_model.library().referenceFolders()) {
        auto *item = new QListWidgetItem(QDir::toNativeSeparators(folder), m_folders);
        // The stored path is kept beside the displayed one, which may have other separators.
        // Selection and removal compare this value, never the text.
        item->setData(Qt::UserRole, folder);
        item->setToolTip(Views::plainToolTip(QDir::toNativeSeparators(folder)));
        if (folder == kept)
            item->setSelected(true);
    }
    // The folder selected before may no longer be in the list, in which case nothing is selected
    // and the button goes off.
    m_remove->setEnabled(!m_folders->selectedItems().isEmpty());
}

void SettingsWindow::chooseFolder()
{
    // The pointer clears itself when the dialog is deleted on closing, so a further click does
    // nothing while one is up and makes a new dialog afterwards.
    if (m_folderDialog)
        return;
    m_folderDialog = new QFileDialog(this, tr("Add Folder"));
    m_folderDialog->setObjectName(QStringLiteral("referenceFolderDialog"));
    m_folderDialog->setAttribute(Qt::WA_DeleteOnClose);
    m_folderDialog->setFileMode(QFileDialog::Directory);
    m_folderDialog->setOption(QFileDialog::ShowDirsOnly);
    connect(m_folderDialog, &QFileDialog::fileSelected, this, &SettingsWindow::addFolder);
    // Returns at once; the choice arrives later through fileSelected, and a cancelled dialog never
    // calls addFolder.
    m_folderDialog->open();
}

void SettingsWindow::addFolder(const QString &folder)
{
    // When addSearchFolder returns false, nothing is reloaded and the list stays as it is.
    if (folder.isEmpty() || !LibraryTarget::addSearchFolder(m_model.inputs().settings, folder))
        return;
    m_model.library().reloadReferenceFolders();
}

void SettingsWindow::removeSelectedFolder()
{
    const QList<QListWidgetItem *> selected = m_folders->selectedItems();
    if (selected.isEmpty())
        return;
    // Held as a copy, because the reload below can rebuild the list and delete the item it came
    // from.
    const QString folder = selected.constFirst()->data(Qt::UserRole).toString();
    // Cleared before the reload so that showFolders has no folder to select again; the selection
    // signal also disables the remove button.
    m_folders->clearSelection();
    LibraryTarget::removeSearchFolder(m_model.inputs().settings, folder);
    m_model.library().reloadReferenceFolders();
}

QWidget *SettingsWindow::updatesPane()
{
    auto *pane = new QWidget;
    QVBoxLayout *layout = paneLayout(pane);
    m_automaticCheck = new QCheckBox(tr("Automatically check for updates"), pane);
    layout->addWidget(m_automaticCheck);
    m_checkNow = new QPushButton(tr("Check Now"), pane);
    layout->addWidget(m_checkNow, 0, Qt::AlignLeft);
    m_noFeed = Window::OptionPane::caption(
        tr("This build of Vellumar has no update feed: new versions come through your package manager."));
    m_noFeed->setObjectName(QStringLiteral("noUpdateFeed"));
    m_noFeed->setVisible(!m_updates.hasFeed());
    layout->addWidget(m_noFeed);
    layout->addStretch(1);
    // toggled fires for setChecked too, unlike clicked, so the comparison is what keeps a refresh
    // from writing. If the stored value is on and showUpdates ticks the box, both sides are true
    // and the setter is not called.
    connect(m_automaticCheck, &QCheckBox::toggled, this, [this](bool on) {
        if (on != m_updates.automaticallyChecksForUpdates())
            m_updates.setAutomaticallyChecksForUpdates(on);
    });
    connect(m_checkNow, &QPushButton::clicked, this, [this] { m_updates.checkForUpdates(); });
    // A check that starts or ends, from the menu too, shows at once.
    m_updates.whenChanged(this, [this] { showUpdates(); });
    showUpdates();
    return pane;
}

// Without a feed the box shows unticked and both controls are disabled, even if the stored value
// is on. With a feed the box is always usable, and only the button depends on
// canCheckForUpdates().
void SettingsWindow::showUpdates()
{
    // Without a feed nothing here can do anything, and no check runs, whatever is stored.
    Views::writeIfDifferent(m_automaticCheck, m_updates.hasFeed() && m_updates.automaticallyChecksForUpdates(),
                            &QCheckBox::isChecked, &QCheckBox::setChecked);
    m_automaticCheck->setEnabled(m_updates.hasFeed());
    m_checkNow->setEnabled(m_updates.hasFeed() && m_updates.canCheckForUpdates());
}

// If the window opens with the Updates tab already current, no currentChanged signal comes, so the
// refresh has to happen here as well.
void SettingsWindow::showEvent(QShowEvent *event)
{
    showUpdates();
    QWidget::showEvent(event);
}
