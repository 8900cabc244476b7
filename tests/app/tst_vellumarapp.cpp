/*
 * Takes the application object through launch, opening and closing a review, and quitting, and
 * checks which windows are visible at each stage. Quitting goes through a hook that only counts,
 * so a test can carry on after a quit or launch a second time. Tests call launch themselves,
 * because some must be watching before the first window shows. Switches between the Welcome and
 * Document windows are often checked twice: by the windows visible at the end, and by a recorder
 * that must not have seen a moment with none.
 */
#include "app/vellumarapp.h"
#include "app/welcomewindow.h"
#include "model/exportsettings.h"
#include "model/importsettings.h"
#include "model/messagecenter.h"
#include "modelfixture.h"
#include "modeltesting.h"
#include "views/errorbanner.h"
#include "window/tabsizing.h"
#include "windowfixture.h"
#include "notinlibrary.h"
#include "windowtesting.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QTextStream>

using namespace WindowTesting;

namespace {

/// Counts the application's visible windows at every show and hide of a window, so a test can
/// see whether there was ever a moment without one.
class VisibilityRecorder final : public QObject
{
public:
    // A filter on the application object sees the events of widgets made later too, so a recorder
    // created before launch catches the very first window.
    VisibilityRecorder() { qApp->installEventFilter(this); }
    ~VisibilityRecorder() override { qApp->removeEventFilter(this); }

    // One entry for each show or hide of a window, repeats included. A 0 is a moment with no main
    // window on screen.
    QList<int> visibleCounts;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        // Child widgets get show and hide events as well, and are left out. Qt has already updated
        // the visible state when it sends either event, so hiding the last main window is recorded
        // as 0.
        if (widget && widget->isWindow() && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
            visibleCounts.append(visibleMainWindows());
        // Returning false passes the event on; the recorder only watches.
        return false;
    }

private:
    // Counts main windows only, so a dialog or popup cannot hide a gap between two of them.
    static int visibleMainWindows()
    {
        int count = 0;
        for (QWidget *window : QApplication::topLevelWidgets())
            count += (qobject_cast<QMainWindow *>(window) && window->isVisible()) ? 1 : 0;
        return count;
    }
};

// Wider than the recorder's count: a visible top-level widget that is no main window is included,
// so a stray one fails the comparison. Qt promises no order for top-level widgets, which does not
// matter here because the tests expect one window at most.
QList<QWidget *> visibleWindows()
{
    QList<QWidget *> visible;
    // The application's windows; the questions the model asks on them are not windows of their own.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible() && !qobject_cast<QDialog *>(window))
            visible.append(window);
    return visible;
}

} // namespace

class VellumarAppTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void identity();
    void iconIsTheDrawing_data();
    void iconIsTheDrawing();
    void launchShowsTheWelcomeWindowAlone_data();
    void launchShowsTheWelcomeWindowAlone();
    void commentExportSwitchesWindows();
    void videoWaitsForItsCommentSet();
    void closingTheDocumentWindowBringsBackWelcome();
    void closingTheLastWindowQuits();
    void failedRereadShowsTheWelcomeWindowAlone();
    void closeWelcomeWindowsTakesItsDialogs();
    void quitting_data();
    void quitting();
    void secondQuitWhileAskingIsRefused();
    void quittingAsksOnTheDocumentWindowOutOfSight_data();
    void quittingAsksOnTheDocumentWindowOutOfSight();

private:
    void launch();

    std::unique_ptr<ModelFixture> m_fixture;
    std::unique_ptr<VellumarApp> m_app;
    // Calls of the quit hook since init. The process itself goes on.
    int m_quits = 0;
};

void VellumarAppTest::init()
{
    // Only the fixture is made here; the application waits for launch, so that a test can set up a
    // recorder first.
    m_fixture = std::make_unique<ModelFixture>();
    m_quits = 0;
}

void VellumarAppTest::cleanup()
{
    m_app.reset();
    m_fixture.reset();
    // Windows closed by a test are deleted on the next turn.
    QTest::qWait(0);
    // A window left open fails the test that left it, and not the one after it.
    QCOMPARE(visibleWindows(), QList<QWidget *>());
}

