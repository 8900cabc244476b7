#include "documenttesting.h"
#include "model/commentediting.h"
#include "modelfixture.h"
#include "windowfixture.h"
#include "windowtesting.h"
#include "app/vellumarapp.h"
#include "platform/singleinstance.h"

#include <QLocalServer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <poll.h>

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
    void aBusyInstanceTakesTheLaunchWhenFree();
    void aLaunchThatIsNeverAnsweredEndsWithAnError();

private:
    void launch();
    /// Runs the executable as a second launch from the files' folder; its exit code, or -1 when
    /// it did not end by itself.
    [[nodiscard]] int secondLaunch(const QStringList &arguments);
    void startSecondLaunch(QProcess &process, const QStringList &arguments,
                           QProcess::ProcessChannelMode channels = QProcess::ForwardedChannels);
    /// Blocks this event loop until a launch has connected to the instance.
    [[nodiscard]] bool waitForPendingLaunch() const;
    [[nodiscard]] static int secondLaunchEnd(QProcess &process, int timeoutMs);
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
    startSecondLaunch(process, arguments);
    return secondLaunchEnd(process, 30000);
}

void DesktopOpenTest::startSecondLaunch(QProcess &process, const QStringList &arguments,
                                        QProcess::ProcessChannelMode channels)
{
    process.setProgram(QStringLiteral(VELLUMAR_EXECUTABLE));
    process.setArguments(arguments);
    process.setWorkingDirectory(m_files.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(channels);
    process.start();
}

bool DesktopOpenTest::waitForPendingLaunch() const
{
    const auto *server = m_instance->findChild<QLocalServer *>();
    if (!server)
        return false;
    pollfd pending{static_cast<int>(server->socketDescriptor()), POLLIN, 0};
    return ::poll(&pending, 1, 60000) == 1;
}

int DesktopOpenTest::secondLaunchEnd(QProcess &process, int timeoutMs)
{
    // The running instance answers from this event loop, so the wait must keep it turning.
    QSignalSpy finished(&process, &QProcess::finished);
    if (process.state() != QProcess::NotRunning && !finished.wait(timeoutMs)) {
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
    for (const ReviewComment &comment : m_app->model().editing().visibleComments())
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

void DesktopOpenTest::aBusyInstanceTakesTheLaunchWhenFree()
{
    launch();
    QSignalSpy received(m_instance.get(), &Platform::SingleInstance::filesReceived);
    // A name that a hand-off by lines would cut at its line break.
    const QString path = file(u"Day 1\nreview.vellumar"_qs);
    QVERIFY(QFile::copy(file(u"first.vellumar"_qs), path));

    QProcess process;
    startSecondLaunch(process, {path});
    // The instance is held busy for 10 s once the launch has connected: nothing turns this
    // event loop, as under a long open or a stalled disk.
    QVERIFY(waitForPendingLaunch());
    QThread::sleep(10);

    // The launch waited, handed its file over and ended: no second instance.
    QCOMPARE(secondLaunchEnd(process, 40000), 0);
    QTRY_COMPARE(m_app->model().documentURL(), std::optional<QString>(path));
    QTest::qWait(500);
    QCOMPARE(received.size(), 1);
    QCOMPARE(received.first().first().toStringList(), QStringList{path});
}

void DesktopOpenTest::aLaunchThatIsNeverAnsweredEndsWithAnError()
{
    launch();
    QSignalSpy received(m_instance.get(), &Platform::SingleInstance::filesReceived);
    QProcess process;
    startSecondLaunch(process, {file(u"first.vellumar"_qs)}, QProcess::SeparateChannels);
    // Busy for longer than the launch waits: this event loop stands still until it has ended.
    QVERIFY(waitForPendingLaunch());
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    QVERIFY(process.readAllStandardError().contains("did not answer within 30 seconds; nothing was opened"));
    // Free again, the instance does not open what the launch gave up on.
    QTest::qWait(500);
    QCOMPARE(received.size(), 0);
    QVERIFY(!m_app->model().hasSource());
}

VELLUMAR_WINDOW_TEST_MAIN(DesktopOpenTest)

#include "tst_desktopopen.moc"
