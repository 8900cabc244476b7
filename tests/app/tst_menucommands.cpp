/*
 * Runs the application in-process and checks its menu commands from the outside: which items are
 * enabled, what their keys do, which dialogs come up, and what mail or update request goes out.
 * init() makes a fresh ModelFixture per test; a test that needs the application then calls
 * launch(), and openDocument() when a review has to be loaded. Actions are reached through
 * commands(), and their effects are read from the model, the windows, a captured mailto URL or a
 * FeedServer. launch() has to come first, since commands() and openDocument() dereference m_app.
 */
#include "../common/feedserver.h"
#include "model/commentediting.h"
#include "model/exportsettings.h"
#include "model/windowrequests.h"
#include "modelfixture.h"
#include "modeltesting.h"
#include "windowfixture.h"
#include "notinlibrary.h"
#include "windowtesting.h"
#include "app/aboutdialog.h"
#include "app/feedbackmail.h"
#include "app/settingswindow.h"
#include "app/vellumarapp.h"
#include "views/helpdialog.h"
#include "views/textfields.h"
#include "window/commentlistpane.h"
#include "window/commentlistview.h"

#include <QAction>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

using namespace WindowTesting;

namespace {

/// Takes the desktop's mailto calls; no mail program starts.
class MailCapture final : public QObject
{
    Q_OBJECT

public:
    // Qt keeps one handler per scheme for the whole process and calls it by name, so open() has to
    // stay a slot that takes a QUrl. From here on, QDesktopServices::openUrl() with a mailto URL
    // lands in `opened`.
    MailCapture() { QDesktopServices::setUrlHandler(u"mailto"_qs, this, "open"); }
    // Gives the scheme back, so a later test in the same process starts without this handler.
    ~MailCapture() override { QDesktopServices::unsetUrlHandler(u"mailto"_qs); }
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened.append(url); }
};

// FullyDecoded turns the percent escapes back into characters, so the result can be compared with
// the text that went in. QUrlQuery leaves a plus sign as it is, and an item that is absent gives
// an empty string.
QString decoded(const QUrl &url, const QString &item)
{
    return QUrlQuery(url).queryItemValue(item, QUrl::FullyDecoded);
}

// Hidden dialogs are left out, so one that was rejected but not yet deleted does not count as
// open.
QList<QFileDialog *> openFileDialogs()
{
    QList<QFileDialog *> dialogs;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible())
            dialogs.append(dialog);
    return dialogs;
}

/// The visible window of this type with this object name, if any.
template <typename Window>
Window *findVisible(const QString &name)
{
    // A message box with a parent is still a window of its own, so it is found here too. The null
    // result for "not yet" lets a caller poll this inside QTRY_VERIFY.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<Window *>(widget); window && window->isVisible() && window->objectName() == name)
            return window;
    return nullptr;
}

} // namespace

// The menu bar over the running application: its actions, keys, dialogs and update item.
class MenuCommandsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void bothWindowsCarryTheSameActions();
    void enablementFollowsTheModel_data();
    void enablementFollowsTheModel();
    void numberKeysSelectTheExportTabs();
    void modelKeysBringUpTheDocumentWindowFirst_data();
    void modelKeysBringUpTheDocumentWindowFirst();
    void editMenuCarriesTheCommentCommands();
    void deleteReachesTheListOnlyWhileItHasTheFocus();
    void settingsShowTheUpdateChecker();
    void openDialogFollowsTheFrontWindow();
    void chosenFilesReachTheModelOnceInOrder();
    void undoNamesTheStepAndTakesItBack();
    void feedbackMailCarriesItsTextsIntact_data();
    void feedbackMailCarriesItsTextsIntact();
    void feedbackNeedsARecipient();
    void withoutAMailProgramFeedbackGivesTheAddress();
    void aboutShowsTheVersionAndTheLinkOnlyWhenSet();
    void launchChecksForUpdatesOnlyWhenAutomaticChecksAreOn();
    void updateItemFollowsTheRunningCheck();
    void withoutAFeedTheUpdateItemIsOff();