// For a second launch in one test, m_app has to be reset first: the new application is constructed
// before the assignment destroys the old one, so both would exist for a while.
void VellumarAppTest::launch()
{
    VellumarApp::Hooks hooks;
    hooks.save = &saveReview;
    hooks.quit = [this] { ++m_quits; };
    m_app = std::make_unique<VellumarApp>(m_fixture->inputs(), m_fixture->seams(), std::move(hooks));
    m_app->start();
}

void VellumarAppTest::identity()
{
    VellumarApp::applyIdentity();
    QCOMPARE(QCoreApplication::organizationName(), u"Tarvo"_qs);
    QCOMPARE(QCoreApplication::applicationName(), u"Vellumar"_qs);
    // Anchored at both ends, so "1.2.3" passes while "1.2" and "1.2.3-beta" do not.
    QVERIFY(QCoreApplication::applicationVersion().contains(QRegularExpression(u"^\\d+\\.\\d+\\.\\d+$"_qs)));
    QCOMPARE(QGuiApplication::desktopFileName(), u"com.tarvo.Vellumar"_qs);
    QVERIFY(VellumarApp::buildNumber() != u"?"_qs);
}

void VellumarAppTest::iconIsTheDrawing_data()
{
    QTest::addColumn<int>("size");
    for (const int size : VellumarApp::iconSizes)
        QTest::addRow("%d", size) << size;
}

void VellumarAppTest::iconIsTheDrawing()
{
    // The icon's pictures stand for the desktop entry's drawing: a changed drawing needs them
    // rendered again (the failure writes the new one next to the test).
    QFETCH(int, size);
    const QIcon drawing(QStringLiteral(VELLUMAR_SOURCE_DIR "/desktop/com.tarvo.Vellumar.svg"));
    // Both pictures are brought into the same format, so that the comparison is about the pixels
    // and not about how they are stored.
    const QImage expected = drawing.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A drawing that cannot be rendered gives an empty picture and stops the test here, before a
    // useless replacement is written.
    QCOMPARE(expected.size(), QSize(size, size));
    const QIcon icon = VellumarApp::icon();
    QCOMPARE(icon.availableSizes(), QList<QSize>({{16, 16}, {32, 32}, {64, 64}, {128, 128}}));
    const QImage shown = icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (shown != expected) {
        // The small ones are pixels in app/iconpixels.h, the others PNG files.
        const bool pixels = size <= 32;
        const QString fresh =
            QDir::current().filePath(u"com.tarvo.Vellumar-%1.%2"_qs.arg(size).arg(pixels ? u"h" : u"png"));
        if (pixels) {
            QFile file(fresh);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QTextStream out(&file);
            out << "inline constexpr std::uint32_t icon" << size << "[" << size << " * " << size << "] = {";
            for (int y = 0; y < size; ++y) {
                // Each pixel is read as one 32-bit premultiplied ARGB value, the format chosen
                // above. Going through scanLine row by row keeps this right whatever the row
                // length in memory.
                const auto *line = reinterpret_cast<const quint32 *>(expected.constScanLine(y));
                // x % 8 is 0 at the start of a row and after every eighth value, so a row of 16
                // pixels fills two lines of text. Values are padded to eight hex digits: 0xff00
                // comes out as 0x0000ff00.
                for (int x = 0; x < size; ++x)
                    out << (x % 8 ? " " : "\n    ") << u"0x%1,"_qs.arg(line[x], 8, 16, QChar(u'0'));
            }
            out << "\n};\n";
        } else {
            // PNG stores colours that are not multiplied by alpha, hence the conversion back.
            expected.convertToFormat(QImage::Format_ARGB32).save(fresh);
        }
        // The test fails even though the new picture was written: it has to be put in place before
        // the next run can pass.
        QFAIL(qPrintable(u"the icon differs from the drawing; rendered again as "_qs + fresh));
    }
}

