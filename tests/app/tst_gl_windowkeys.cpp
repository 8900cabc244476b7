#include "app/aboutdialog.h"
#include "app/settingswindow.h"
#include "endtoend.h"
#include "model/commentediting.h"
#include "model/exportsettings.h"
#include "model/webreviewsession.h"
#include "modeltesting.h"
#include "views/helpdialog.h"
#include "views/textfields.h"
#include "windowtesting.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace EndToEnd;

namespace {

/// The key as xdotool names it on a US map: "ctrl+shift+n", "ctrl+comma", "F1".
QString xdotoolName(const QKeySequence &keys)
{
    const QKeyCombination combination = keys[0];
    QString name;
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    if (modifiers & Qt::ControlModifier)
        name += u"ctrl+"_qs;
    if (modifiers & Qt::AltModifier)
        name += u"alt+"_qs;
    if (modifiers & Qt::ShiftModifier)
        name += u"shift+"_qs;
    const Qt::Key key = combination.key();
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return name + QChar(key).toLower();
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return name + u"F%1"_qs.arg(key - Qt::Key_F1 + 1);
    switch (key) {
    case Qt::Key_Comma:
        return name + u"comma"_qs;
    case Qt::Key_Escape:
        return name + u"Escape"_qs;
    case Qt::Key_Return:
        return name + u"Return"_qs;
    case Qt::Key_Space:
        return name + u"space"_qs;
    case Qt::Key_Delete:
        return name + u"Delete"_qs;
    default:
        return {};
    }
}

/// Types the keys on the X server's keyboard, to whichever window has the X focus.
bool typeOnX(const QKeySequence &keys)
{
    const QString name = xdotoolName(keys);
    return !name.isEmpty() && QProcess::execute(u"xdotool"_qs, {u"key"_qs, u"--clearmodifiers"_qs, name}) == 0;
}

/// The window's id on the X server, as xprop names it.
QString xWindowId(const QWidget *window)
{
    return u"0x"_qs + QString::number(window->winId(), 16);
}

/// Whether the X server holds an icon for the window (_NET_WM_ICON, what docks and switchers show).
bool hasXIcon(const QWidget *window)
{
    QProcess xprop;
    xprop.start(u"xprop"_qs, {u"-id"_qs, xWindowId(window), u"_NET_WM_ICON"_qs});
    if (!xprop.waitForFinished(10'000))
        return false;
    const QString output = QString::fromLocal8Bit(xprop.readAllStandardOutput());
    return output.startsWith(u"_NET_WM_ICON(CARDINAL) = "_qs);
}

/// The Document window's visible, enabled text fields and spin boxes (a combo box's own field
/// counts as the combo box).
QList<QWidget *> textInputs(QWidget *window)
{
    QList<QWidget *> inputs;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (!widget->isVisible() || !widget->isEnabled() || widget->focusPolicy() == Qt::NoFocus)
            continue;
        auto *line = qobject_cast<QLineEdit *>(widget);
        if (line && !line->isReadOnly() && !qobject_cast<QAbstractSpinBox *>(line->parentWidget())
            && !qobject_cast<QComboBox *>(line->parentWidget()))
            inputs.append(widget);
        else if (qobject_cast<QAbstractSpinBox *>(widget))
            inputs.append(widget);
    }
    return inputs;
}

QString describe(const QWidget *widget)
{
    return QString::fromLatin1(widget->metaObject()->className()) + u' ' + widget->objectName() + u' '
           + widget->accessibleName();
}

/// Gives the widget the keyboard focus in its active window and waits for it.
bool focusOn(QWidget *widget)
{
    widget->setFocus(Qt::TabFocusReason);
    return waitFor([widget] { return widget->hasFocus() || widget->isAncestorOf(QApplication::focusWidget()); });
}

/// Opens the review and waits for the Document window in front.
bool openReview(Application &running)
{
    return running.start() && running.dropOnWelcome({WindowTesting::csvFixture()});
}

} // namespace

// Keys on the real windows, from the X server's keyboard as a user types them: the menus' keys
// reach the menus from text fields, and every window the application shows answers the
// window keys and carries the application's icon.
class WindowKeysTest : public QObject
{
    Q_OBJECT

private slots:
    void menuKeysReachTheMenuFromTextInputs_data();
    void menuKeysReachTheMenuFromTextInputs();
    void exportKeyFromEveryFieldOfEveryPane();
    void windowKeysCloseOrQuitFromEveryWindow_data();
    void windowKeysCloseOrQuitFromEveryWindow();
    void closingTheLastWindowQuits_data();
    void closingTheLastWindowQuits();
    void spaceAfterClickingAddCommentOpensNothing();
    void welcomeWindowOffersTheCommentCommands();
    void returnOnADestructiveQuestionKeepsEverything_data();
    void returnOnADestructiveQuestionKeepsEverything();
};

void WindowKeysTest::menuKeysReachTheMenuFromTextInputs_data()
{
    QTest::addColumn<QString>("input");
    QTest::newRow("line edit") << u"line edit"_qs;
    QTest::newRow("spin box") << u"spin box"_qs;
    QTest::newRow("combo box") << u"combo box"_qs;
}

void WindowKeysTest::menuKeysReachTheMenuFromTextInputs()
{
    QFETCH(QString, input);
    Application running;
    QVERIFY(openReview(running));
    QWidget *document = running.documentWindow();

    // The three kinds of input, in the real window under its real menu bar.
    auto *holder = new QWidget(document);
    auto *column = new QVBoxLayout(holder);
    auto *line = new StandardTextField;
    line->setText(u"A link"_qs);
    auto *spin = new QSpinBox;
    spin->setValue(5);
    auto *combo = new ComboBoxField;
    combo->setOptions({u"Day One"_qs, u"Day Two"_qs});
    combo->showValue(u"Day One"_qs);
    column->addWidget(line);
    column->addWidget(spin);
    column->addWidget(combo);
    holder->setGeometry(40, 120, 240, 120);
    holder->show();
    holder->raise();
    QWidget *target = input == u"line edit" ? static_cast<QWidget *>(line)
                      : input == u"spin box" ? static_cast<QWidget *>(spin)
                                             : static_cast<QWidget *>(combo);

    // Each action only counts its key: what it would do is not the question here.
    MenuCommands &commands = running.app().commands();
    // The keys that edit text stay with the field.
    const QList<QAction *> keptByTheField{commands.undo, commands.redo, commands.deleteSelection};
    int checked = 0;
    for (QAction *action : commands.actions()) {
        if (action->shortcut().isEmpty() || keptByTheField.contains(action))
            continue;
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        QVERIFY(focusOn(target));
        QVERIFY(waitFor([document] { return QApplication::activeWindow() == document; }));
        action->setEnabled(true);
        QSignalSpy triggered(action, &QAction::triggered);
        QVERIFY2(typeOnX(action->shortcut()), qPrintable(action->shortcut().toString()));
        // A key typed through the X server can be lost before it reaches any window (the first
        // of a fresh session most often, or on a loaded machine), and on a loaded server the
        // window can lose the focus it was given; a key that the field takes is taken again, so
        // giving the field its window and focus back and typing the key once more hides no fault.
        int typed = 1;
        while (typed < 3 && !waitFor([&triggered] { return !triggered.isEmpty(); }, 3000)) {
            qWarning("%s was typed again", qPrintable(action->shortcut().toString()));
            document->activateWindow();
            QVERIFY(waitFor([document] { return QApplication::activeWindow() == document; }));
            QVERIFY(focusOn(target));
            QVERIFY2(typeOnX(action->shortcut()), qPrintable(action->shortcut().toString()));
            ++typed;
        }
        const QWidget *focus = QApplication::focusWidget();
        const QString what = u"%1 (%2) from the %3, typed %4 times; focus on %5 in %6"_qs.arg(
            action->objectName(), action->shortcut().toString(), input, QString::number(typed),
            focus ? QString::fromLatin1(focus->metaObject()->className()) : u"nothing"_qs,
            QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle() : u"no window"_qs);
        QVERIFY2(waitFor([&triggered] { return !triggered.isEmpty(); }, 5000), qPrintable(what));
        // One run per key that arrived: a late first key may still come after the second.
        QVERIFY2(triggered.size() <= typed, qPrintable(what));
        ++checked;
    }
    QVERIFY(checked >= 20);
    // The field still has its own keys: typing and Ctrl+A.
    QVERIFY(focusOn(line));
    line->clear();
    QVERIFY(typeOnX(QKeySequence(Qt::Key_A)));
    QVERIFY(waitFor([line] { return line->text() == u"a"; }));
}

void WindowKeysTest::exportKeyFromEveryFieldOfEveryPane()
{
    Application running;
    QVERIFY(openReview(running));
    QWidget *document = running.documentWindow();
    // The web review page needs its link before it can be saved.
    running.model().webReview().setWebReviewDownloadLink(u"https://example.org/review/clip.mp4"_qs);

    QStringList reached;
    for (const Model::ExportTab tab : Model::allExportTabs()) {
        running.model().exports().setSelectedTab(tab);
        QTest::qWait(0);
        const QList<QWidget *> inputs = textInputs(document);
        for (QWidget *input : inputs) {
            if (!input->isVisible())
                continue;
            QVERIFY(focusOn(input));
            QVERIFY(typeOnX(QKeySequence(Qt::CTRL | Qt::Key_E)));
            QFileDialog *dialog = fileDialog();
            QVERIFY2(dialog && dialog->objectName() == u"saveDialog",
                     qPrintable(u"Ctrl+E from %1 on tab %2"_qs.arg(describe(input)).arg(int(tab))));
            dialog->reject();
            QVERIFY(waitFor([&running] { return !running.model().exports().isExporting(); }));
            QVERIFY(focusReturnsTo(document));
            reached << describe(input);
        }
    }
    // Every tab has a field of its own or shares the window's: the search field at least.
    QVERIFY2(reached.size() >= 7, qPrintable(reached.join(u", "_qs)));
}

void WindowKeysTest::windowKeysCloseOrQuitFromEveryWindow_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<bool>("quits");
    for (const QString &window : {u"Settings"_qs, u"About"_qs, u"Help"_qs}) {
        const QByteArray name = window.toLatin1();
        QTest::newRow(QByteArray(name + " Ctrl+W").constData()) << window << QKeySequence(Qt::CTRL | Qt::Key_W) << false;
        QTest::newRow(QByteArray(name + " Escape").constData()) << window << QKeySequence(Qt::Key_Escape) << false;
        QTest::newRow(QByteArray(name + " Ctrl+Q").constData()) << window << QKeySequence(Qt::CTRL | Qt::Key_Q) << true;
    }
}