private:
    // The default is an optional that holds an empty Distribution, not an empty optional. With it
    // the feedback item is hidden and the update item is off, so tests of those two pass their own
    // values.
    void launch(std::optional<VellumarApp::Distribution> distribution = VellumarApp::Distribution{},
                std::function<bool(const QUrl &)> composeMail = {});
    /// Opens the review and waits until the Document window is in front and the switch from
    /// the Welcome window has settled.
    QWidget *openDocument();
    // Valid only after launch(). The reference ends with m_app, so fetch it again after a reset.
    [[nodiscard]] MenuCommands &commands() { return m_app->commands(); }

    // The application is built from the fixture's inputs and seams, so the fixture is declared
    // first and is therefore destroyed last.
    std::unique_ptr<ModelFixture> m_fixture;
    std::unique_ptr<VellumarApp> m_app;
};

// Qt Test calls this before each test function and each data row. The application is not started
// here, because some tests first store a setting or choose a distribution.
void MenuCommandsTest::init()
{
    m_fixture = std::make_unique<ModelFixture>();
}

void MenuCommandsTest::cleanup()
{
    // Dialogs are closed while the application still exists; a test that stopped at a failed check
    // may have left one open.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (qobject_cast<QDialog *>(widget))
            widget->close();
    m_app.reset();
    m_fixture.reset();
    // One pass of the event loop, deferred deletes included, so that nothing queued by this test
    // runs in the next one.
    QTest::qWait(0);
}

// make_unique builds the new application before the assignment destroys the old one. A test that
// launches twice therefore resets m_app in between, or two applications would exist side by side.
void MenuCommandsTest::launch(std::optional<VellumarApp::Distribution> distribution,
                              std::function<bool(const QUrl &)> composeMail)
{
    VellumarApp::Hooks hooks;
    hooks.composeMail = std::move(composeMail);
    hooks.save = &saveReview;
    // Quit becomes a no-op, so triggering it could not end the test process.
    hooks.quit = [] {};
    hooks.distribution = std::move(distribution);
    m_app = std::make_unique<VellumarApp>(m_fixture->inputs(), m_fixture->seams(), std::move(hooks));
    m_app->start();
}

// Returns null if the window does not appear or does not become active within the default time of
// qWaitFor, so callers wrap the call in QVERIFY. The active window matters because shortcuts are
// matched against it. Expects launch() to have run.
QWidget *MenuCommandsTest::openDocument()
{
    openReview(m_app->model());
    if (!QTest::qWaitFor([this] { return m_app->windows().documentWindow() != nullptr; }))
        return nullptr;
    QWidget *window = m_app->windows().documentWindow();
    dismissNotInLibrary(m_app->model());
    if (!QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }))
        return nullptr;
    // The registry closes the Welcome window once more on the turn after the switch.
    QTest::qWait(0);
    return window;
}

// The File menus of the two bars are compared by action pointer. Two separate actions with equal
// texts would fail: both windows have to share the same QAction objects, and with them one enabled
// state and one text.
void MenuCommandsTest::bothWindowsCarryTheSameActions()
{
    launch();
    QMenuBar *welcomeBar = m_app->windows().welcomeWindow()->menuBar();
    QStringList menus;
    for (QAction *menu : welcomeBar->actions())
        menus.append(menu->text());
    QCOMPARE(menus, (QStringList{u"&File"_qs, u"&Edit"_qs, u"&View"_qs, u"&Window"_qs, u"&Help"_qs}));
    // Reads the first menu of the bar, which the check above has shown to be File. Separators are
    // dropped, as they are no commands and need not be shared.
    const auto commandsOf = [](QMenuBar *bar) {
        QList<QAction *> items = bar->actions().first()->menu()->actions();
        items.removeIf([](QAction *action) { return action->isSeparator(); });
        return items;
    };
    const QList<QAction *> fileItems = commandsOf(welcomeBar);
    QCOMPARE(fileItems.last(), commands().quit);
    QCOMPARE(commands().quit->shortcut(), QKeySequence(u"Ctrl+Q"_qs));
    QCOMPARE(commands().settings->shortcut(), QKeySequence(u"Ctrl+,"_qs));
    QCOMPARE(commands().help->shortcut(), QKeySequence(Qt::Key_F1));

    QVERIFY(openDocument());
    QMenuBar *documentBar = m_app->windows().documentWindow()->menuBar();
    QCOMPARE(commandsOf(documentBar), fileItems);
    WindowTest::grabForReview(*m_app->windows().documentWindow(), u"menubar-document"_qs);
    for (QAction *entry : documentBar->actions()) {
        QMenu *menu = entry->menu();
        // popup() returns at once, unlike exec(), so the loop can go on to wait for the menu, take
        // its picture and hide it before the next one opens.
        menu->popup(QPoint(0, 0));
        QTRY_VERIFY(menu->isVisible());
        WindowTest::grabForReview(*menu, u"menu-"_qs + entry->text().remove(u'&'));
        menu->hide();
    }
}

