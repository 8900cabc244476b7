/*
 * Drives one end-to-end run through real window events: a fixture is dropped on the Welcome
 * window, a comment is changed from the list's context menu, and Ctrl+Q is then pressed twice. The
 * change must reach the model before the first quit, since the question depends on unsaved
 * changes. The two helpers find the open menu and the action to click in it.
 */
#include "endtoend.h"
#include "model/commentediting.h"
#include "windowtesting.h"
#include "model/commentlistmodel.h"
#include "window/commentlistview.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>

using namespace EndToEnd;

namespace {

// Polls the active popup until it is a visible menu. The wait's result is dropped, so after a
// timeout this returns the last popup seen, or null if that was no menu.
QMenu *visibleMenu()
{
    QMenu *found = nullptr;
    (void)waitFor([&found] {
        found = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        return found && found->isVisible();
    });
    return found;
}

// The match is exact, and null means no action has that text.
QAction *actionNamed(QMenu *menu, const QString &text)
{
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

} // namespace

// Unsaved comments are never lost by quitting: the quit asks, Escape keeps everything, and
// Don't Save ends the application.
class UnsavedWorkTest : public QObject
{
    Q_OBJECT

private slots:
    void quittingAsksAboutAnEdit();
};

void UnsavedWorkTest::quittingAsksAboutAnEdit()
{
    Application running;
    QVERIFY(running.start());
    QVERIFY(running.dropOnWelcome({WindowTesting::csvFixture()}));
    QWidget *document = running.documentWindow();

    // The edit: the first row's context menu marks its comment as done.
    auto *list = document->findChild<Window::CommentListView *>();
    QVERIFY(list);
    const QModelIndex first = list->model()->index(0, 0);
    // Kept by id, not by row, so isDone finds the comment even if the list reorders.
    const QUuid edited = first.data(CommentListModel::idRole).toUuid();
    const QPoint row = list->visualRect(first).center();
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, row, list->viewport()->mapToGlobal(row));
    // sendEvent delivers synchronously, so the menu has to open without blocking for the next line
    // to look for it.
    QCoreApplication::sendEvent(list->viewport(), &rightClick);
    QMenu *menu = visibleMenu();
    QVERIFY(menu);
    QAction *done = actionNamed(menu, u"Mark as Done"_qs);
    QVERIFY(done);
    grabWindows(u"1-context-menu"_qs, {menu});
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(done).center());
    const auto isDone = [&running, edited] {
        for (const ReviewComment &comment : running.model().editing().visibleComments())
            if (comment.id == edited)
                return comment.completed;
        return false;
    };
    QVERIFY(waitFor(isDone));
    QVERIFY(running.model().hasUnsavedChanges());

    // Keeping comes first because the second pass ends the application; it also proves that a
    // cancelled quit can be asked again.
    for (const bool keep : {true, false}) {
        press(Qt::Key_Q, Qt::ControlModifier);
        QMessageBox *question = messageBox(u"saveQuestion"_qs);
        QVERIFY(question);
        // The question is asked on the Document window.
        QCOMPARE(question->parentWidget(), document);
        QVERIFY(waitFor([question] { return QApplication::activeWindow() == question; }));
        grabWindows(keep ? u"2-asked"_qs : u"3-asked-again"_qs);
        if (keep) {
            press(Qt::Key_Escape);
            QVERIFY(waitFor([] { return WindowTesting::saveQuestion() == nullptr; }));
            QCOMPARE(running.quits(), 0);
            QVERIFY(document->isVisible());
            QVERIFY(isDone());
            QVERIFY(running.model().hasUnsavedChanges());
            // The next pass presses Ctrl+Q without naming a window, so the focus must be back here
            // first.
            QVERIFY(focusReturnsTo(document));
        } else {
            QAbstractButton *dontSave = nullptr;
            for (QAbstractButton *button : question->buttons())
                dontSave = button->text() == u"Don't Save"_qs ? button : dontSave;
            QVERIFY(dontSave);
            QTest::mouseClick(dontSave, Qt::LeftButton);
            QVERIFY(waitFor([&running] { return running.quits() == 1; }));
        }
    }
}

VELLUMAR_WINDOW_TEST_MAIN(UnsavedWorkTest)

#include "tst_gl_unsavedwork.moc"
