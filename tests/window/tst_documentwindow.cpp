/*
 * Checks a document window's title, its closing and its file read bar against a real model.
 * Without unsaved changes close() succeeds at once and empties the model. With changes it is
 * refused, a save question goes up, and the answer decides whether the window closes later or
 * stays with everything intact. The tests show the window themselves once the model is ready, and
 * teardown goes from window to model to fixture, because each is built on the next.
 */
#include "model/commentediting.h"
#include "model/messagecenter.h"
#include "model/windowrequests.h"
#include "modelfixture.h"
#include "modeltesting.h"
#include "window/commentcolumnsetting.h"
#include "views/filereadbar.h"
#include "window/documentwindow.h"
#include "windowfixture.h"
#include "notinlibrary.h"
#include "windowtesting.h"

#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace WindowTesting;
using Window::DocumentWindow;

class DocumentWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void titleFollowsTheReview();
    void closeWithoutChanges();
    void closeEndsAHandOff();
    void closeWithChanges_data();
    void closeWithChanges();
    void secondCloseWhileAsking();
    void commentColumnSetting();
    void largeFileReadShowsAndCancels();

private:
    void showWindow();

    // The fixture is kept apart from the model so that a test can change fixture settings and make
    // a second model from it.
    std::unique_ptr<ModelFixture> m_fixture;
    std::unique_ptr<ConverterModel> m_model;
    Window::TabSizingMemory m_memory;
    std::unique_ptr<DocumentWindow> m_window;
};

void DocumentWindowTest::init()
{
    m_fixture = std::make_unique<ModelFixture>();
    m_model = m_fixture->makeModel();
    openReview(*m_model);
    QVERIFY(m_model->hasSource());
}

void DocumentWindowTest::cleanup()
{
    m_window.reset();
    m_model.reset();
    m_fixture.reset();
}

// Called by the tests and not by init(), so that a test can still replace the model before a
// window refers to it.
void DocumentWindowTest::showWindow()
{
    m_window = showDocumentWindow(*m_model, m_memory);
    QVERIFY(m_window);
}

// Goes down the order of names for the title: the document file, the export's file name, the set's
// name and last the product. No step waits, so the title must change within the model call itself.
void DocumentWindowTest::titleFollowsTheReview()
{
    showWindow();
    QCOMPARE(m_window->objectName(), u"Document"_qs);
    QCOMPARE(m_window->windowTitle(), u"review.csv"_qs);
    QCOMPARE(m_window->windowFilePath(), QString());

    editReview(*m_model);
    QCOMPARE(m_window->windowTitle(), u"review.csv \u2014 Edited"_qs);

    const QString document = m_fixture->path(u"Cut 3.vellumar"_qs);
    ModelTesting::setDocumentURL(*m_model, document);
    // A document is shown without its extension, "Cut 3.vellumar" as "Cut 3", while an export
    // keeps its own. Only a document sets the window's file path.
    QCOMPARE(m_window->windowTitle(), u"Cut 3 \u2014 Edited"_qs);
    QCOMPARE(m_window->windowFilePath(), document);

    m_model->editing().markSaved();
    QCOMPARE(m_window->windowTitle(), u"Cut 3"_qs);

    // Without a document file or an export name, the set's name; with nothing, the product.
    ModelTesting::setDocumentURL(*m_model, std::nullopt);
    ModelTesting::setFileName(*m_model, std::nullopt);
    QCOMPARE(m_window->windowTitle(), m_model->source()->name);
    m_model->resetDocument();
    QCOMPARE(m_window->windowTitle(), u"Vellumar"_qs);
    QCOMPARE(m_window->windowFilePath(), QString());
}

void DocumentWindowTest::closeWithoutChanges()
{
    showWindow();
    // Connected before close(), since a spy records only what is emitted after it is attached.
    QSignalSpy closed(m_window.get(), &DocumentWindow::closed);
    QVERIFY(m_window->close());
    QCOMPARE(closed.count(), 1);
    QVERIFY(!m_window->isVisible());
    QVERIFY(!m_model->hasSource());
    QVERIFY(m_model->requests().isClosingWindow());
    QCOMPARE(saveQuestion(), nullptr);
}

void DocumentWindowTest::closeEndsAHandOff()
{
    showWindow();
    QStringList paths;
    for (int i = 0; i < 3; ++i) {
        paths.append(m_fixture->path(u"Later %1.csv"_qs.arg(i)));
        QFile file(paths.last());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Timecode,Comment\n00:00:00:05,Later\n");
    }
    m_model->open(paths);
    // open() has only queued the three files at this point, so the close below comes in the middle
    // of the hand-off.
    QCOMPARE(m_model->openingFileCount(), qsizetype(3));
    QVERIFY(m_window->close());
    QCOMPARE(m_model->openingFileCount(), qsizetype(0));
    // The files still to come would fill the closed review again.
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents();
    QVERIFY(!m_model->hasSource());
}

// An empty button name stands for Escape. The last column picks which outcome the test checks:
// window closed and model empty, or both kept.
void DocumentWindowTest::closeWithChanges_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("saveTo");
    QTest::addColumn<bool>("closes");

    // An empty "saveTo" cancels the save dialog.
    QTest::newRow("Escape keeps window and changes") << QString() << QString() << false;
    QTest::newRow("Cancel keeps window and changes") << u"Cancel"_qs << QString() << false;
    QTest::newRow("Don't Save resets and closes") << u"Don't Save"_qs << QString() << true;
    QTest::newRow("Save, dialog cancelled: kept") << u"Save"_qs << QString() << false;
    // /proc stays read-only even for root, which a folder's mode would not stop.
    QTest::newRow("Save into a read-only folder: kept") << u"Save"_qs << u"/proc/review.vellumar"_qs << false;
    QTest::newRow("Save written: closes") << u"Save"_qs << u"review.vellumar"_qs << true;
}