void WindowKeysTest::windowKeysCloseOrQuitFromEveryWindow()
{
    QFETCH(QString, window);
    QFETCH(QKeySequence, keys);
    QFETCH(bool, quits);
    Application running;
    QVERIFY(running.start());
    QWidget *welcome = running.welcomeWindow();
    QVERIFY(hasXIcon(welcome));

    MenuCommands &commands = running.app().commands();
    QAction *opener = window == u"Settings" ? commands.settings : window == u"About" ? commands.about : commands.help;
    opener->trigger();
    QWidget *shown = nullptr;
    QVERIFY(waitFor([&] {
        shown = QApplication::activeWindow();
        return shown && shown != welcome && shown->isVisible();
    }));
    if (window == u"Settings")
        QVERIFY(qobject_cast<SettingsWindow *>(shown));
    else if (window == u"About")
        QVERIFY(qobject_cast<App::AboutDialog *>(shown));
    else
        QVERIFY(qobject_cast<Views::HelpDialog *>(shown));
    QVERIFY(hasXIcon(shown));
    grabWindows(window);

    QVERIFY(typeOnX(keys));
    if (quits) {
        QVERIFY(waitFor([&running] { return running.quits() == 1; }));
    } else {
        QVERIFY(waitFor([shown = QPointer(shown)] { return !shown || !shown->isVisible(); }));
        QCOMPARE(running.quits(), 0);
        QVERIFY(welcome->isVisible());
    }
}