void VellumarAppTest::launchShowsTheWelcomeWindowAlone_data()
{
    QTest::addColumn<bool>("quitWithDocumentOpen");
    QTest::newRow("fresh launch") << false;
    QTest::newRow("after quitting with the Document window open") << true;
}

void VellumarAppTest::launchShowsTheWelcomeWindowAlone()
{
    QFETCH(bool, quitWithDocumentOpen);
    // The first run ends with the Document window open. The second one uses the same fixture, and
    // so whatever the first has stored there, and must still start with Welcome alone.
    if (quitWithDocumentOpen) {
        launch();
        openReview(m_app->model());
        QVERIFY(m_app->windows().documentWindow());
        // Without edits there is nothing to ask, so the hook has run by the time this returns.
        QVERIFY(m_app->requestQuit());
        QCOMPARE(m_quits, 1);
        // The first application and its windows have to be gone, or they would be counted with
        // those of the second.
        m_app.reset();
        QTest::qWait(0);
    }
    launch();
    WelcomeWindow *welcome = m_app->windows().welcomeWindow();
    QVERIFY(welcome);
    QVERIFY(QTest::qWaitForWindowExposed(welcome));
    QCOMPARE(welcome->objectName(), u"Welcome"_qs);
    QCOMPARE(welcome->windowTitle(), u"Welcome to Vellumar"_qs);
    // The content's size is fixed, not the window's, which may include more than its central
    // widget.
    QCOMPARE(welcome->centralWidget()->size(), QSize(420, 320));
    QCOMPARE(m_app->windows().documentWindow(), nullptr);
    QCOMPARE(visibleWindows(), QList<QWidget *>{welcome});
    QCOMPARE(m_app->windows().activeWindowID(), u"Welcome"_qs);
    WindowTest::grabForReview(*welcome, u"welcome"_qs);
}

void VellumarAppTest::commentExportSwitchesWindows()
{
    // Made before launch, so that the first show is recorded too.
    VisibilityRecorder recorder;
    launch();
    // Turns null when the window is deleted, so the wait further down is for its deletion and not
    // merely for its hiding.
    QPointer<WelcomeWindow> welcome = m_app->windows().welcomeWindow();
    QVERIFY(QTest::qWaitForWindowExposed(welcome));

    openReview(m_app->model());
    Window::DocumentWindow *document = m_app->windows().documentWindow();
    QVERIFY(document);
    // The Document window must be visible as soon as the review is open, while Welcome may take
    // further turns to go. That order is what avoids a gap.
    QVERIFY(document->isVisible());
    QCOMPARE(document->objectName(), u"Document"_qs);
    QCOMPARE(m_app->windows().activeWindowID(), u"Document"_qs);
    // The height follows from the selected export tab, so the expected value is computed and not
    // written as a number.
    QCOMPARE(document->centralWidget()->height(), Window::contentHeightForTab(m_app->model().exports().selectedTab()));
    QTRY_VERIFY(!welcome);
    QCOMPARE(visibleWindows(), QList<QWidget *>{document});
    QCOMPARE(m_quits, 0);
    // An empty record would pass the check for a 0 without proving anything.
    QVERIFY(!recorder.visibleCounts.isEmpty());
    QVERIFY2(!recorder.visibleCounts.contains(0), "a moment without a visible window");
    WindowTest::grabForReview(*document, u"document"_qs);
}

void VellumarAppTest::videoWaitsForItsCommentSet()
{
    VisibilityRecorder recorder;
    launch();
    WelcomeWindow *welcome = m_app->windows().welcomeWindow();
    QVERIFY(QTest::qWaitForWindowExposed(welcome));

    // The video's comment set arrives later, when its load has finished.
    ConverterModel &model = m_app->model();
    model.open({m_fixture->path(u"clip.mov"_qs)});
    // Gives the application a turn in which it could wrongly open the window before there is a
    // comment set.
    QTest::qWait(0);
    QCOMPARE(m_app->windows().documentWindow(), nullptr);
    QCOMPARE(visibleWindows(), QList<QWidget *>{welcome});

    CommentSource set;
    set.name = u"clip"_qs;
    set.totalFrames = 240;
    // The set is put into the model by hand, so the test decides when it arrives.
    ModelTesting::setSource(model, set);
    QVERIFY(m_app->windows().documentWindow());
    QTRY_COMPARE(m_app->windows().welcomeWindow(), nullptr);
    QCOMPARE(visibleWindows(), QList<QWidget *>{m_app->windows().documentWindow()});
    QVERIFY2(!recorder.visibleCounts.contains(0), "a moment without a visible window");
}