// `opens` is also the expected state of the commands that need a comment set, and `columns` the
// expected state of Choose Columns. That item needs a .csv ending in either case: "REVIEW.CSV"
// turns it on, while "csv" without a dot, "review.txt" and no name leave it off.
void MenuCommandsTest::enablementFollowsTheModel_data()
{
    QTest::addColumn<bool>("opens");
    QTest::addColumn<std::optional<QString>>("fileName");
    QTest::addColumn<bool>("filter");
    QTest::addColumn<bool>("columns");
    QTest::newRow("nothing open") << false << std::optional<QString>() << false << false;
    QTest::newRow("a CSV export") << true << std::optional<QString>(u"review.csv"_qs) << false << true;
    QTest::newRow("named .CSV") << true << std::optional<QString>(u"REVIEW.CSV"_qs) << false << true;
    QTest::newRow("a .txt export") << true << std::optional<QString>(u"review.txt"_qs) << false << false;
    QTest::newRow("named csv without a dot") << true << std::optional<QString>(u"csv"_qs) << false << false;
    QTest::newRow("no file name") << true << std::optional<QString>() << false << false;
    // The search matches no comment, yet the expected states equal those of the plain CSV row: a
    // filter must not turn commands off.
    QTest::newRow("a filter active") << true << std::optional<QString>(u"review.csv"_qs) << true << true;
}

void MenuCommandsTest::enablementFollowsTheModel()
{
    QFETCH(bool, opens);
    QFETCH(std::optional<QString>, fileName);
    QFETCH(bool, filter);
    QFETCH(bool, columns);
    launch();
    ConverterModel &model = m_app->model();
    if (opens)
        QVERIFY(openDocument());
    // Set after the review is open, so that the row's name replaces the one the opening brought
    // along.
    ModelTesting::setFileName(model, fileName);
    if (filter)
        model.editing().setSearch(u"nothing matches this"_qs);

    MenuCommands &menu = commands();
    // QVERIFY2 with the action's text names the item that failed, which a bare comparison inside a
    // loop would not.
    for (QAction *action : {menu.newComment, menu.save, menu.saveAs, menu.exportTab, menu.importReply,
                            menu.findInComments, menu.toggleComments})
        QVERIFY2(action->isEnabled() == opens, qPrintable(action->text()));
    for (QAction *action : menu.exportFormats)
        QCOMPARE(action->isEnabled(), opens);
    // These do not depend on a comment set and stay on in each row, including the one with nothing
    // open.
    for (QAction *action : {menu.open, menu.openVideo, menu.closeWindow, menu.quit, menu.showWelcome, menu.help,
                            menu.about})
        QVERIFY2(action->isEnabled(), qPrintable(action->text()));
    QCOMPARE(menu.chooseColumns->isEnabled(), columns);
    // One action serves both purposes; its text changes with the model, so code must not identify
    // it by its text.
    QCOMPARE(menu.openVideo->text(), opens ? u"Locate Video…"_qs : u"Open Video…"_qs);
    // The key acts on the state the item shows: a disabled item's key does nothing.
    QWidget *front = opens ? static_cast<QWidget *>(m_app->windows().documentWindow()) : m_app->windows().welcomeWindow();
    QTRY_COMPARE(QApplication::activeWindow(), front);
    QTest::keyClick(front, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    // When the item is off there is no change to poll for. This turn gives a wrongly started
    // comment the chance to appear before the check.
    QTest::qWait(0);
    QCOMPARE(model.editing().commentDraft().has_value(), opens);
}

void MenuCommandsTest::numberKeysSelectTheExportTabs()
{
    launch();
    QWidget *window = openDocument();
    QVERIFY(window);
    // The position in this list is the key: index 0 belongs to Ctrl+1 and index 5, the report, to
    // Ctrl+6.
    const QList<Model::ExportTab> tabs{Model::ExportTab::finalCutPro, Model::ExportTab::daVinci, Model::ExportTab::premiere,
                                       Model::ExportTab::avid,        Model::ExportTab::subtitles, Model::ExportTab::report};
    // Starts on the tab no key selects, so the very first key press already has to change
    // something.
    m_app->model().exports().setSelectedTab(Model::ExportTab::webReview);
    // Runs downwards from Ctrl+6 to Ctrl+1 and so ends on Final Cut Pro, the tab the loop below
    // expects to stay selected.
    for (int i = int(tabs.size()) - 1; i >= 0; --i) {
        QTest::keyClick(window, Qt::Key(Qt::Key_1 + i), Qt::ControlModifier);
        QTRY_COMPARE(m_app->model().exports().selectedTab(), tabs[i]);
    }
    // Keys 7 to 9 and 0 select nothing: the web review tab has no key.
    for (Qt::Key key : {Qt::Key_7, Qt::Key_8, Qt::Key_9, Qt::Key_0}) {
        QTest::keyClick(window, key, Qt::ControlModifier);
        QTest::qWait(0);
        QCOMPARE(m_app->model().exports().selectedTab(), Model::ExportTab::finalCutPro);
    }
}

// The two rows differ only in Shift, so a mix-up of the two shortcuts is not what this test would
// show; it looks at the window order alone.
void MenuCommandsTest::modelKeysBringUpTheDocumentWindowFirst_data()
{
    QTest::addColumn<QKeyCombination>("keys");
    QTest::newRow("Export…") << QKeyCombination(Qt::ControlModifier, Qt::Key_E);
    QTest::newRow("Share…") << QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_E);
}

