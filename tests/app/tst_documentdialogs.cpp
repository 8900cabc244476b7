/*
 * Runs a whole VellumarApp in this process and drives it with keys, picks and clicks, then checks
 * both the dialogs on screen and the state of the model behind them. Each test gets a fresh
 * application that already shows its Welcome window. One test goes from an opened review to the
 * comment editor, the other from an unmapped CSV file through the column form to a review. Windows
 * appear through the event loop, so most checks on them wait, while several model checks expect
 * the change at once.
 */
#include "model/commentediting.h"
#include "model/importsettings.h"
#include "model/librarylookup.h"
#include "modelfixture.h"
#include "windowfixture.h"
#include "windowtesting.h"
#include "app/vellumarapp.h"
#include "views/commenteditorsheet.h"
#include "window/csvcolumnmappingform.h"
#include "window/documentpresentations.h"

#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>

using Window::CSVColumnMappingForm;

// The model's dialogs as the running application shows them: on the window in front, opened
// by the application's own keys.
class DocumentDialogsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void commentKeyOpensTheEditor();
    void columnFormShowsOnWelcomeWithoutAReview();

private:
    // The application is built from this fixture's inputs and seams, so the fixture is created
    // first and released last, both in cleanup() and by the order of these members.
    std::unique_ptr<ModelFixture> m_fixture;
    std::unique_ptr<VellumarApp> m_app;
};

void DocumentDialogsTest::init()
{
    m_fixture = std::make_unique<ModelFixture>();
    VellumarApp::Hooks hooks;
    hooks.save = &WindowTesting::saveReview;
    // A quit request that reaches this hook does nothing, so it cannot end the test process.
    hooks.quit = [] {};
    m_app = std::make_unique<VellumarApp>(m_fixture->inputs(), m_fixture->seams(), std::move(hooks));
    m_app->start();
    // The tests use welcomeWindow() without a null check, so they rely on this wait.
    QTRY_VERIFY(m_app->windows().welcomeWindow() && m_app->windows().welcomeWindow()->isVisible());
}

void DocumentDialogsTest::cleanup()
{
    m_app.reset();
    m_fixture.reset();
    // Handles events the two destructions left posted, before the next test builds its own
    // application.
    QTest::qWait(0);
}

void DocumentDialogsTest::commentKeyOpensTheEditor()
{
    ConverterModel &model = m_app->model();
    m_app->openFiles({WindowTesting::csvFixture()});
    QTRY_VERIFY(m_app->windows().documentWindow() && m_app->windows().documentWindow()->isVisible());
    Window::DocumentWindow *window = m_app->windows().documentWindow();
    // Opened without its video, the review first asks where the video is.
    QTRY_VERIFY(window->presentations()->question(Window::DocumentPresentations::Question::notInLibrary));
    QTest::keyClick(window->presentations()->question(Window::DocumentPresentations::Question::notInLibrary),
                    Qt::Key_Escape);
    // Checked without waiting: Escape has to settle the question in the model at once.
    QVERIFY(!model.library().mediaNotInLibrary());
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));

    // The key goes to the window handle and names no widget, so the application's own key handling
    // has to open the editor.
    QTest::keyClick(window->windowHandle(), Qt::Key_C);
    QTRY_VERIFY(window->presentations()->commentEditor() && window->presentations()->commentEditor()->isVisible());
    Views::CommentEditorSheet *editor = window->presentations()->commentEditor();
    QCOMPARE(editor->windowTitle(), u"New Comment"_qs);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(editor->textEditor()));
    // C typed now is comment text, not a second comment.
    QTest::keyClick(editor->textEditor(), Qt::Key_C);
    // Had the key worked as a shortcut again, the draft would lack this "c".
    QCOMPARE(model.editing().commentDraft()->text, u"c"_qs);
}

void DocumentDialogsTest::columnFormShowsOnWelcomeWithoutAReview()
{
    ConverterModel &model = m_app->model();
    const QString path = m_fixture->path(u"unmapped.csv"_qs);
    QVERIFY(QFile::copy(QStringLiteral(VELLUMAR_SOURCE_DIR "/tests/model/data/unmapped.csv"), path));
    m_app->openFiles({path});
    QWidget *welcome = m_app->windows().welcomeWindow();
    QTRY_VERIFY(welcome->findChild<CSVColumnMappingForm *>() && welcome->findChild<CSVColumnMappingForm *>()->isVisible());
    // Until the columns are chosen there is no review, so the form has only the Welcome window to
    // stand on.
    QVERIFY(!m_app->windows().documentWindow());
    QVERIFY(!model.hasSource());
    CSVColumnMappingForm *form = welcome->findChild<CSVColumnMappingForm *>();
    QCOMPARE(form->windowModality(), Qt::WindowModal);

    for (auto [column, header] : {std::pair{CSVColumnMappingForm::Column::time, u"When"_qs},
                                  std::pair{CSVColumnMappingForm::Column::text, u"Remark"_qs}}) {
        QComboBox *picker = form->picker(column);
        picker->setCurrentIndex(picker->findText(header));
        // setCurrentIndex() does not emit activated(), which Qt keeps for a user's choice, so the
        // test emits it itself.
        emit picker->activated(picker->currentIndex());
    }
    // click() does nothing on a disabled button, so both picks must have been accepted by now.
    form->useButton()->click();
    // The review appears and the windows switch as for any opened file.
    QTRY_VERIFY(m_app->windows().documentWindow() && m_app->windows().documentWindow()->isVisible());
    QCOMPARE(model.source()->comments.size(), 2);
    QVERIFY(!model.imports().isChoosingCSVColumns());
    // The Welcome window may be either destroyed or just hidden.
    QTRY_VERIFY(!m_app->windows().welcomeWindow() || !m_app->windows().welcomeWindow()->isVisible());
    QTest::qWait(0);
    // The form must not follow the switch and show up again on the Document window.
    QVERIFY(!m_app->windows().documentWindow()->findChild<CSVColumnMappingForm *>());
}

VELLUMAR_WINDOW_TEST_MAIN(DocumentDialogsTest)
#include "tst_documentdialogs.moc"
