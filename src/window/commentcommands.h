#pragma once

// The commands on comments, shared by the comment list's context menu and the menu bar's Edit
// menu so both offer the same titles and enablement. Row commands act on one comment: the
// right-clicked row, or for the menu bar the selected comment while it is shown. Selection
// commands act on the shown comments.

#include "review/reviewcomment.h"

#include <QObject>
#include <QUuid>

#include <functional>
#include <optional>

class QAction;
class QMenu;

namespace Model {
class CommentEditing;
}

namespace Window {

/// The selected comment while it is one of the shown rows: a selection hidden by the search or
/// the round filter counts as none, so no key or command acts on a comment out of sight.
[[nodiscard]] std::optional<ReviewComment> shownSelectedComment(const Model::CommentEditing &editing);

class CommentCommands final : public QObject
{
    Q_OBJECT

public:
    explicit CommentCommands(Model::CommentEditing &editing, QObject *parent = nullptr);

    // The menu bar's actions; titles and enablement follow the comments.
    [[nodiscard]] QAction *editAction() const { return m_edit; }
    [[nodiscard]] QAction *doneAction() const { return m_done; }
    [[nodiscard]] QAction *deleteAction() const { return m_delete; }
    [[nodiscard]] QAction *checkAllAction() const { return m_checkAll; }
    [[nodiscard]] QAction *uncheckAllAction() const { return m_uncheckAll; }
    [[nodiscard]] QAction *deleteShownAction() const { return m_deleteShown; }
    /// Row commands, a separator, then the selection commands, as the Edit menu lists them.
    void addMenuBarActions(QMenu *menu) const;

    /// Fills a context menu for the row of the comment: its row commands, a separator, then the
    /// selection commands. The menu's actions belong to the menu.
    void fillContextMenu(QMenu *menu, const QUuid &commentID);

private:
    using Target = std::function<std::optional<ReviewComment>()>;
    void addRowCommands(QMenu *menu, const Target &target);
    void addSelectionCommands(QMenu *menu);
    void updateMenuBarActions();
    [[nodiscard]] std::optional<ReviewComment> commentWithID(const QUuid &id) const;

    Model::CommentEditing &m_editing;
    QAction *m_edit;
    QAction *m_done;
    QAction *m_delete;
    QAction *m_checkAll;
    QAction *m_uncheckAll;
    QAction *m_deleteShown;
};

} // namespace Window