void MenuCommandsTest::modelKeysBringUpTheDocumentWindowFirst()
{
    QFETCH(QKeyCombination, keys);
    launch();
    QVERIFY(openDocument());
    // Brings the Welcome window to the front while the review stays open, so the key is pressed in
    // the window that does not hold the document.
    commands().showWelcome->trigger();
    WelcomeWindow *welcome = m_app->windows().welcomeWindow();
    QVERIFY(welcome);
    QTRY_COMPARE(QApplication::activeWindow(), welcome);

    // Whatever the operation does first (ask where to save, prepare the shared file, or say why
    // it cannot), the Document window is in front by then.
    QList<QWidget *> frontAtStart;
    // Notes the active window at the moment of the signal. Reading it after the wait would miss a
    // window that came to the front too late.
    const auto record = [&frontAtStart] { frontAtStart.append(QApplication::activeWindow()); };
    // Which of the three signals comes first depends on the operation, so all are recorded and
    // only the first entry is compared. They are connected before the key press, so none is
    // missed.
    connect(&m_fixture->dialogs, &ScriptedDialogs::saveLocationRequested, this, record);
    connect(&m_fixture->dialogs, &ScriptedDialogs::alertShown, this, record);
    connect(&m_app->model().requests(), &Model::WindowRequests::isPreparingShareChanged, this, record);
    QTest::keyClick(welcome, keys.key(), keys.keyboardModifiers());
    QCOMPARE(frontAtStart.size(), 0); // the operation waits for a later turn
    QTRY_VERIFY(!frontAtStart.isEmpty());
    QCOMPARE(frontAtStart.first(), m_app->windows().documentWindow());
}

void MenuCommandsTest::editMenuCarriesTheCommentCommands()
{
    launch();
    QVERIFY(openDocument());
    // Writes separators as "-", so the comparison covers the grouping and the order as well as the
    // texts. A bar without an Edit menu gives an empty list.
    const auto itemsOf = [](QMenuBar *bar) {
        QStringList items;
        for (QAction *menu : bar->actions()) {
            if (menu->text() != u"&Edit"_qs)
                continue;
            for (QAction *action : menu->menu()->actions())
                items.append(action->isSeparator() ? u"-"_qs : action->text());
        }
        return items;
    };
    QCOMPARE(itemsOf(m_app->windows().documentWindow()->menuBar()),
             (QStringList{u"Undo"_qs, u"Redo"_qs, u"-"_qs, u"Delete"_qs, u"-"_qs, u"Find in Comments"_qs, u"-"_qs,
                          u"Edit Comment…"_qs, u"Mark as Done"_qs, u"Delete Comment"_qs, u"-"_qs, u"Check All"_qs,
                          u"Uncheck All"_qs, u"-"_qs, u"Delete All Comments…"_qs, u"-"_qs, u"Settings…"_qs}));

    // The help's shortcut page finds every key it lists on the menus' actions.
    for (const Views::ShortcutRow &row : Views::shortcutRows()) {
        // A row without an action name has no menu action to compare with.
        if (row.actionName.isEmpty())
            continue;
        const std::optional<QKeySequence> keys = Views::menuShortcut(row.actionName);
        // Leaves the test when the action has no shortcut, which keeps the dereference on the next
        // line valid.
        QVERIFY2(keys, qPrintable(row.actionName));
        QCOMPARE(*keys, row.keys);
    }
}

