/*
 * Drives a complete application object built on fixture data: the tests send clicks, drops and key
 * presses to its start window, then read back widgets, dialogs and model state. A new fixture and
 * application are built before each test and torn down after it, so tests share no windows.
 * Effects that need the event loop are awaited with the QTRY macros, while a plain QVERIFY or
 * QCOMPARE demands that the state already holds at that point. Once a review has opened, the start
 * window is gone and must no longer be reached for.
 */
#include "messagetesting.h"
#include "modelfixture.h"
#include "windowfixture.h"
#include "windowtesting.h"

#include "app/dropzone.h"
#include "app/vellumarapp.h"
#include "app/welcomewindow.h"
#include "model/importsettings.h"
#include "model/messagecenter.h"
#include "views/errorbanner.h"
#include "views/filereadbar.h"
#include "views/opendialog.h"
#include "views/viewstyle.h"

#include <QAccessible>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using namespace WindowTesting;

namespace {

QList<QFileDialog *> visibleOpenDialogs()
{
    // Searching the top-level widgets of the whole application also finds dialogs that were
    // presented for some other window, which the tests for a single open dialog depend on.
    QList<QFileDialog *> dialogs;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QFileDialog *>(window);
        // A rejected dialog can remain a top-level widget until it is deleted, so hidden ones are
        // left out.
        if (dialog && dialog->isVisible())
            dialogs.append(dialog);
    }
    return dialogs;
}

/// Sends a drop of the data onto the window as the window system would; whether it was taken.
bool drop(QWidget &window, const QMimeData &data)
{
    const QPointF centre = QRectF(window.rect()).center();
    QDragEnterEvent enter(centre.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Clearing the flag on both events means that a true result can only come from a handler that
    // accepted the drop.
    enter.setAccepted(false);
    QCoreApplication::sendEvent(&window, &enter);
    // The drop is sent whatever became of the enter event, and only the drop's own flag is
    // returned. sendEvent() is synchronous, so the flag is final by then.
    QDropEvent event(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    event.setAccepted(false);
    QCoreApplication::sendEvent(&window, &event);
    return event.isAccepted();
}

} // namespace

class WelcomeWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void launchShowsTheWelcomeWindow();
    void clickingOpensOneOpenDialog();
    void chosenFileOpensTheReview();
    void drops();
    void dropZoneKeepsItsLayoutBesideTheBanner_data();
    void dropZoneKeepsItsLayoutBesideTheBanner();
    void largeFileShowsItsReadUntilCancelled_data();
    void largeFileShowsItsReadUntilCancelled();

private:
    // The application on the fixture as it stands, with its Welcome window shown.
    void startApp();
    // The pointer is not checked, so call this only while the window exists; tests that open a
    // review compare welcomeWindow() itself with null instead.
    [[nodiscard]] WelcomeWindow &welcome() { return *m_app->windows().welcomeWindow(); }

    // Declared before the application, which is built from its inputs and seams, so that members
    // destroyed in reverse order take the application down first.
    std::unique_ptr<ModelFixture> m_fixture;
    std::unique_ptr<VellumarApp> m_app;
};

void WelcomeWindowTest::init()
{
    m_fixture = std::make_unique<ModelFixture>();
    startApp();
}

// Also called by a test that needs changed fixture settings; such a test resets the running
// application first.
void WelcomeWindowTest::startApp()
{
    VellumarApp::Hooks hooks;
    hooks.save = &saveReview;
    // Quit is an empty function, so calling it leaves the test process running.
    hooks.quit = [] {};
    m_app = std::make_unique<VellumarApp>(m_fixture->inputs(), m_fixture->seams(), std::move(hooks));
    m_app->start();
    // A failed QVERIFY returns from this function only, so a test calling it has to look at
    // QTest::currentTestFailed() before it touches the window.
    QVERIFY(QTest::qWaitForWindowExposed(&welcome()));
}

void WelcomeWindowTest::cleanup()
{
    // A test that fails halfway can leave a dialog open, which would be counted by the next test.
    for (QFileDialog *dialog : visibleOpenDialogs())
        dialog->reject();
    m_app.reset();
    m_fixture.reset();
    // Lets queued events and deferred deletions run before the next test builds its own
    // application.
    QTest::qWait(0);
}

void WelcomeWindowTest::launchShowsTheWelcomeWindow()
{
    QCOMPARE(welcome().objectName(), u"Welcome"_qs);
    QCOMPARE(welcome().windowTitle(), u"Welcome to Vellumar"_qs);
    QCOMPARE(welcome().centralWidget()->size(), QSize(420, 320));
    QVERIFY(welcome().errorBanner()->isHidden());
    DropZone *zone = welcome().dropZone();
    QCOMPARE(zone->accessibleName(), u"Drop your video or review here, or click to choose a file"_qs);
    QCOMPARE(QAccessible::queryAccessibleInterface(zone)->role(), QAccessible::Button);
    WindowTest::grabForReview(welcome(), u"welcome"_qs);
}

