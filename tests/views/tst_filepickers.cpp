/*
 * Drives the file dialogs from request to result. A picker request made on the model has to open a
 * dialog on the one window whose presenter matches the review state, and however that dialog ends,
 * the request has to be withdrawn. A fresh fixture with a presenter on each window is built before
 * each test row; the tests then act through the model and look for the dialog among the window's
 * children. Name filters are checked directly, without opening a dialog.
 */
#include "model/convertermodel.h"
#include "model/messagecenter.h"
#include "model/windowrequests.h"
#include "views/filepickerpresenter.h"
#include "windowfixture.h"

#include <QApplication>
#include <QPushButton>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QPointer>
#include <QFileDialog>
#include <QTest>

// The file dialogs the model asks for, on the stand-in Welcome and Document windows.
class FilePickersTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void requestOpensOnOneWindowOnly_data();
    void requestOpensOnOneWindowOnly();
    void everyEndClearsTheRequest_data();
    void everyEndClearsTheRequest();
    void closedWindowLetsTheNextRequestOpen();
    void chosenFilesReachTheModel();
    void nameFiltersOfEachKind_data();
    void nameFiltersOfEachKind();

private:
    // Finds a dialog by parentage, so a closed one still turns up until it is deleted, and a
    // hidden one counts too. Callers check visibility or wait where that matters. Null means the
    // window has none.
    [[nodiscard]] static QFileDialog *dialogOn(QWidget &window) { return window.findChild<QFileDialog *>(); }

    std::unique_ptr<WindowFixture> m_fixture;
};

void FilePickersTest::init()
{
    m_fixture = std::make_unique<WindowFixture>();
    // Both presenters watch the same requests under opposite conditions, so a request is answered
    // by one window and not by both.
    new FilePickerPresenter(m_fixture->requests(), m_fixture->welcomeWindow(),
                            FilePickerPresenter::PresentsWhen::noReviewOpen);
    new FilePickerPresenter(m_fixture->requests(), m_fixture->documentWindow(),
                            FilePickerPresenter::PresentsWhen::reviewOpen);
}

void FilePickersTest::cleanup()
{
    // Qt Test runs this after a failed row as well, so a request left active does not carry over
    // into the next one.
    m_fixture.reset();
}

// Each row pairs a review state and a picker kind with the file mode expected: comment exports and
// replies take several files, media a single one, the library and the reference folder a
// directory.
void FilePickersTest::requestOpensOnOneWindowOnly_data()
{
    QTest::addColumn<bool>("reviewOpen");
    QTest::addColumn<Model::FilePickerKind>("kind");
    QTest::addColumn<QFileDialog::FileMode>("mode");
    QTest::newRow("no review, comment export") << false << Model::FilePickerKind::commentExport
                                               << QFileDialog::ExistingFiles;
    QTest::newRow("no review, library") << false << Model::FilePickerKind::library << QFileDialog::Directory;
    QTest::newRow("review, media") << true << Model::FilePickerKind::media << QFileDialog::ExistingFile;
    QTest::newRow("review, reply") << true << Model::FilePickerKind::webReviewReply << QFileDialog::ExistingFiles;
    QTest::newRow("review, reference folder") << true << Model::FilePickerKind::referenceFolder
                                              << QFileDialog::Directory;
}

void FilePickersTest::requestOpensOnOneWindowOnly()
{
    QFETCH(bool, reviewOpen);
    QFETCH(Model::FilePickerKind, kind);
    QFETCH(QFileDialog::FileMode, mode);
    if (reviewOpen)
        QVERIFY(m_fixture->openComments());
    m_fixture->model().requests().presentPicker(kind);

    QWidget &shows = reviewOpen ? m_fixture->documentWindow() : m_fixture->welcomeWindow();
    QWidget &other = reviewOpen ? m_fixture->welcomeWindow() : m_fixture->documentWindow();
    QFileDialog *dialog = dialogOn(shows);
    // The dialog has to exist as soon as presentPicker() returns. One opened with exec() would
    // hold the test inside its own event loop.
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    // Window modality blocks the dialog's own window and leaves the other one usable.
    QCOMPARE(dialog->windowModality(), Qt::WindowModal);
    QCOMPARE(dialog->fileMode(), mode);
    QCOMPARE(dialogOn(other), nullptr);
}

void FilePickersTest::everyEndClearsTheRequest_data()
{
    QTest::addColumn<QString>("ending");
    QTest::newRow("Cancel") << u"cancel"_qs;
    QTest::newRow("Escape") << u"escape"_qs;
    QTest::newRow("title bar") << u"close"_qs;
    QTest::newRow("window closed") << u"window"_qs;
}