// Covers the enabled state of Delete from three sides: focus in the search field, focus in the
// list, and focus in the list with nothing selected. The review needs at least two comments,
// because constFirst() is called again after the first deletion.
void MenuCommandsTest::deleteReachesTheListOnlyWhileItHasTheFocus()
{
    launch();
    ConverterModel &model = m_app->model();
    QVERIFY(openDocument());
    auto *pane = m_app->windows().documentWindow()->findChild<Window::CommentListPane *>();
    QVERIFY(pane);
    QAction *remove = commands().deleteSelection;
    const qsizetype count = model.editing().visibleComments().size();
    model.editing().setSelectedCommentID(model.editing().visibleComments().constFirst().id);

    // In the search field, Delete is the field's own key.
    pane->searchField()->setFocus();
    pane->searchField()->setText(u"ab"_qs);
    // With the cursor in front of "ab", Delete removes the "a" and leaves "b". At the end of the
    // text it would change nothing, and the check could not tell whether the field got the key.
    pane->searchField()->setCursorPosition(0);
    QVERIFY(!remove->isEnabled());
    QTest::keyClick(pane->searchField(), Qt::Key_Delete);
    QCOMPARE(pane->searchField()->text(), u"b"_qs);
    // Clears the search before counting, so that visibleComments() covers the same comments as
    // `count` did.
    model.editing().setSearch(QString());
    QCOMPARE(model.editing().visibleComments().size(), count);

    // In the list, the menu item and the key delete the selected comment, one undo step each.
    pane->list()->setFocus();
    QTRY_VERIFY(remove->isEnabled());
    remove->trigger();
    QCOMPARE(model.editing().visibleComments().size(), count - 1);
    QCOMPARE(commands().undo->text(), u"Undo Delete Comment"_qs);
    // Selects a comment explicitly, so the key test does not depend on what the first deletion
    // left selected.
    model.editing().setSelectedCommentID(model.editing().visibleComments().constFirst().id);
    QTest::keyClick(pane->list(), Qt::Key_Delete);
    QCOMPARE(model.editing().visibleComments().size(), count - 2);
    // Two deletions have to stay two steps; merged into one, a single Undo would bring both
    // comments back.
    QCOMPARE(model.undoStack()->count(), 2);

    // Nothing selected: nothing to delete.
    model.editing().setSelectedCommentID(std::nullopt);
    QVERIFY(!remove->isEnabled());
}

void MenuCommandsTest::settingsShowTheUpdateChecker()
{
    FeedServer server(R"({"version": "0.0.1", "page": "https://example.org/get"})");
    // Held answers keep a check running for as long as the test needs, so the disabled button can
    // be observed without a race.
    server.holdAnswers();
    launch(VellumarApp::Distribution{server.url(), {}, {}});
    QWidget *welcome = m_app->windows().welcomeWindow();
    QTRY_COMPARE(QApplication::activeWindow(), welcome);
    QTest::keyClick(welcome, Qt::Key_Comma, Qt::ControlModifier);
    // Read right after the key press without waiting, so the shortcut has to create the window
    // within the same call.
    SettingsWindow *settings = m_app->settingsWindow();
    QVERIFY(settings);
    QVERIFY(QTest::qWaitForWindowExposed(settings));
    settings->tabs()->setCurrentIndex(3);

    // The check box is the updater's own setting.
    QVERIFY(!settings->automaticCheckBox()->isChecked());
    settings->automaticCheckBox()->click();
    QVERIFY(m_app->updater().automaticallyChecks());
    // Reads the stored value by its key as well, since a change kept only in the updater object
    // would be lost at the next launch.
    QCOMPARE(m_fixture->settings().value(QString::fromLatin1(Platform::Updater::automaticChecksKey)), QVariant(true));

    // A check started from the menu turns Check Now off while it runs, with the tab on screen.
    QVERIFY(settings->checkNowButton()->isEnabled());
    commands().checkForUpdates->trigger();
    // Checked without a wait: the button has to go off in the same call that starts the check, or
    // a quick second click could get through.
    QVERIFY(!settings->checkNowButton()->isEnabled());
    QTRY_COMPARE(server.requests(), 1);
    server.releaseAnswers();
    QTRY_VERIFY(settings->checkNowButton()->isEnabled());
    // Check Now starts a user check, which reports whatever it found.
    settings->checkNowButton()->click();
    // The count going from 1 to 2 shows that the button sent a request of its own.
    QTRY_COMPARE(server.requests(), 2);
    QTRY_VERIFY(welcome->findChild<QMessageBox *>(u"updateReport"_qs));
}

// With the Welcome window in front the dialog has no parent; with the Document window in front it
// is that window's child and window-modal. Open takes several files, Locate Video a single one.
void MenuCommandsTest::openDialogFollowsTheFrontWindow()
{
    launch();
    // From the Welcome window: a dialog of its own.
    QTRY_COMPARE(QApplication::activeWindow(), m_app->windows().welcomeWindow());
    commands().open->trigger();
    QFileDialog *dialog = commands().openDialog();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->parentWidget(), nullptr);
    QCOMPARE(dialog->labelText(QFileDialog::Accept), u"Open"_qs);
    QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFiles);
    // A second Open… or Open Video… while one is up does nothing.
    commands().open->trigger();
    commands().openVideo->trigger();
    // Comparing the whole list checks two things at once: that just one dialog is visible, and
    // that it is still the first one.
    QCOMPARE(openFileDialogs(), QList<QFileDialog *>{dialog});
    dialog->reject();
    // The pointer may clear on a later turn, so it is polled. The next part needs it empty,
    // because a command is ignored while a dialog is up.
    QTRY_VERIFY(!commands().openDialog());

    // From the Document window: modal to it.
    QVERIFY(openDocument());
    commands().openVideo->trigger();
    dialog = commands().openDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->parentWidget(), m_app->windows().documentWindow());
    QCOMPARE(dialog->windowModality(), Qt::WindowModal);
    QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
    dialog->reject();
}

