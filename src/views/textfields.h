#pragma once

// The single-line inputs the windows embed wherever a setting or a draft field takes free text.
// Each shows a model value through `showValue` (written only when it differs, so caret and
// selection survive an equal update) and hands user edits back through `edited` alone; a
// change made by the model never comes back as an edit.

#include <QComboBox>
#include <QLineEdit>
#include <QStringList>

class QKeyEvent;

namespace Views {

/// Whether a text input keeps the key from the menus' shortcuts: typing and every plain or
/// shifted key, and select all, copy, cut, paste, undo, redo and the word moves. Other keys
/// with Ctrl or Alt go to a menu shortcut first; the field still has them when none takes them.
[[nodiscard]] bool keepsKeyFromMenus(const QKeyEvent &key);

/// Installed on the application: every line edit, spin box and combo box gives the keys it
/// does not keep to the menus' shortcuts before it acts on them itself (a line edit otherwise
/// takes Ctrl+E as "end of line" and Export never runs while it has the focus).
class MenuKeysFirst final : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace Views

/// A line edit that selects its whole text once the focus has arrived, and that leaves Undo
/// and Redo to the window while it has nothing of its own to undo or redo.
class SelectAllLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit SelectAllLineEdit(QWidget *parent = nullptr);

    /// Shows the bound value when it differs from the field's text.
    void showValue(const QString &value);

signals:
    /// The user changed the text: the whole text, on every keystroke.
    void edited(const QString &text);

protected:
    bool event(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

/// A bordered text field bound to one text.
class StandardTextField : public SelectAllLineEdit
{
    Q_OBJECT

public:
    explicit StandardTextField(QWidget *parent = nullptr);
};

/// The comment list's search box: a search symbol, a clear button, Escape to clear and then to
/// leave, Down and Return to move into the list, and a focus trigger the menu raises.
class SearchField : public SelectAllLineEdit
{
    Q_OBJECT

public:
    explicit SearchField(QWidget *parent = nullptr);

    /// While true, the field takes the focus on the next turn of the event loop, each time the
    /// trigger is set and each time the field is shown, and then reports `focused`.
    void setFocusTrigger(bool raised);
    [[nodiscard]] bool focusTrigger() const { return m_focusTrigger; }

signals:
    /// A focus pass of the trigger has run; the owner lowers its trigger here.
    void focused();
    /// Down arrow or Return.
    void navigateDown();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void scheduleFocusPass();

    bool m_focusTrigger = false;
};

/// An editable combo box with inline completion from its suggestions.
class ComboBoxField : public QComboBox
{
    Q_OBJECT

public:
    explicit ComboBoxField(QWidget *parent = nullptr);

    void showValue(const QString &value);
    /// Replaces the suggestions only when the list differs from the one shown; the text stays.
    void setOptions(const QStringList &options);
    [[nodiscard]] const QStringList &options() const { return m_options; }
    void setPlaceholderText(const QString &text);

signals:
    /// A keystroke at once; a chosen suggestion on the next turn of the event loop.
    void edited(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    /// Points the current item at the text's entry, or at none when the text is not an item.
    void matchCurrentItem();

    QStringList m_options;
    /// Inside a key press, an edit is reported once the key is done: the inline completion
    /// comes after the edit, and the completed text is the value.
    bool m_inKeyPress = false;
    bool m_editedInKeyPress = false;
};