void FilePickersTest::everyEndClearsTheRequest()
{
    QFETCH(QString, ending);
    ConverterModel &model = m_fixture->model();
    model.requests().presentPicker(Model::FilePickerKind::commentExport);
    // The QPointer turns null when the dialog is destroyed, which lets the check below tell
    // deleted from merely hidden.
    QPointer<QFileDialog> dialog = dialogOn(m_fixture->welcomeWindow());
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));

    if (ending == u"cancel"_qs) {
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        QVERIFY(buttons);
        QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    } else if (ending == u"escape"_qs) {
        QTest::keyClick(dialog, Qt::Key_Escape);
    } else if (ending == u"close"_qs) {
        dialog->close();
    } else {
        // The dialog itself is not touched here: closing the window under it has to end the
        // request too.
        m_fixture->welcomeWindow().close();
    }
    // The request has to be cleared at once, while the dialog may be deleted later from the event
    // loop, hence the wait on the next line.
    QCOMPARE(model.requests().activePicker(), std::nullopt);
    QTRY_VERIFY(!dialog);
    // Giving up is no error: no source is set and no message appears.
    QCOMPARE(model.source(), std::nullopt);
    QCOMPARE(model.messages().errorMessage(), std::nullopt);
}

void FilePickersTest::closedWindowLetsTheNextRequestOpen()
{
    ConverterModel &model = m_fixture->model();
    QVERIFY(m_fixture->openComments());
    model.requests().presentPicker(Model::FilePickerKind::media);
    QVERIFY(dialogOn(m_fixture->documentWindow()));
    m_fixture->documentWindow().close();
    QCOMPARE(model.requests().activePicker(), std::nullopt);

    m_fixture->documentWindow().show();
    // The old dialog has to be gone first, or dialogOn() could return it in place of the new one.
    QTRY_COMPARE(dialogOn(m_fixture->documentWindow()), nullptr);
    model.requests().presentPicker(Model::FilePickerKind::media);
    // The request stays active for as long as its dialog is open.
    QCOMPARE(model.requests().activePicker(), Model::FilePickerKind::media);
    QVERIFY(dialogOn(m_fixture->documentWindow()));
    QVERIFY(dialogOn(m_fixture->documentWindow())->isVisible());
}

void FilePickersTest::chosenFilesReachTheModel()
{
    ConverterModel &model = m_fixture->model();
    model.requests().presentPicker(Model::FilePickerKind::commentExport);
    QFileDialog *dialog = dialogOn(m_fixture->welcomeWindow());
    QVERIFY(dialog);
    dialog->setDirectory(QFileInfo(WindowFixture::dataFile(u"review.csv"_qs)).absolutePath());
    dialog->selectFile(WindowFixture::dataFile(u"review.csv"_qs));
    // QFileDialog declares accept() protected, so it is called by name, as a slot.
    QMetaObject::invokeMethod(dialog, "accept");
    QCOMPARE(model.requests().activePicker(), std::nullopt);
    // The request ends with the dialog, but the file may still be loading, so only the source is
    // waited for.
    QTRY_VERIFY(model.hasSource());
    QCOMPARE(model.source()->comments.size(), 4);
}

void FilePickersTest::nameFiltersOfEachKind_data()
{
    QTest::addColumn<Model::FilePickerKind>("kind");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    QTest::newRow("comment export") << Model::FilePickerKind::commentExport
                                    << QStringList{u"*.vellumar"_qs, u"*.vellumarreview"_qs, u"*.csv"_qs,
                                                   u"*.fiojson"_qs, u"*.edl"_qs, u"*.mp4"_qs, u"*.mov"_qs}
                                    << QStringList{u"*.pdf"_qs};
    // The space in "*.vellumar " ends the pattern. Without it, the search would also match the
    // start of "*.vellumarreview", which this kind does accept.
    QTest::newRow("reply") << Model::FilePickerKind::webReviewReply << QStringList{u"*.vellumarreview"_qs}
                           << QStringList{u"*.csv"_qs, u"*.vellumar "_qs, u"*.mp4"_qs};
    QTest::newRow("media") << Model::FilePickerKind::media << QStringList{u"*.mp4"_qs, u"*.mxf"_qs, u"*.wav"_qs}
                           << QStringList{u"*.csv"_qs};
}

void FilePickersTest::nameFiltersOfEachKind()
{
    QFETCH(Model::FilePickerKind, kind);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    const QStringList filters = Views::nameFilters(kind);
    QVERIFY(!filters.isEmpty());
    // The first filter takes every file the kind accepts.
    const QString all = filters.first() + u' ';
    // A pattern counts only with a space or a closing bracket after it, so "*.vellumarreview"
    // cannot stand in for "*.vellumar".
    for (const QString &pattern : present)
        QVERIFY2(all.contains(pattern + u' ') || all.contains(pattern + u')'), qPrintable(pattern));
    // Unwanted patterns are looked for in all the filters joined together, not just in the first.
    for (const QString &pattern : absent)
        QVERIFY2(!filters.join(u' ').contains(pattern), qPrintable(pattern));
    // The library is picked as a directory, so it has no name filters.
    QVERIFY(Views::nameFilters(Model::FilePickerKind::library).isEmpty());
}

VELLUMAR_WINDOW_TEST_MAIN(FilePickersTest)
#include "tst_filepickers.moc"
