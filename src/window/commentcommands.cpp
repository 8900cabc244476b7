/*
 * Offers the comment commands as long-lived menu bar actions and as short-lived context menu
 * entries, and forwards them to the editing model. The menu bar's row actions look up the
 * selected, shown comment when they run; a context menu's row entries look up a fixed ID instead.
 * Signals from the model lead to updateMenuBarActions(), which refreshes titles and enablement.
 * The context menu's selection entries copy that state and trigger the menu bar's actions, so the
 * work behind them is written once.
 */
#include "window/commentcommands.h"

#include "model/commentediting.h"

#include <QAction>
#include <QMenu>

namespace Window {

namespace {

// With no target the title falls back to "Mark as Done", which the callers show disabled.
QString doneTitle(const std::optional<ReviewComment> &target)
{
    return target && target->completed ? CommentCommands::tr("Mark as Not Done") : CommentCommands::tr("Mark as Done");
}

QString deleteShownTitle(const Model::CommentEditing &editing)
{
    return editing.isFiltering() ? CommentCommands::tr("Delete Shown Comments…") : CommentCommands::tr("Delete All Comments…");
}

} // namespace

// Looks for the selected ID among the visible comments and returns a copy, so the result stays
// usable after the model's list changes.
std::optional<ReviewComment> shownSelectedComment(const Model::CommentEditing &editing)
{
    const std::optional<QUuid> &id = editing.selectedCommentID();
    if (!id)
        return std::nullopt;
    for (const ReviewComment &comment : editing.visibleComments()) {
        if (comment.id == *id)
            return comment;
    }
    return std::nullopt;
}

CommentCommands::CommentCommands(Model::CommentEditing &editing, QObject *parent)
    : QObject(parent)
    , m_editing(editing)
    , m_edit(new QAction(tr("Edit Comment…"), this))
    , m_done(new QAction(this))
    , m_delete(new QAction(tr("Delete Comment"), this))
    , m_checkAll(new QAction(tr("Check All"), this))
    , m_uncheckAll(new QAction(tr("Uncheck All"), this))
    , m_deleteShown(new QAction(this))
{
    m_checkAll->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_A));
    m_uncheckAll->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_A));
    // Window context makes a key sequence work while the window holding the action is active. Only
    // the two check actions get a sequence here.
    for (QAction *action : {m_edit, m_done, m_delete, m_checkAll, m_uncheckAll, m_deleteShown})
        action->setShortcutContext(Qt::WindowShortcut);

    // Looked up at the moment of the trigger and not remembered from the last update, so a command
    // acts on the current selection or does nothing.
    const auto selected = [this] { return shownSelectedComment(m_editing); };
    connect(m_edit, &QAction::triggered, this, [this, selected] {
        if (const auto target = selected())
            m_editing.editComment(*target);
    });
    connect(m_done, &QAction::triggered, this, [this, selected] {
        if (const auto target = selected())
            m_editing.toggleCompleted(*target);
    });
    connect(m_delete, &QAction::triggered, this, [this, selected] {
        if (const auto target = selected())
            m_editing.deleteComment(*target);
    });
    connect(m_checkAll, &QAction::triggered, this, [this] { m_editing.includeInExport(m_editing.visibleComments()); });
    connect(m_uncheckAll, &QAction::triggered, this, [this] { m_editing.excludeFromExport(m_editing.visibleComments()); });
    connect(m_deleteShown, &QAction::triggered, this, [this] { m_editing.requestDeleteShownComments(); });

    // The braced list needs its signals to share one member pointer type.
    for (auto changed : {&Model::CommentEditing::selectedCommentChanged, &Model::CommentEditing::visibleCommentsChanged,
                         &Model::CommentEditing::anyVisibleExcludedChanged, &Model::CommentEditing::anyVisibleIncludedChanged,
                         &Model::CommentEditing::isFilteringChanged})
        connect(&m_editing, changed, this, &CommentCommands::updateMenuBarActions);
    connect(&m_editing, &Model::CommentEditing::openSetChanged, this, &CommentCommands::updateMenuBarActions);
    // The done and delete-shown actions were created without a title; this first call gives them
    // one.
    updateMenuBarActions();
}