void WindowKeysTest::closingTheLastWindowQuits_data()
{
    QTest::addColumn<bool>("unsaved");
    QTest::newRow("nothing to save") << false;
    QTest::newRow("unsaved comments") << true;
}

void WindowKeysTest::closingTheLastWindowQuits()
{
    QFETCH(bool, unsaved);
    Application running;
    QVERIFY(running.start());
    QWidget *document = nullptr;
    if (unsaved) {
        QVERIFY(running.dropOnWelcome({WindowTesting::csvFixture()}));
        document = running.documentWindow();
        WindowTesting::editReview(running.model());
    }
    QWidget *main = unsaved ? document : running.welcomeWindow();
    running.app().commands().settings->trigger();
    SettingsWindow *settings = nullptr;
    QVERIFY(waitFor([&] {
        settings = running.app().settingsWindow();
        return settings && QApplication::activeWindow() == settings;
    }));

    // The main window goes out of sight (a review's window minimised to nowhere: hidden), so
    // Settings is the last window on screen; closing it with its key ends the application.
    if (unsaved) {
        document->hide();
    } else {
        QVERIFY(focusReturnsTo(main));
        QVERIFY(typeOnX(QKeySequence(Qt::CTRL | Qt::Key_W)));
        QVERIFY(waitFor([&running] { return !running.welcomeWindow(); }));
        settings->activateWindow();
        QVERIFY(waitFor([settings] { return QApplication::activeWindow() == settings; }));
    }
    QTest::qWait(50);
    QCOMPARE(running.quits(), 0);
    QVERIFY(typeOnX(QKeySequence(Qt::CTRL | Qt::Key_W)));
    if (!unsaved) {
        QVERIFY(waitFor([&running] { return running.quits() == 1; }));
        return;
    }
    // With unsaved comments the quit asks first, on the review's window brought back.
    QMessageBox *question = nullptr;
    QVERIFY(waitFor([&question] { return (question = WindowTesting::saveQuestion()) != nullptr; }));
    QVERIFY(document->isVisible());
    QCOMPARE(running.quits(), 0);
    QVERIFY(WindowTesting::answer(question, u"Don't Save"_qs));
    QVERIFY(waitFor([&running] { return running.quits() == 1; }));
}