void DocumentWindowTest::closeWithChanges()
{
    QFETCH(QString, button);
    QFETCH(QString, saveTo);
    QFETCH(bool, closes);

    showWindow();
    editReview(*m_model);
    QSignalSpy closed(m_window.get(), &DocumentWindow::closed);

    // close() returns false even in the rows that end up closing, because the answer isn't known
    // yet. The real close follows the answer and is seen through the spy.
    QVERIFY(!m_window->close());
    QMessageBox *box = saveQuestion();
    QVERIFY(box);
    QCOMPARE(box->text(), u"Save the comments before closing?"_qs);
    QCOMPARE(box->informativeText(), u"Comments written in Vellumar are lost unless they're saved to a document."_qs);
    QCOMPARE(box->windowModality(), Qt::WindowModal);
    QCOMPARE(box->parentWidget(), m_window.get());

    QVERIFY(answerSaveQuestion(box, button, m_fixture->dialogs, saveTo, QDir(m_fixture->path({}))));
    if (closes) {
        QTRY_COMPARE(closed.count(), 1);
        QVERIFY(!m_window->isVisible());
        QVERIFY(!m_model->hasSource());
        QVERIFY(!m_model->hasUnsavedChanges());
        return;
    }
    // Lets the answer play out and the save dialog finish first, so a close that came late would
    // be counted below.
    QTest::qWait(0);
    QTRY_VERIFY(m_fixture->dialogs.openSaves() == 0);
    QCOMPARE(closed.count(), 0);
    QVERIFY(m_window->isVisible());
    QVERIFY(m_model->hasSource());
    QVERIFY(m_model->hasUnsavedChanges());
    // The failure is reported some time after the answer, so it is polled for, and value_or()
    // covers the tries before any message exists.
    if (saveTo.startsWith(u"/proc"_qs))
        QTRY_VERIFY(m_model->messages().errorMessage().value_or(QString()).startsWith(u"Saving failed: "_qs));
    // The question comes back on the next close.
    QVERIFY(!m_window->close());
    QVERIFY(saveQuestion());
}

void DocumentWindowTest::secondCloseWhileAsking()
{
    showWindow();
    editReview(*m_model);
    QVERIFY(!m_window->close());
    QMessageBox *first = saveQuestion();
    QVERIFY(first);
    QVERIFY(!m_window->close());
    // Looks boxes up by object name, so a second question stacked on the first would make this 2.
    QCOMPARE(m_window->findChildren<QMessageBox *>(u"saveQuestion"_qs).size(), 1);
    QCOMPARE(saveQuestion(), first);
    QVERIFY(m_window->isVisible());
    QVERIFY(m_model->hasUnsavedChanges());
}

void DocumentWindowTest::commentColumnSetting()
{
    const Window::CommentColumnSetting setting(m_fixture->settings());
    QVERIFY(setting.showsComments());
    setting.setShowsComments(false);
    // A new object over the same settings shows that the value was stored and not just remembered
    // by the first one.
    QVERIFY(!Window::CommentColumnSetting(m_fixture->settings()).showsComments());
    // A key of its own, apart from the model's settings.
    QCOMPARE(m_fixture->settings().value(u"Document/showsComments"_qs).toBool(), false);
    QVERIFY(!m_fixture->settings().value(u"showsComments"_qs).isValid());
}

void DocumentWindowTest::largeFileReadShowsAndCancels()
{
    // Every fixture counts as a large file for this model.
    m_model.reset();
    // Has to be set before makeModel(), which is why the model from init() is dropped and built
    // again.
    m_fixture->backgroundReadSize = 8;
    m_model = m_fixture->makeModel();
    openReview(*m_model);
    // The review is now read in the background, so its source is polled for, where init() could
    // check it at once.
    QTRY_VERIFY(m_model->hasSource());
    showWindow();
    dismissNotInLibrary(*m_model);
    Views::FileReadBar *bar = m_window->fileReadBar();
    QVERIFY(bar->isHidden());
    const std::optional<CommentSource> before = m_model->source();

    // Holds the read job so that the bar stays up long enough to be seen and clicked.
    m_fixture->gates.close(Model::JobKind::fileRead);
    m_model->open({QStringLiteral(VELLUMAR_SOURCE_DIR "/tests/model/data/spot.fiojson")});
    QTRY_VERIFY(bar->isVisible());
    QTRY_VERIFY(bar->progressBar()->value() > 0);
    WindowTest::grabForReview(*m_window, u"document-reading"_qs);
    QTest::mouseClick(bar->cancelButton(), Qt::LeftButton);
    QTRY_VERIFY(bar->isHidden());
    // Released only after the cancel. The held job then runs to its end, and its result must not
    // replace the source saved in before.
    m_fixture->gates.open(Model::JobKind::fileRead);
    QTRY_VERIFY(!m_model->jobs().isRunning(Model::JobKind::fileRead));
    QVERIFY(m_window->isVisible());
    QCOMPARE(m_model->source(), before);
}

VELLUMAR_WINDOW_TEST_MAIN(DocumentWindowTest)
#include "tst_documentwindow.moc"
