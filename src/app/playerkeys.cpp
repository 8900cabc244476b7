/*
 * Turns key presses and left clicks seen by one application-wide event filter into player and
 * comment commands. The filter acts only when the event is delivered to a window object. A key
 * press in a main window goes on to the key handler, and returning true there ends its delivery,
 * so the focused control never sees it. Mouse presses are looked at in every window and always
 * passed on. Both paths ask the same helper whether text is being edited: keys then stay with the
 * editor, while a click outside it takes its focus away.
 */
#include "app/playerkeys.h"

#include "media/videoplayercontroller.h"
#include "model/commentediting.h"
#include "model/convertermodel.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWindow>

namespace {

/// The widget whose text is being edited, when the focus is on one; typing goes to it.
QWidget *textEditor()
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return nullptr;
    // A read-only field takes no typing, so it counts as no editor and the player keys keep
    // working while it has the focus.
    if (auto *line = qobject_cast<QLineEdit *>(focus))
        return line->isReadOnly() ? nullptr : focus;
    if (auto *text = qobject_cast<QTextEdit *>(focus))
        return text->isReadOnly() ? nullptr : focus;
    if (auto *plain = qobject_cast<QPlainTextEdit *>(focus))
        return plain->isReadOnly() ? nullptr : focus;
    // The line edit inside a spin box or an editable combo box hands its focus to the outer
    // control, so the focus widget is that control and the line edit check above misses it.
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(focus))
        return spin->isReadOnly() ? nullptr : focus;
    if (auto *combo = qobject_cast<QComboBox *>(focus))
        return combo->isEditable() ? focus : nullptr;
    return nullptr;
}

} // namespace

PlayerKeys::PlayerKeys(ConverterModel &model, std::function<bool(const QWindow *)> isMainWindow, QObject *parent)
    : QObject(parent), m_model(model), m_isMainWindow(std::move(isMainWindow))
{
    qApp->installEventFilter(this);
}

PlayerKeys::~PlayerKeys()
{
    qApp->removeEventFilter(this);
}

bool PlayerKeys::eventFilter(QObject *watched, QEvent *event)
{
    // The same event passes again on its way to the focused widget: only the window's pass counts.
    if (!watched->isWindowType())
        return false;
    const auto *window = static_cast<QWindow *>(watched);
    switch (event->type()) {
    case QEvent::KeyPress:
        return m_isMainWindow(window) && handleKey(static_cast<QKeyEvent &>(*event));
    case QEvent::MouseButtonPress:
        handleMousePress(*window, static_cast<QMouseEvent &>(*event));
        return false;
    default:
        return false;
    }
}

bool PlayerKeys::handleKey(const QKeyEvent &event)
{
    // Shift still counts as the plain key; the other modifiers make it someone else's shortcut.
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (textEditor())
        return false;

    VideoPlayerController *player = m_model.playerController();
    // Letters are matched by the typed character in lower case, so Shift+J gives "J", then "j",
    // and still shuttles.
    const QString text = event.text().toLower();
    // Without a player these keys fall through unhandled, but C below still works.
    if (player) {
        if (event.key() == Qt::Key_Space) {
            player->togglePlayback();
            return true;
        }
        if (event.key() == Qt::Key_Left || event.key() == Qt::Key_Right) {
            player->step(event.key() == Qt::Key_Left ? -1 : 1);
            return true;
        }
        if (text == u"j") {
            player->shuttleReverse();
            return true;
        }
        if (text == u"k") {
            player->pause();
            return true;
        }
        if (text == u"l") {
            player->shuttleForward();
            return true;
        }
    }
    // With a draft already begun, or nothing that can be saved, C is not taken and goes on to the
    // focused control.
    if (text == u"c" && m_model.canSave() && !m_model.editing().commentDraft()) {
        m_model.editing().beginNewComment();
        return true;
    }
    return false;
}

void PlayerKeys::handleMousePress(const QWindow &window, const QMouseEvent &event)
{
    if (event.button() != Qt::LeftButton)
        return;
    QWidget *editor = textEditor();
    // The press must be in the editor's own top-level window, since its position is meaningless in
    // another's coordinates.
    if (!editor || editor->window()->windowHandle() != &window)
        return;
    // Window coordinates are the top-level widget's own.
    const QPoint inEditor = editor->mapFrom(editor->window(), event.position().toPoint());
    if (!editor->rect().contains(inEditor))
        editor->clearFocus();
}
