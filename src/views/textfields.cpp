#include "views/textfields.h"

#include "views/symbols.h"
#include "views/viewstyle.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QCompleter>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace Views {

bool keepsKeyFromMenus(const QKeyEvent &key)
{
    if (!(key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)))
        return true;
    // Named by their standard keys, not their X11 bindings, which add the Emacs line keys
    // (Ctrl+E, Ctrl+K, Ctrl+U) that menus use.
    static constexpr QKeySequence::StandardKey kept[] = {
        QKeySequence::Undo,          QKeySequence::Redo,           QKeySequence::Copy,
        QKeySequence::Cut,           QKeySequence::Paste,          QKeySequence::SelectAll,
        QKeySequence::MoveToNextWord, QKeySequence::MoveToPreviousWord, QKeySequence::SelectNextWord,
        QKeySequence::SelectPreviousWord, QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord,
    };
    return std::any_of(std::begin(kept), std::end(kept), [&key](QKeySequence::StandardKey standard) {
        return key.matches(standard);
    });
}

bool MenuKeysFirst::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    if (!qobject_cast<QLineEdit *>(watched) && !qobject_cast<QAbstractSpinBox *>(watched)
        && !qobject_cast<QComboBox *>(watched))
        return false;
    if (keepsKeyFromMenus(*static_cast<QKeyEvent *>(event)))
        return false;
    // Not claimed: a shortcut that matches runs; otherwise the key comes to the field as usual.
    event->ignore();
    return true;
}

} // namespace Views

SelectAllLineEdit::SelectAllLineEdit(QWidget *parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, &SelectAllLineEdit::edited);
}

void SelectAllLineEdit::showValue(const QString &value)
{
    Views::writeIfDifferent(static_cast<QLineEdit *>(this), value, &QLineEdit::text, &QLineEdit::setText);
}

bool SelectAllLineEdit::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // A line edit claims Undo and Redo even when it has nothing to take back, which would
        // keep the window's comment undo from ever firing while a field has the focus.
        if ((key->matches(QKeySequence::Undo) && !isUndoAvailable())
            || (key->matches(QKeySequence::Redo) && !isRedoAvailable())) {
            event->ignore();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void SelectAllLineEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // On the next turn: the click that brought the focus places the caret after this event.
    QTimer::singleShot(0, this, [edit = QPointer<SelectAllLineEdit>(this)] {
        if (edit)
            edit->selectAll();
    });
}

void SelectAllLineEdit::keyPressEvent(QKeyEvent *event)
{
    // Reached when no window action took the key: nothing to undo here, so the key goes on up.
    if ((event->matches(QKeySequence::Undo) && !isUndoAvailable())
        || (event->matches(QKeySequence::Redo) && !isRedoAvailable())) {
        event->ignore();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

StandardTextField::StandardTextField(QWidget *parent) : SelectAllLineEdit(parent)
{
    setFrame(true);
}

SearchField::SearchField(QWidget *parent) : SelectAllLineEdit(parent)
{
    auto *symbol = new QAction(tr("Search"), this);
    Views::setSymbol(symbol, u"magnifyingglass"_qs);
    addAction(symbol, QLineEdit::LeadingPosition);
    setClearButtonEnabled(true);
    // The buttons inside the field are named by their actions; the clear action is the toolkit's.
    if (auto *clear = findChild<QAction *>(u"_q_qlineeditclearaction"_qs))
        clear->setText(tr("Clear search"));
    setObjectName(u"searchField"_qs);
}

void SearchField::setFocusTrigger(bool raised)
{
    m_focusTrigger = raised;
    if (raised)
        scheduleFocusPass();
}

void SearchField::scheduleFocusPass()
{
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            setFocus(Qt::ShortcutFocusReason);
        emit focused();
    });
}

void SearchField::showEvent(QShowEvent *event)
{
    SelectAllLineEdit::showEvent(event);
    if (m_focusTrigger)
        scheduleFocusPass();
}

void SearchField::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        if (!text().isEmpty()) {
            clear();
            emit edited(QString());
        } else {
            clearFocus();
        }
        event->accept();
        return;
    case Qt::Key_Down:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (event->modifiers() & ~Qt::KeypadModifier)
            break;
        // Consumed even when nobody listens, so Return never reaches a default button.
        emit navigateDown();
        event->accept();
        return;
    default:
        break;
    }
    SelectAllLineEdit::keyPressEvent(event);
}

ComboBoxField::ComboBoxField(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setLineEdit(new SelectAllLineEdit(this));
    setInsertPolicy(QComboBox::NoInsert);
    setDuplicatesEnabled(true);
    completer()->setCompletionMode(QCompleter::InlineCompletion);
    completer()->setCaseSensitivity(Qt::CaseInsensitive);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
        if (m_inKeyPress)
            m_editedInKeyPress = true;
        else
            emit edited(lineEdit()->text());
    });
    connect(this, &QComboBox::activated, this, [this](int index) {
        // On the next turn, as a suggestion chosen from the list arrives.
        QTimer::singleShot(0, this, [this, chosen = itemText(index)] { emit edited(chosen); });
    });
}

void ComboBoxField::keyPressEvent(QKeyEvent *event)
{
    m_inKeyPress = true;
    m_editedInKeyPress = false;
    QComboBox::keyPressEvent(event);
    m_inKeyPress = false;
    if (std::exchange(m_editedInKeyPress, false))
        emit edited(lineEdit()->text());
}

void ComboBoxField::setPlaceholderText(const QString &text)
{
    lineEdit()->setPlaceholderText(text);
}

void ComboBoxField::showValue(const QString &value)
{
    if (lineEdit()->text() == value)
        return;
    const QSignalBlocker blocker(this);
    const QSignalBlocker editBlocker(lineEdit());
    lineEdit()->setText(value);
    matchCurrentItem();
}

void ComboBoxField::setOptions(const QStringList &options)
{
    if (options == m_options)
        return;
    m_options = options;
    const QString text = lineEdit()->text();
    const QSignalBlocker blocker(this);
    const QSignalBlocker editBlocker(lineEdit());
    clear();
    addItems(options);
    // Loading items selects the first one; the bound text is what the field shows.
    lineEdit()->setText(text);
    matchCurrentItem();
}

void ComboBoxField::matchCurrentItem()
{
    const QString text = lineEdit()->text();
    const int index = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index == currentIndex())
        return;
    setCurrentIndex(index);
    // Moving the current item writes its text into the editor; an index of none clears it.
    if (lineEdit()->text() != text)
        lineEdit()->setText(text);
}