void WelcomeWindowTest::clickingOpensOneOpenDialog()
{
    DropZone *zone = welcome().dropZone();
    QTest::mouseClick(zone, Qt::LeftButton);
    // The second click comes while the first dialog is still open and must not add another.
    QTest::mouseClick(zone, Qt::LeftButton);
    QCOMPARE(visibleOpenDialogs().size(), 1);
    QFileDialog *first = visibleOpenDialogs().constFirst();
    QCOMPARE(first->fileMode(), QFileDialog::ExistingFiles);
    QCOMPARE(first->nameFilters(), Views::openDialogFilters());
    // The trailing space makes the match end at the extension, so a longer extension with the same
    // beginning would not pass.
    QVERIFY(first->nameFilters().constFirst().contains(u"*.vellumar "_qs));
    QVERIFY(first->nameFilters().constFirst().contains(u"*.fiojson"_qs));
    QVERIFY(!first->isModal());
    WindowTest::grabForReview(*first, u"welcome-open"_qs);

    // After a cancel the next click opens a new dialog.
    first->reject();
    QTest::qWait(0);
    QCOMPARE(visibleOpenDialogs().size(), 0);
    QTest::mouseClick(zone, Qt::LeftButton);
    QCOMPARE(visibleOpenDialogs().size(), 1);
    visibleOpenDialogs().constFirst()->reject();
    QTest::qWait(0);

    // Another open dialog of the application (File ▸ Open…) holds the click.
    QWidget other;
    QFileDialog *fromMenu = Views::presentOpenDialog(other, {});
    QVERIFY(fromMenu);
    QTest::mouseClick(zone, Qt::LeftButton);
    // Comparing the whole list shows both that the other dialog stayed open and that the click
    // added none.
    QCOMPARE(visibleOpenDialogs(), QList<QFileDialog *>{fromMenu});
    QVERIFY(!welcome().openDialog());
}

void WelcomeWindowTest::chosenFileOpensTheReview()
{
    QTest::mouseClick(welcome().dropZone(), Qt::LeftButton);
    QFileDialog *dialog = welcome().openDialog();
    QVERIFY(dialog);
    dialog->selectFile(csvFixture());
    // accept() is protected in QFileDialog but public in QDialog; being virtual, the call through
    // the base still runs the file dialog's own handling of the selection.
    static_cast<QDialog *>(dialog)->accept();
    QTRY_VERIFY(m_app->windows().documentWindow() && m_app->windows().documentWindow()->isVisible());
    QTRY_VERIFY(!m_app->windows().welcomeWindow());
}

void WelcomeWindowTest::drops()
{
    // Not readable: the window stays and shows the model's error; a second one replaces it.
    QTemporaryDir folder;
    // Neither file is ever created, so both reads fail. The replacement check below relies on the
    // two messages being different.
    const QString first = folder.filePath(u"first.csv"_qs);
    const QString second = folder.filePath(u"second.csv"_qs);
    QMimeData broken;
    broken.setUrls({QUrl::fromLocalFile(first)});
    // The drop is taken although the file cannot be read: the error only arrives later, through
    // the model.
    QVERIFY(drop(welcome(), broken));
    QTRY_VERIFY(m_app->model().messages().errorMessage().has_value());
    QTRY_VERIFY(welcome().errorBanner()->isVisible());
    const QString firstMessage = welcome().errorBanner()->message();
    QCOMPARE(firstMessage, *m_app->model().messages().errorMessage());
    WindowTest::grabForReview(welcome(), u"welcome-error"_qs);
    broken.setUrls({QUrl::fromLocalFile(second)});
    QVERIFY(drop(welcome(), broken));
    QTRY_VERIFY(welcome().errorBanner()->message() != firstMessage);
    QCOMPARE(welcome().errorBanner()->message(), *m_app->model().messages().errorMessage());
    QVERIFY(welcome().isVisible());
    QVERIFY(!m_app->windows().documentWindow());

    // Without URLs the drop is refused and nothing happens.
    QMimeData text;
    // The text is the path of a readable file, which shows that a path given as plain text does
    // not count.
    text.setText(csvFixture());
    QVERIFY(!drop(welcome(), text));
    QVERIFY(!welcome().dropHighlight()->isTargeted());

    // A comment export ends on the Document window.
    QMimeData csv;
    csv.setUrls({QUrl::fromLocalFile(csvFixture())});
    QVERIFY(drop(welcome(), csv));
    QTRY_VERIFY(m_app->windows().documentWindow() && m_app->windows().documentWindow()->isVisible());
    QTRY_VERIFY(!m_app->windows().welcomeWindow());
}

void WelcomeWindowTest::dropZoneKeepsItsLayoutBesideTheBanner_data()
{
    QTest::addColumn<int>("bannerLines");
    QTest::newRow("no banner") << 0;
    QTest::newRow("one line") << 1;
    QTest::newRow("five lines") << 5;
}

