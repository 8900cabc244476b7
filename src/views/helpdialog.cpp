/*
 * Runs the help window: finds the keys bound in the running application, shows the chosen section,
 * and opens or closes the dialog as the model asks. HelpPresenter::update() creates the
 * HelpDialog, whose list selection leads to setSection() and on to buildPage(), which asks
 * helpPage() for a new widget. The lookup given to the dialog travels along to each page, so its
 * labels can show live bindings. When the dialog finishes, the presenter forgets it first and
 * clears the model's flag second.
 */
#include "views/helpdialog.h"

#include "model/windowrequests.h"
#include "platform/keylabel.h"
#include "views/symbols.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>

namespace Views {

// The first action with a non-empty shortcut wins. One without keys is passed over, so that a
// namesake in another menu or window can still supply them.
std::optional<QKeySequence> menuShortcut(const QString &actionName)
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        // The window's own actions, and those its menus show: a menu bar's actions can belong
        // to an object that several windows share.
        QList<QAction *> actions = window->findChildren<QAction *>(actionName);
        for (const QMenu *menu : window->findChildren<QMenu *>()) {
            for (QAction *action : menu->actions()) {
                if (action->objectName() == actionName)
                    actions.append(action);
            }
        }
        for (QAction *action : actions) {
            if (!action->shortcut().isEmpty())
                return action->shortcut();
        }
    }
    return std::nullopt;
}

// The fixed label comes first, then the live binding, then the row's own keys. An empty lookup
// function is allowed and leads straight to the row's keys.
QString shortcutLabel(const ShortcutRow &row, const ShortcutLookup &lookup)
{
    if (!row.fixedLabel.isEmpty())
        return row.fixedLabel;
    if (!row.actionName.isEmpty() && lookup) {
        if (const std::optional<QKeySequence> keys = lookup(row.actionName))
            return Platform::keyLabel(*keys);
    }
    return Platform::keyLabel(row.keys);
}

HelpDialog::HelpDialog(QWidget *parent, ShortcutLookup lookup) : QDialog(parent), m_lookup(std::move(lookup))
{
    setObjectName(QStringLiteral("help"));
    setWindowTitle(tr("Vellumar Help"));
    setWindowModality(Qt::WindowModal);
    setFixedSize(fixedSize);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("helpSections"));
    m_list->setMinimumWidth(listMinimumWidth);
    m_list->setMaximumWidth(listMaximumWidth);
    for (Section section : sections()) {
        auto *item = new QListWidgetItem(title(section), m_list);
        item->setData(Qt::UserRole, QVariant::fromValue(section));
    }
    // Matched to sections() by position: a section added or moved there needs its symbol at the
    // same index here, since the loop below runs over the list's count.
    static const char *const symbols[] = {"bolt.fill", "text.bubble.fill", "person.crop.circle.badge.checkmark",
                                          "film.stack.fill", "tablecells", "command"};
    for (int row = 0; row < m_list->count(); ++row)
        m_list->item(row)->setIcon(symbolIcon(QString::fromLatin1(symbols[row]), palette().color(QPalette::Highlight)));

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("helpPage"));
    // Lets the page take the width of the viewport, so its text wraps; there is no horizontal
    // scroll bar to reach anything wider.
    m_scroll->setWidgetResizable(true);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFrameShape(QFrame::NoFrame);

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->addWidget(m_list);
    m_splitter->addWidget(m_scroll);
    m_splitter->setCollapsible(0, false);
    m_splitter->setCollapsible(1, false);
    m_splitter->setStretchFactor(1, 1);
    // The list starts at 200, which leaves 500 of the 700 for the page.
    m_splitter->setSizes({listIdealWidth, fixedSize.width() - listIdealWidth});

    auto *done = new QPushButton(tr("Done"), this);
    done->setObjectName(QStringLiteral("helpDone"));
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 8, 12, 12);
    buttons->addStretch(1);
    buttons->addWidget(done);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_splitter, 1);
    layout->addLayout(buttons);

    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        // The row is -1 when nothing is current, and no section belongs to that.
        if (row >= 0)
            setSection(sections().at(row));
    });
    m_list->setCurrentRow(0);
    // Row 0 is quickStart, which m_section holds from the start, so the selection above ends at
    // the guard in setSection() and the first page has to be built here.
    buildPage();
}

QList<HelpDialog::Section> HelpDialog::sections()
{
    return {Section::quickStart, Section::writing,    Section::webReview,
            Section::nleGuide,   Section::csvMapping, Section::shortcuts};
}

QString HelpDialog::title(Section section)
{
    switch (section) {
    case Section::quickStart:
        return tr("Quick Start");
    case Section::writing:
        return tr("Writing Comments");
    case Section::webReview:
        return tr("Web Review");
    case Section::nleGuide:
        return tr("NLE Import Guide");
    case Section::csvMapping:
        return tr("CSV Column Mapping");
    case Section::shortcuts:
        return tr("Keyboard Shortcuts");
    }
    return {};
}

void HelpDialog::setSection(Section section)
{
    if (section == m_section)
        return;
    // Stored before the list changes: selecting the row calls back into this method, and the
    // nested call then stops at the guard, so the page is built once.
    m_section = section;
    m_list->setCurrentRow(static_cast<int>(sections().indexOf(section)));
    buildPage();
}

void HelpDialog::buildPage()
{
    // A page is made afresh for every section shown; the old one goes with its scroll area.
    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("helpColumn"));
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    layout->addWidget(helpPage(m_section, m_lookup));
    // Takes up spare height, so a short page stays at the top.
    layout->addStretch(1);
    m_scroll->setWidget(column);
    m_scroll->verticalScrollBar()->setValue(0);
}

HelpPresenter::HelpPresenter(Model::WindowRequests &requests, QWidget &window, PresentsWhen when)
    : QObject(&window), m_requests(requests), m_window(window), m_when(when)
{
    connect(&m_requests, &Model::WindowRequests::isShowingHelpChanged, this, &HelpPresenter::update);
    update();
}

void HelpPresenter::update()
{
    // Read only when the help flag changes, so an open dialog stays on its window when a review
    // opens or closes meanwhile.
    const bool ours = m_requests.reviewOpen() == (m_when == PresentsWhen::reviewOpen);
    if (!m_requests.isShowingHelp()) {
        if (m_dialog)
            m_dialog->close();
        return;
    }
    if (m_dialog || !ours)
        return;
    m_dialog = new HelpDialog(&m_window);
    m_dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_dialog, &QDialog::finished, this, [this] {
        // The dialog is deleted later; a new request may already come before that.
        m_dialog = nullptr;
        // Brings update() back in; with m_dialog already null it finds nothing left to close.
        m_requests.setIsShowingHelp(false);
    });
    m_dialog->open();
}

} // namespace Views