// The menu only displays these actions. They stay children of this object, which therefore has to
// outlive their use in the menu.
void CommentCommands::addMenuBarActions(QMenu *menu) const
{
    menu->addActions({m_edit, m_done, m_delete});
    menu->addSeparator();
    menu->addActions({m_checkAll, m_uncheckAll});
    menu->addSeparator();
    menu->addAction(m_deleteShown);
}

// Works everything out from the model's present state and not from what changed, so it can answer
// any of the connected signals in any order.
void CommentCommands::updateMenuBarActions()
{
    const std::optional<ReviewComment> target = shownSelectedComment(m_editing);
    m_edit->setEnabled(target.has_value());
    m_done->setText(doneTitle(target));
    m_done->setEnabled(target.has_value());
    m_delete->setEnabled(target.has_value());
    // "Check All" has work to do while a shown comment is excluded, "Uncheck All" while one is
    // included; with a mixture both are enabled.
    m_checkAll->setEnabled(m_editing.anyVisibleExcluded());
    m_uncheckAll->setEnabled(m_editing.anyVisibleIncluded());
    m_deleteShown->setText(deleteShownTitle(m_editing));
    m_deleteShown->setEnabled(!m_editing.visibleComments().isEmpty());
}

// Searches the whole open set, not just the visible comments, so a row that a filter hides while
// its menu is open is still found. No open set counts as not found.
std::optional<ReviewComment> CommentCommands::commentWithID(const QUuid &id) const
{
    const CommentSource *set = m_editing.openSet();
    if (!set)
        return std::nullopt;
    for (const ReviewComment &comment : set->comments) {
        if (comment.id == id)
            return comment;
    }
    return std::nullopt;
}

void CommentCommands::fillContextMenu(QMenu *menu, const QUuid &commentID)
{
    // The target is looked up again when a command runs: the comment may be gone by then.
    addRowCommands(menu, [this, commentID] { return commentWithID(commentID); });
    menu->addSeparator();
    addSelectionCommands(menu);
}

// Calls target once now for the title and enablement, and again in each command when it runs. The
// entries hold their own copies of target, so the caller's may go away.
void CommentCommands::addRowCommands(QMenu *menu, const Target &target)
{
    const std::optional<ReviewComment> now = target();
    QAction *edit = menu->addAction(tr("Edit Comment…"), this, [this, target] {
        if (const auto comment = target())
            m_editing.editComment(*comment);
    });
    QAction *done = menu->addAction(doneTitle(now), this, [this, target] {
        if (const auto comment = target())
            m_editing.toggleCompleted(*comment);
    });
    QAction *remove = menu->addAction(tr("Delete Comment"), this, [this, target] {
        if (const auto comment = target())
            m_editing.deleteComment(*comment);
    });
    for (QAction *action : {edit, done, remove})
        action->setEnabled(now.has_value());
}

void CommentCommands::addSelectionCommands(QMenu *menu)
{
    // Copies without the shortcuts, which live on the menu bar's actions alone (one action per
    // key sequence); each copy runs the menu bar's action.
    QAction *checkAll = menu->addAction(m_checkAll->text(), m_checkAll, &QAction::trigger);
    checkAll->setEnabled(m_checkAll->isEnabled());
    QAction *uncheckAll = menu->addAction(m_uncheckAll->text(), m_uncheckAll, &QAction::trigger);
    uncheckAll->setEnabled(m_uncheckAll->isEnabled());
    menu->addSeparator();
    QAction *deleteShown = menu->addAction(m_deleteShown->text(), m_deleteShown, &QAction::trigger);
    deleteShown->setEnabled(m_deleteShown->isEnabled());
}

} // namespace Window