void WindowKeysTest::spaceAfterClickingAddCommentOpensNothing()
{
    Application running;
    QVERIFY(openReview(running));
    QWidget *document = running.documentWindow();
    QVERIFY(!running.model().playerController());
    auto *button = document->findChild<QToolButton *>(u"addcommentButton"_qs);
    QVERIFY(button);
    // Space on the window as it first comes up: no video, nothing to do.
    QVERIFY(typeOnX(QKeySequence(Qt::Key_Space)));
    QTest::qWait(200);
    QVERIFY(!running.model().editing().commentDraft());

    // A click opens the editor; closing it and pressing Space opens nothing again.
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(waitFor([&running] { return running.model().editing().commentDraft().has_value(); }));
    QVERIFY(!button->hasFocus());
    QVERIFY(waitFor([document] { return QApplication::activeWindow() && QApplication::activeWindow() != document; }));
    QVERIFY(typeOnX(QKeySequence(Qt::Key_Escape)));
    QVERIFY(waitFor([&running] { return !running.model().editing().commentDraft(); }));
    QVERIFY(focusReturnsTo(document));
    QVERIFY(typeOnX(QKeySequence(Qt::Key_Space)));
    QTest::qWait(200);
    QVERIFY(!running.model().editing().commentDraft());
}

void WindowKeysTest::welcomeWindowOffersTheCommentCommands()
{
    Application running;
    QVERIFY(openReview(running));
    QWidget *document = running.documentWindow();
    QVERIFY(hasXIcon(document));
    ConverterModel &model = running.model();
    model.editing().excludeFromExport(model.editing().visibleComments());

    // Ctrl+Shift+1: the Welcome window in front while the review stays open.
    QVERIFY(typeOnX(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_1)));
    QWidget *welcome = nullptr;
    QVERIFY(waitFor([&] {
        welcome = running.welcomeWindow();
        return welcome && QApplication::activeWindow() == welcome;
    }));
    grabWindows(u"welcome-with-review"_qs);

    // The same menus, item for item and state for state.
    const auto items = [](QWidget *window) {
        QStringList shown;
        for (QAction *menu : window->findChild<QMenuBar *>()->actions())
            for (QAction *item : menu->menu()->actions())
                shown << u"%1/%2/%3/%4"_qs.arg(menu->text(), item->text(), item->isEnabled() ? u"on"_qs : u"off"_qs,
                                               item->isVisible() ? u"shown"_qs : u"hidden"_qs);
        return shown;
    };
    QCOMPARE(items(welcome), items(document));
    QVERIFY(items(welcome).contains(u"&Edit/Check All/on/shown"_qs));

    QVERIFY(typeOnX(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_A)));
    QVERIFY(waitFor([&model] { return !model.editing().anyVisibleExcluded(); }));
}

void WindowKeysTest::returnOnADestructiveQuestionKeepsEverything_data()
{
    QTest::addColumn<QString>("question");
    QTest::newRow("delete all comments") << u"bulkDeleteQuestion"_qs;
    QTest::newRow("replace the video") << u"mediaReplacementQuestion"_qs;
}

void WindowKeysTest::returnOnADestructiveQuestionKeepsEverything()
{
    QFETCH(QString, question);
    Application running;
    QVERIFY(openReview(running));
    ConverterModel &model = running.model();
    const QList<ReviewComment> comments = model.editing().visibleComments();
    QVERIFY(comments.size() > 1);
    const auto media = model.media();

    if (question == u"bulkDeleteQuestion")
        model.editing().requestDeleteShownComments();
    else
        ModelTesting::setPendingMediaReplacement(model, running.path(u"movies/other.mp4"_qs));
    QMessageBox *box = messageBox(question);
    QVERIFY(box);
    QCOMPARE(box->defaultButton()->text(), u"Cancel"_qs);
    grabWindows(question);
    QVERIFY(typeOnX(QKeySequence(Qt::Key_Return)));
    QVERIFY(waitFor([box = QPointer(box)] { return !box || !box->isVisible(); }));
    QCOMPARE(model.editing().visibleComments(), comments);
    QVERIFY(!model.pendingMediaReplacement());
    QVERIFY(!model.editing().isConfirmingBulkDelete());
    QCOMPARE(model.media().has_value(), media.has_value());
}

VELLUMAR_WINDOW_TEST_MAIN(WindowKeysTest)
#include "tst_gl_windowkeys.moc"