void MenuCommandsTest::chosenFilesReachTheModelOnceInOrder()
{
    launch();
    QTemporaryDir dir;
    // Not in alphabetical order on purpose of the check: a list sorted on the way to the callback
    // would no longer equal `paths`.
    const QStringList names{u"c.csv"_qs, u"a.csv"_qs, u"b.vellumar"_qs};
    QStringList paths;
    for (const QString &name : names) {
        // The dialog accepts existing files only, so each name needs a real file. Opening it for
        // writing creates it, and it can stay empty.
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        paths.append(QFileInfo(file).absoluteFilePath());
    }
    QList<QStringList> opened;
    // A second set of commands over the running model, windows and updater, whose callback records
    // the chosen lists. As a local object it is gone before cleanup() resets the application it
    // refers to.
    MenuCommands menu(m_app->model(), m_app->windows(), m_app->updater(),
                      {{}, {}, {}, u"?"_qs, [&opened](const QStringList &chosen) { opened.append(chosen); }, {}});
    menu.open->trigger();
    QFileDialog *dialog = menu.openDialog();
    QVERIFY(dialog);
    dialog->setDirectory(dir.path());
    // The object name belongs to Qt's own widget dialog, so this finds nothing in a native one.
    // Several files are typed as quoted names with spaces between them.
    auto *nameEdit = dialog->findChild<QLineEdit *>(u"fileNameEdit"_qs);
    QVERIFY(nameEdit);
    nameEdit->setText(u"\"c.csv\" \"a.csv\" \"b.vellumar\""_qs);
    // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the file
    // dialog's version still runs.
    static_cast<QDialog *>(dialog)->accept();
    QCOMPARE(opened.size(), 0); // on a later turn
    QTest::qWait(0);
    // One inner list of three paths means a single call with the files together, not one call per
    // file.
    QCOMPARE(opened, QList<QStringList>{paths});
}

void MenuCommandsTest::undoNamesTheStepAndTakesItBack()
{
    launch();
    ConverterModel &model = m_app->model();
    QWidget *window = openDocument();
    QVERIFY(window);
    const qsizetype before = model.editing().visibleComments().size();
    // Deletes through the model and not the menu, so the Undo text has to come from the undo
    // stack, whoever pushed the step.
    model.editing().deleteComment(model.editing().visibleComments().constFirst());
    QCOMPARE(model.editing().visibleComments().size(), before - 1);
    QCOMPARE(commands().undo->text(), u"Undo Delete Comment"_qs);
    QVERIFY(commands().undo->isEnabled());
    // Sent as a key to the window, which tests the shortcut as well as the undo itself.
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE(model.editing().visibleComments().size(), before);
    QCOMPARE(commands().redo->text(), u"Redo Delete Comment"_qs);
}