void VellumarAppTest::closingTheDocumentWindowBringsBackWelcome()
{
    VisibilityRecorder recorder;
    launch();
    openReview(m_app->model());
    QPointer<Window::DocumentWindow> document = m_app->windows().documentWindow();
    QTRY_COMPARE(m_app->windows().welcomeWindow(), nullptr);

    // When close returns, the review is already gone and Welcome already visible; only the
    // deletion of the closed window is waited for.
    QVERIFY(document->close());
    QVERIFY(!m_app->model().hasSource());
    WelcomeWindow *welcome = m_app->windows().welcomeWindow();
    QVERIFY(welcome);
    QVERIFY(welcome->isVisible());
    QTRY_VERIFY(!document);
    QCOMPARE(visibleWindows(), QList<QWidget *>{welcome});
    QCOMPARE(m_quits, 0);
    QVERIFY2(!recorder.visibleCounts.contains(0), "a moment without a visible window");

    // A later comment set opens a new Document window.
    openReview(m_app->model());
    // The closed window was deleted, so the registry has to make another and not hand out the old
    // pointer.
    QVERIFY(m_app->windows().documentWindow());
    QVERIFY(m_app->windows().documentWindow()->isVisible());
}

void VellumarAppTest::closingTheLastWindowQuits()
{
    launch();
    WelcomeWindow *welcome = m_app->windows().welcomeWindow();
    QVERIFY(QTest::qWaitForWindowExposed(welcome));
    QVERIFY(welcome->close());
    // The quit must not happen inside close: the count is still 0 when it returns and reaches 1 on
    // a later turn.
    QCOMPARE(m_quits, 0);
    QTRY_COMPARE(m_quits, 1);

    // Nothing opens the Document window without a comment set.
    m_app->windows().open(WindowRegistry::documentID);
    QCOMPARE(m_app->windows().documentWindow(), nullptr);
    QVERIFY(m_app->windows().welcomeWindow());
}

void VellumarAppTest::failedRereadShowsTheWelcomeWindowAlone()
{
    VisibilityRecorder recorder;
    launch();
    ConverterModel &model = m_app->model();
    openReview(model);
    QPointer<Window::DocumentWindow> document = m_app->windows().documentWindow();
    QTRY_COMPARE(m_app->windows().welcomeWindow(), nullptr);
    dismissNotInLibrary(model);

    // The comment text taken for the time: the review goes away with an error.
    model.chooseCSVColumns();
    QVERIFY(model.imports().isChoosingCSVColumns());
    Model::PendingCSVMapping wrong = model.imports().pendingCSVMapping();
    // A copy from before the change: wrong gets the bad time column, right keeps the mapping that
    // is known to read the file.
    const Model::PendingCSVMapping right = wrong;
    wrong.timeColumn = u"Comment"_qs;
    model.imports().setPendingCSVMapping(wrong);
    model.applyPendingCSVMapping();
    QVERIFY(!model.hasSource());
    QVERIFY(model.messages().errorMessage());

    // The error shows on the Welcome window alone, in a banner of its own height.
    WelcomeWindow *welcome = m_app->windows().welcomeWindow();
    QVERIFY(welcome);
    // Waiting for the exact list covers both halves of the switch: Welcome has appeared and the
    // Document window is out of sight.
    QTRY_COMPARE(visibleWindows(), QList<QWidget *>{welcome});
    // Here the Document window is only hidden, unlike after a close: the registry keeps the same
    // object, and the last step shows it again.
    QCOMPARE(m_app->windows().documentWindow(), document.data());
    QVERIFY(welcome->errorBanner()->isVisible());
    // The banner has to take the height its text needs at this width, and not be stretched by the
    // layout.
    QCOMPARE(welcome->errorBanner()->height(), welcome->errorBanner()->heightForWidth(welcome->errorBanner()->width()));
    QVERIFY2(!recorder.visibleCounts.contains(0), "a moment without a visible window");
    WindowTest::grabForReview(*welcome, u"welcome-after-failed-reread"_qs);

    // Choosing the columns again keeps it so; the right choice brings the review back.
    model.chooseCSVColumns();
    QVERIFY(model.imports().isChoosingCSVColumns());
    // A turn in which the Document window could wrongly come back while the columns are still
    // being chosen.
    QTest::qWait(0);
    QCOMPARE(visibleWindows(), QList<QWidget *>{welcome});
    model.imports().setPendingCSVMapping(right);
    model.applyPendingCSVMapping();
    QVERIFY(model.hasSource());
    // The same window as before, compared by address, and not a new one.
    QTRY_COMPARE(visibleWindows(), QList<QWidget *>{document.data()});
    QCOMPARE(m_app->windows().welcomeWindow(), nullptr);
}

