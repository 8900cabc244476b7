#include "documenttesting.h"
#include "modelfixture.h"
#include "windowfixture.h"
#include "windowtesting.h"
#include "app/vellumarapp.h"
#include "platform/singleinstance.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace DocumentTesting;

// Files from the desktop: the launch's own arguments, and those a later launch hands to the
// running instance (the real executable, started as the desktop starts it).
class DesktopOpenTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void coldStartOpensItsDocument();
    void secondLaunchHandsOverItsFilesInOrder();
    void emptySecondLaunchBringsTheWindowUp_data();
    void emptySecondLaunchBringsTheWindowUp();

private:
    void launch();
    /// Runs the executable as a second launch from the files' folder; its exit code, or -1 when
    /// it did not end by itself.
    [[nodiscard]] int secondLaunch(const QStringList &arguments);
    [[nodiscard]] QString file(const QString &name) const { return m_files.filePath(name); }

    QTemporaryDir m_runtime;
    QTemporaryDir m_files;
    std::unique_ptr<ModelFixture> m_fixture;
    std::unique_ptr<VellumarApp> m_app;
    std::unique_ptr<Platform::SingleInstance> m_instance;
};

void DesktopOpenTest::initTestCase()
{
    QVERIFY(m_runtime.isValid() && m_files.isValid());
    // The instance socket lives in the user's runtime folder: a private one for the test.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    VellumarDocument first = minimalDocument();
    first.name = u"First"_qs;
    first.comments = {stored(3, u"first document"_qs)};
    writeBytes(file(u"first.vellumar"_qs), first.encoded());
    VellumarDocument second = minimalDocument();
    second.name = u"Second"_qs;
    second.comments = {stored(5, u"second document"_qs), stored(9, u"and more"_qs)};
    writeBytes(file(u"second.vellumar"_qs), second.encoded());
}

void DesktopOpenTest::init()
{
    m_fixture = std::make_unique<ModelFixture>();
    VellumarApp::Hooks hooks;
    hooks.save = &WindowTesting::saveReview;
    hooks.quit = [] {};
    m_app = std::make_unique<VellumarApp>(m_fixture->inputs(), m_fixture->seams(), std::move(hooks));
}

void DesktopOpenTest::cleanup()
{
    m_instance.reset();
    m_app.reset();
    m_fixture.reset();
    QTest::qWait(0);
}

void DesktopOpenTest::launch()
{
    m_instance = std::make_unique<Platform::SingleInstance>();
    QVERIFY(m_instance->listen());
    connect(m_instance.get(), &Platform::SingleInstance::filesReceived, m_app.get(), &VellumarApp::openFiles);
    connect(m_instance.get(), &Platform::SingleInstance::reopenRequested, m_app.get(), &VellumarApp::reopen);
    m_app->start();
}

int DesktopOpenTest::secondLaunch(const QStringList &arguments)
{
    QProcess process;
    process.setProgram(QStringLiteral(VELLUMAR_EXECUTABLE));
    process.setArguments(arguments);
    process.setWorkingDirectory(m_files.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    QSignalSpy finished(&process, &QProcess::finished);
    process.start();
    // The running instance answers from this event loop, so the wait must keep it turning.
    if (!finished.wait(30000)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

void DesktopOpenTest::coldStartOpensItsDocument()
{
    // The launch's argument waits for the Welcome window, then opens as any later file does.
    m_app->openFiles({file(u"second.vellumar"_qs)});
    QVERIFY(!m_app->windows().welcomeWindow());
    QVERIFY(!m_app->model().hasSource());
    launch();
    QTRY_VERIFY(m_app->windows().documentWindow() && m_app->windows().documentWindow()->isVisible());
    QTRY_VERIFY(!m_app->windows().welcomeWindow());
    QCOMPARE(m_app->model().documentURL(), std::optional<QString>(file(u"second.vellumar"_qs)));
    QStringList texts;
    for (const ReviewComment &comment : m_app->model().visibleComments())
        texts.append(comment.text);
    QCOMPARE(texts, (QStringList{u"second document"_qs, u"and more"_qs}));
}

void DesktopOpenTest::secondLaunchHandsOverItsFilesInOrder()
{
    launch();
    QSignalSpy received(m_instance.get(), &Platform::SingleInstance::filesReceived);
    // One path relative to the second launch's own folder, one absolute.
    QCOMPARE(secondLaunch({u"first.vellumar"_qs, file(u"second.vellumar"_qs)}), 0);
    QCOMPARE(received.size(), 1);
    QCOMPARE(received.first().first().toStringList(),
             (QStringList{file(u"first.vellumar"_qs), file(u"second.vellumar"_qs)}));
    // Both opened, the second last: it is the open review.
    QTRY_COMPARE(m_app->model().documentURL(), std::optional<QString>(file(u"second.vellumar"_qs)));
    QTRY_VERIFY(m_app->windows().documentWindow() && m_app->windows().documentWindow()->isVisible());
}

void DesktopOpenTest::emptySecondLaunchBringsTheWindowUp_data()
{
    QTest::addColumn<bool>("withComments");
    QTest::addColumn<bool>("hidden");
    QTest::newRow("minimised Welcome") << false << false;
    QTest::newRow("no window, no comments: Welcome") << false << true;
    QTest::newRow("no window, comments open: Document") << true << true;
}

void DesktopOpenTest::emptySecondLaunchBringsTheWindowUp()
{
    QFETCH(bool, withComments);
    QFETCH(bool, hidden);
    launch();
    if (withComments) {
        WindowTesting::openReview(m_app->model());
        QTRY_VERIFY(m_app->windows().documentWindow());
    }
    QWidget *window = withComments ? static_cast<QWidget *>(m_app->windows().documentWindow())
                                   : static_cast<QWidget *>(m_app->windows().welcomeWindow());
    QTRY_VERIFY(window->isVisible());
    if (hidden)
        window->hide();
    else
        window->showMinimized();
    QTest::qWait(0);

    QCOMPARE(secondLaunch({}), 0);
    QWidget *shown = withComments ? static_cast<QWidget *>(m_app->windows().documentWindow())
                                  : static_cast<QWidget *>(m_app->windows().welcomeWindow());
    QVERIFY(shown);
    QTRY_VERIFY(shown->isVisible() && !shown->isMinimized());
}

VELLUMAR_WINDOW_TEST_MAIN(DesktopOpenTest)

#include "tst_desktopopen.moc"