void MenuCommandsTest::feedbackMailCarriesItsTextsIntact_data()
{
    QTest::addColumn<QString>("build");
    QTest::addColumn<QString>("subject");
    QTest::newRow("version and build") << u"57"_qs << u"Vellumar 2.1 (57) beta feedback"_qs;
    // An empty build number appears as "?" in the subject, and in the body too.
    QTest::newRow("no build") << QString() << u"Vellumar 2.1 (?) beta feedback"_qs;
}

void MenuCommandsTest::feedbackMailCarriesItsTextsIntact()
{
    QFETCH(QString, build);
    QFETCH(QString, subject);
    MailCapture mail;
    // The machine name holds characters that have a meaning in a URL: left unescaped, "&" would
    // start a new query item and "#" would cut the rest off as a fragment.
    const App::FeedbackFacts facts{u"2.1"_qs, build, u"Debian GNU/Linux 12 (bookworm)"_qs, u"Rack & Co = 1+1 #2"_qs};
    QVERIFY(App::sendFeedback(u"beta@example.org"_qs, facts, &QDesktopServices::openUrl));
    QCOMPARE(mail.opened.size(), 1);
    const QUrl url = mail.opened.first();
    QCOMPARE(url.scheme(), u"mailto"_qs);
    QCOMPARE(url.path(), u"beta@example.org"_qs);
    QCOMPARE(decoded(url, u"subject"_qs), subject);
    // "&", "=", "+", "#" and line breaks in the body come back unchanged.
    const QString body = decoded(url, u"body"_qs);
    QCOMPARE(body, App::feedbackBody(facts));
    // Spelled out in full, because the comparison with feedbackBody() alone would pass even if
    // that function changed its text.
    QVERIFY(body.endsWith(u"\n---\nVellumar 2.1 (%1)\nDebian GNU/Linux 12 (bookworm)\nMachine: Rack & Co = 1+1 #2"_qs.arg(
        build.isEmpty() ? u"?"_qs : build)));
    QVERIFY(body.startsWith(u"Write your feedback here.\n\n\n---\n"_qs));
}

void MenuCommandsTest::feedbackNeedsARecipient()
{
    MailCapture mail;
    launch();
    QVERIFY(!commands().feedback->isVisible());
    // Ends the first application before the second launch, so the two do not overlap.
    m_app.reset();
    launch(VellumarApp::Distribution{{}, u"beta@example.org"_qs, {}}, &QDesktopServices::openUrl);
    QVERIFY(commands().feedback->isVisible());
    QVERIFY(commands().feedback->isEnabled());
    commands().feedback->trigger();
    QCOMPARE(mail.opened.size(), 1);
    QVERIFY(decoded(mail.opened.first(), u"subject"_qs).startsWith(u"Vellumar "_qs));
}

void MenuCommandsTest::withoutAMailProgramFeedbackGivesTheAddress()
{
    // A composer that returns false stands for a desktop where nothing took the mail. The address
    // then has to reach the user in a message box.
    launch(VellumarApp::Distribution{{}, u"beta@example.org"_qs, {}}, [](const QUrl &) { return false; });
    commands().feedback->trigger();
    QMessageBox *box = nullptr;
    // The assignment sits inside the polled condition, so the search is repeated until it finds
    // the box; the extra parentheses mark it as intended.
    QTRY_VERIFY((box = findVisible<QMessageBox>(u"feedbackAddress"_qs)));
    QVERIFY(box->informativeText().contains(u"beta@example.org"_qs));
    box->close();
}

void MenuCommandsTest::aboutShowsTheVersionAndTheLinkOnlyWhenSet()
{
    // The dialog gets only the build number and the publisher as arguments, so the version is set
    // on the application before the dialog is made.
    QCoreApplication::setApplicationVersion(u"2.1"_qs);
    // A build without a number shows the version alone.
    const QList<std::pair<QString, QString>> builds{{u"57"_qs, u"Version 2.1 (57)"_qs}, {QString(), u"Version 2.1"_qs}};
    for (const auto &[build, version] : builds)
    for (const QUrl &publisher : {QUrl(), QUrl(u"https://www.example.org/vellumar"_qs)}) {
        App::AboutDialog about(build, publisher);
        about.show();
        QCOMPARE(about.findChild<QLabel *>(u"aboutVersion"_qs)->text(), version);
        QVERIFY(about.findChild<QPushButton *>(u"aboutClose"_qs));
        auto *link = about.findChild<QLabel *>(u"aboutLink"_qs);
        // The label must be absent without a publisher, not merely empty. When present it shows
        // the host alone, while its link keeps the full address.
        QCOMPARE(link != nullptr, !publisher.isEmpty());
        if (link) {
            QVERIFY(link->text().contains(u">www.example.org<"_qs));
            QVERIFY(link->text().contains(u"href=\"https://www.example.org/vellumar\""_qs));
        }
        WindowTest::grabForReview(about, link ? u"about-link"_qs : u"about"_qs);
    }
}