void VellumarAppTest::closeWelcomeWindowsTakesItsDialogs()
{
    launch();
    m_app->windows().closeWelcomeWindows();
    // The registry forgets the window at once, even if its deletion takes another turn.
    QCOMPARE(m_app->windows().welcomeWindow(), nullptr);
    QTest::qWait(0);

    m_app->windows().open(WindowRegistry::welcomeID);
    WelcomeWindow *welcome = m_app->windows().welcomeWindow();
    auto *dialog = new QDialog(welcome);
    // A count of 1 proves that the dialog was finished as a dialog, and not just taken off the
    // screen along with its parent.
    QSignalSpy finished(dialog, &QDialog::finished);
    dialog->open();
    QVERIFY(dialog->isVisible());
    m_app->windows().closeWelcomeWindows();
    QCOMPARE(finished.count(), 1);
    QCOMPARE(m_app->windows().welcomeWindow(), nullptr);
    // Calling it without a Welcome window does nothing.
    m_app->windows().closeWelcomeWindows();
    QTest::qWait(0);
    QCOMPARE(m_app->windows().welcomeWindow(), nullptr);
}

void VellumarAppTest::quitting_data()
{
    QTest::addColumn<bool>("edited");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("saveTo");
    QTest::addColumn<bool>("quits");

    // An empty button presses Escape; an empty "saveTo" cancels the save dialog.
    QTest::newRow("no changes: quits without asking") << false << QString() << QString() << true;
    QTest::newRow("Escape stays") << true << QString() << QString() << false;
    QTest::newRow("Cancel stays") << true << u"Cancel"_qs << QString() << false;
    QTest::newRow("Don't Save quits") << true << u"Don't Save"_qs << QString() << true;
    QTest::newRow("Save, dialog cancelled: stays") << true << u"Save"_qs << QString() << false;
    // /proc takes no new files, not even from root, so the write fails without any permissions
    // having to be set up.
    QTest::newRow("Save into a read-only folder: stays") << true << u"Save"_qs << u"/proc/review.vellumar"_qs << false;
    QTest::newRow("Save written: quits") << true << u"Save"_qs << u"review.vellumar"_qs << true;
}