void WelcomeWindowTest::dropZoneKeepsItsLayoutBesideTheBanner()
{
    QFETCH(int, bannerLines);
    if (bannerLines > 0) {
        QStringList lines;
        for (int line = 1; line <= bannerLines; ++line)
            lines.append(u"Line %1 of the reader's error."_qs.arg(line));
        MessageTesting::setErrorMessage(m_app->model(), lines.join(u'\n'));
    }
    // The banner changes the layout, so pending events have to run before any geometry is
    // measured.
    QApplication::processEvents();
    QWidget *content = welcome().centralWidget();
    DropZone *zone = welcome().dropZone();
    auto *square = zone->findChild<QWidget *>(u"dropZoneSymbol"_qs);
    auto *text = zone->findChild<QLabel *>(u"dropZoneText"_qs);
    DismissibleErrorBanner *banner = welcome().errorBanner();

    // The text stands 20 under the square, on one line, in the secondary shade.
    QCOMPARE(square->size(), QSize(120, 120));
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. A square at y 100 with
    // height 120 has its bottom at 219, so the text must start at 240.
    QCOMPARE(text->y(), square->geometry().bottom() + 1 + 20);
    QCOMPARE(text->height(), text->heightForWidth(text->width()));
    // Less than two line spacings in height means that the text did not wrap.
    QVERIFY(text->height() < 2 * text->fontMetrics().lineSpacing());
    QCOMPARE(text->palette().color(text->foregroundRole()),
             Views::shadeColor(welcome().palette(), Views::Shade::secondary));
    QVERIFY(content->rect().contains(zone->geometry()));

    QCOMPARE(banner->isVisible(), bannerLines > 0);
    if (bannerLines > 0) {
        // The banner keeps its own height, 20 + 4 under the drop zone, inside the window.
        QCOMPARE(banner->height(), banner->heightForWidth(banner->width()));
        QCOMPARE(banner->y(), zone->geometry().bottom() + 1 + 20 + 4);
        QVERIFY(content->rect().contains(banner->geometry()));
        // With a banner only the width is fixed; the height is left open, as a five-line message
        // may need more room.
        QCOMPARE(content->width(), 420);
    } else {
        QCOMPARE(content->size(), QSize(420, 320));
    }
    WindowTest::grabForReview(welcome(), u"welcome-banner-%1"_qs.arg(bannerLines));
}


void WelcomeWindowTest::largeFileShowsItsReadUntilCancelled_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("Cancel button") << false;
    QTest::newRow("Escape") << true;
}

void WelcomeWindowTest::largeFileShowsItsReadUntilCancelled()
{
    QFETCH(bool, byKey);
    // Every fixture counts as a large file here.
    m_app.reset();
    // Set while no application exists, so that the one started next is built with it; init() has
    // already started one with the fixture's own value.
    m_fixture->backgroundReadSize = 8;
    startApp();
    if (QTest::currentTestFailed())
        return;
    Views::FileReadBar *bar = welcome().fileReadBar();
    QVERIFY(bar->isHidden());

    // Closed before the drop, so that the read cannot finish while the bar is being examined.
    m_fixture->gates.close(Model::JobKind::fileRead);
    QMimeData csv;
    csv.setUrls({QUrl::fromLocalFile(csvFixture())});
    QVERIFY(drop(welcome(), csv));
    QTRY_VERIFY(bar->isVisible());
    QTRY_VERIFY(bar->progressBar()->value() > 0);
    QCOMPARE(bar->progressBar()->accessibleName(), u"Reading progress"_qs);
    QCOMPARE(bar->cancelButton()->accessibleName(), u"Cancel reading"_qs);
    // The policy is a set of flags, so the tab bit is tested rather than one exact value.
    QVERIFY(bar->cancelButton()->focusPolicy() & Qt::TabFocus);
    // Section -1 is the part after the last slash, so the title has to contain the bare file name.
    QVERIFY(bar->findChild<QLabel *>(u"fileReadTitle"_qs)->text().contains(csvFixture().section(u'/', -1)));
    WindowTest::grabForReview(welcome(), u"welcome-reading"_qs);

    if (byKey) {
        welcome().activateWindow();
        QTest::keyClick(&welcome(), Qt::Key_Escape);
    } else {
        QTest::mouseClick(bar->cancelButton(), Qt::LeftButton);
    }
    // Checked without waiting: the model must count the read as over at once, even though the job
    // is still held at the gate.
    QVERIFY(!m_app->model().imports().isReadingFile());
    QTRY_VERIFY(bar->isHidden());
    // The held job can only end once the gate opens, and its late result must then have no effect.
    m_fixture->gates.open(Model::JobKind::fileRead);
    QTRY_VERIFY(!m_app->model().jobs().isRunning(Model::JobKind::fileRead));
    // That nothing opens cannot be awaited as a condition, so a late result gets 50 ms to show
    // itself before the checks.
    QTest::qWait(50);
    // Escape took the read, not the window; nothing was opened.
    QVERIFY(welcome().isVisible());
    QVERIFY(!m_app->windows().documentWindow());
    QVERIFY(!m_app->model().source());
}

VELLUMAR_WINDOW_TEST_MAIN(WelcomeWindowTest)
#include "tst_welcomewindow.moc"
