#include "endtoend.h"
#include "model/commentediting.h"
#include "model/importsettings.h"
#include "windowtesting.h"
#include "platform/singleinstance.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>

using namespace EndToEnd;

// A later launch from the desktop, with a comment export as its argument, while the
// application already runs: the file goes to the running instance and the launch ends.
class SecondLaunchTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void secondLaunchHandsItsExportToTheRunningInstance();
    void aHandOffDuringALargeReadKeepsItsReview();

private:
    QTemporaryDir m_runtime;
};

void SecondLaunchTest::initTestCase()
{
    QVERIFY(m_runtime.isValid());
    // The instance socket lives in the user's runtime folder: a private one for the test.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
}

void SecondLaunchTest::secondLaunchHandsItsExportToTheRunningInstance()
{
    // The first launch, made as main makes it.
    Application running;
    Platform::SingleInstance instance;
    QVERIFY(instance.listen());
    connect(&instance, &Platform::SingleInstance::filesReceived, &running.app(), &VellumarApp::openFiles);
    connect(&instance, &Platform::SingleInstance::reopenRequested, &running.app(), &VellumarApp::reopen);
    QVERIFY(running.start());
    grabWindows(u"1-launched"_qs);

    // The second launch is the real executable on the same display, as the desktop starts it.
    QProcess launch;
    launch.setProgram(QStringLiteral(VELLUMAR_EXECUTABLE));
    launch.setArguments({WindowTesting::csvFixture()});
    launch.setProcessChannelMode(QProcess::ForwardedChannels);
    QSignalSpy finished(&launch, &QProcess::finished);
    launch.start();
    // The running instance answers from this event loop, so the wait keeps it turning.
    QVERIFY(finished.wait(60000));
    QCOMPARE(launch.exitStatus(), QProcess::NormalExit);
    QCOMPARE(launch.exitCode(), 0);

    // The running instance opened it: the Document window took over, with the export's comments.
    QVERIFY(running.waitForDocument());
    QStringList texts;
    for (const ReviewComment &comment : running.model().editing().visibleComments())
        texts.append(comment.text);
    texts.sort();
    QCOMPARE(texts, (QStringList{u"Logo flash"_qs, u"Music too loud"_qs, u"Soft focus"_qs, u"Trim, the head"_qs,
                                 u"Warm colour"_qs}));
    grabWindows(u"2-handed-over"_qs);
    QCOMPARE(running.quits(), 0);
}

void SecondLaunchTest::aHandOffDuringALargeReadKeepsItsReview()
{
    // A large export is still being read when a later launch hands over a small one: the small
    // review opens and stays, and the large read, which came first, never lands over it.
    Application running;
    Platform::SingleInstance instance;
    QVERIFY(instance.listen());
    connect(&instance, &Platform::SingleInstance::filesReceived, &running.app(), &VellumarApp::openFiles);
    QVERIFY(running.start());
    const QString large = running.path(u"Large.csv"_qs);
    {
        QFile file(large);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QByteArray rows = "Timecode,Comment\n";
        for (int row = 0; rows.size() < 9 * 1024 * 1024; ++row)
            rows += QString::asprintf("00:00:%02d:%02d,large comment %d\n", row / 24 % 60, row % 24, row).toUtf8();
        QVERIFY(file.write(rows) == rows.size());
    }
    QList<Model::JobOutcome> reads;
    connect(&running.model().jobs(), &Model::Jobs::settled, this, [&reads](Model::JobKind kind, Model::JobOutcome outcome) {
        if (kind == Model::JobKind::fileRead)
            reads.append(outcome);
    });
    running.gates.close(Model::JobKind::fileRead);
    running.app().openFiles({large});
    QVERIFY(waitFor([&running] { return running.gates.held(Model::JobKind::fileRead) == 1; }));
    grabWindows(u"3-reading-large"_qs);

    QProcess launch;
    launch.setProgram(QStringLiteral(VELLUMAR_EXECUTABLE));
    launch.setArguments({WindowTesting::csvFixture()});
    launch.setProcessChannelMode(QProcess::ForwardedChannels);
    QSignalSpy finished(&launch, &QProcess::finished);
    launch.start();
    QVERIFY(finished.wait(60000));
    QVERIFY(running.waitForDocument());
    QCOMPARE(running.model().fileName(), u"review.csv"_qs);
    QVERIFY(!running.model().imports().isReadingFile());

    // The large read comes back now, dropped unseen.
    running.gates.open(Model::JobKind::fileRead);
    QVERIFY(waitFor([&reads] { return !reads.isEmpty(); }));
    QCOMPARE(reads, QList<Model::JobOutcome>{Model::JobOutcome::dropped});
    QCOMPARE(running.model().fileName(), u"review.csv"_qs);
    QCOMPARE(running.model().source()->comments.size(), 5);
    grabWindows(u"4-small-review-stays"_qs);
}

VELLUMAR_WINDOW_TEST_MAIN(SecondLaunchTest)

#include "tst_gl_secondlaunch.moc"