void VellumarAppTest::quitting()
{
    QFETCH(bool, edited);
    QFETCH(QString, button);
    QFETCH(QString, saveTo);
    QFETCH(bool, quits);

    launch();
    openReview(m_app->model());
    Window::DocumentWindow *document = m_app->windows().documentWindow();
    QVERIFY(QTest::qWaitForWindowExposed(document));
    if (edited)
        editReview(m_app->model());

    // True means that the request was accepted, not that the application quits: after an edit the
    // question is still open and the count 0.
    QVERIFY(m_app->requestQuit());
    if (edited) {
        QCOMPARE(m_quits, 0);
        QMessageBox *box = saveQuestion();
        QVERIFY(box);
        QCOMPARE(box->text(), u"Save the comments before quitting?"_qs);
        QCOMPARE(box->parentWidget(), document);
        QCOMPARE(box->windowModality(), Qt::WindowModal);
        WindowTest::grabForReview(*box, u"quitquestion"_qs);
        QVERIFY(answerSaveQuestion(box, button, m_fixture->dialogs, saveTo, QDir(m_fixture->path({}))));
    } else {
        QCOMPARE(saveQuestion(), nullptr);
    }
    if (quits) {
        // The checks below are for staying, so the rows that quit end here.
        QTRY_COMPARE(m_quits, 1);
        return;
    }
    // A quit that must not come cannot be waited for. Instead the save dialogs have to be gone and
    // one more turn has to pass before the count is read.
    QTRY_COMPARE(m_fixture->dialogs.openSaves(), 0);
    QTest::qWait(0);
    QCOMPARE(m_quits, 0);
    QVERIFY(document->isVisible());
    QVERIFY(m_app->model().hasUnsavedChanges());
    // Only the /proc row ends in an error. The fallback to an empty string keeps the wait from
    // reading a message that has not arrived yet.
    if (saveTo.startsWith(u"/proc"_qs))
        QTRY_VERIFY(m_app->model().messages().errorMessage().value_or(QString()).startsWith(u"Saving failed: "_qs));
}

void VellumarAppTest::secondQuitWhileAskingIsRefused()
{
    launch();
    openReview(m_app->model());
    editReview(m_app->model());
    QVERIFY(m_app->requestQuit());
    QMessageBox *first = saveQuestion();
    QVERIFY(first);
    // The first question is unanswered, so the second request is turned down and must not add
    // another box.
    QVERIFY(!m_app->requestQuit());
    QCOMPARE(saveQuestion(), first);
    // Looking the question up again could find the first of two, so the boxes on the window are
    // counted as well.
    QCOMPARE(m_app->windows().documentWindow()->findChildren<QMessageBox *>().size(), 1);
    QVERIFY(answer(first, u"Cancel"_qs));
    QTRY_COMPARE(saveQuestion(), nullptr);
    // Once answered, the next request asks again.
    QVERIFY(m_app->requestQuit());
    QVERIFY(saveQuestion());
}

void VellumarAppTest::quittingAsksOnTheDocumentWindowOutOfSight_data()
{
    QTest::addColumn<bool>("hidden");
    // Minimised, the window still counts as visible: the quit comes from the menu. Hidden, no
    // window is left, and the application asks to quit by itself on the next turn.
    QTest::newRow("minimised, quit requested") << false;
    QTest::newRow("hidden, the last window gone") << true;
}

void VellumarAppTest::quittingAsksOnTheDocumentWindowOutOfSight()
{
    QFETCH(bool, hidden);
    launch();
    openReview(m_app->model());
    editReview(m_app->model());
    Window::DocumentWindow *document = m_app->windows().documentWindow();
    QTRY_COMPARE(m_app->windows().welcomeWindow(), nullptr);
    if (hidden) {
        // No quit is requested here: losing the last visible window has to bring up the question
        // by itself.
        document->hide();
        QTRY_VERIFY(saveQuestion());
    } else {
        document->showMinimized();
        // The window system may report the new state late, and a request made before that would
        // test an ordinary window.
        QTRY_VERIFY(document->isMinimized());
        QVERIFY(m_app->requestQuit());
    }

    QMessageBox *box = saveQuestion();
    QVERIFY(box);
    QCOMPARE(box->parentWidget(), document);
    // Asking has to bring the window back, whether minimised or hidden, because the question is
    // modal to it and would otherwise be out of reach.
    QVERIFY(!document->isMinimized());
    QVERIFY(document->isVisible());
    QCOMPARE(m_quits, 0);
    QVERIFY(answer(box, u"Don't Save"_qs));
    // The quit held up by the question goes through after the answer, in the row that never called
    // requestQuit too.
    QTRY_COMPARE(m_quits, 1);
}

VELLUMAR_WINDOW_TEST_MAIN(VellumarAppTest)
#include "tst_vellumarapp.moc"