void MenuCommandsTest::launchChecksForUpdatesOnlyWhenAutomaticChecksAreOn()
{
    for (const bool automatic : {false, true}) {
        FeedServer server(R"({"version": "0.0.1", "page": "https://example.org/get"})");
        // Stored before launch(), because the check at start depends on the value found then.
        m_fixture->settings().setValue(QString::fromLatin1(Platform::Updater::automaticChecksKey), automatic);
        launch(VellumarApp::Distribution{server.url(), {}, {}});
        // The check waits for the Welcome window to be up.
        QVERIFY(!m_app->updater().isChecking());
        // A quick check may be over before the first poll, so one request at the server counts as
        // well as a running check. The other case has no event to wait for and allows 200 ms for
        // an unwanted check to show up.
        if (automatic)
            QTRY_VERIFY(m_app->updater().isChecking() || server.requests() == 1);
        else
            QTest::qWait(200);
        QTRY_VERIFY(!m_app->updater().isChecking());
        QCOMPARE(server.requests(), automatic ? 1 : 0);
        // The application goes before the server of this round, which leaves scope at the end of
        // the loop body.
        m_app.reset();
    }
}

void MenuCommandsTest::updateItemFollowsTheRunningCheck()
{
    FeedServer server(R"({"version": "99.0", "page": "https://example.org/get"})");
    server.holdAnswers();
    launch(VellumarApp::Distribution{server.url(), {}, {}});
    QAction *item = commands().checkForUpdates;
    QVERIFY(item->isEnabled());
    item->trigger();
    // Off at once, without a turn of the event loop, so a second trigger cannot start another
    // check beside the first.
    QVERIFY(!item->isEnabled());
    QTRY_COMPARE(server.requests(), 1);
    server.releaseAnswers();
    QTRY_VERIFY(item->isEnabled());
    // A user check tells the user of the newer version.
    QMessageBox *box = nullptr;
    QTRY_VERIFY((box = m_app->windows().welcomeWindow()->findChild<QMessageBox *>(u"updateReport"_qs)));
    QCOMPARE(box->text(), u"Vellumar 99.0 is available."_qs);
    WindowTest::grabForReview(*box, u"update-report"_qs);
}

void MenuCommandsTest::withoutAFeedTheUpdateItemIsOff()
{
    // Automatic checks are switched on, so the missing feed is the one thing that can keep a check
    // from starting.
    m_fixture->settings().setValue(QString::fromLatin1(Platform::Updater::automaticChecksKey), true);
    launch();
    QVERIFY(!commands().checkForUpdates->isEnabled());
    commands().checkForUpdates->trigger();
    QVERIFY(!m_app->updater().isChecking());
    // No network manager among the updater's children means it has not even prepared a request.
    QVERIFY(m_app->updater().findChildren<QNetworkAccessManager *>().isEmpty());

    // The Updates tab cannot be ticked, and says why.
    m_app->showSettings();
    SettingsWindow *settings = m_app->settingsWindow();
    QVERIFY(QTest::qWaitForWindowExposed(settings));
    settings->tabs()->setCurrentIndex(3);
    QVERIFY(!settings->automaticCheckBox()->isEnabled());
    // The stored setting is true, yet the box shows unticked: without a feed, no automatic check
    // takes place.
    QVERIFY(!settings->automaticCheckBox()->isChecked());
    QVERIFY(!settings->checkNowButton()->isEnabled());
    QVERIFY(settings->noFeedCaption()->isVisible());
    WindowTest::grabForReview(*settings, u"settings-updates-without-feed"_qs);
}

// The moc file has to be included after this, because the classes with Q_OBJECT are declared in
// this .cpp and not in a header.
VELLUMAR_WINDOW_TEST_MAIN(MenuCommandsTest)
#include "tst_menucommands.moc"
