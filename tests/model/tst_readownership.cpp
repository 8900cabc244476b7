// A file read on a worker belongs to the open that started it: a later open, a close or a reset
// cancels it and its set never lands over the review opened since. The model waits for its
// workers before its areas go. Many files open one a turn of the event loop, and Cancel stops
// before the next one.

#include "importtesting.h"
#include "model/commentediting.h"
#include "model/importsettings.h"
#include "model/messagecenter.h"
#include "model/webreviewsession.h"
#include "modelfixture.h"
#include "webreviewtesting.h"

#include <QSignalSpy>
#include <QTest>

#include <thread>

using namespace WebReviewTesting;
using Model::JobKind;

namespace {

// Files larger than this are read on a worker; every small fixture stays below it.
constexpr qint64 threshold = 4096;

// A CSV over the threshold: one comment a frame, each named after its row.
QByteArray largeExport()
{
    QByteArray csv = "Timecode,Comment\n";
    for (int row = 0; csv.size() <= 2 * threshold; ++row)
        csv += QString::asprintf("00:00:%02d:%02d,large %d\n", row / 24 % 60, row % 24, row).toUtf8();
    return csv;
}

QString firstText(const ConverterModel &model)
{
    return model.source() && !model.source()->comments.isEmpty() ? model.source()->comments.first().text : QString();
}

enum class Later { openCSV, openDocument, reset };

} // namespace

Q_DECLARE_METATYPE(Later)

class ReadOwnershipTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void aLaterOpenOrResetDropsTheRead_data();
    void aLaterOpenOrResetDropsTheRead();
    void cancelKeepsDismissedWarnings();
    void largeRepliesAreReadOnAWorker();
    void teardownWaitsForTheWorkers_data();
    void teardownWaitsForTheWorkers();
    void manyFilesOpenOneATurnAndCancelStops();
    void anUnreadableEditedTimeStaysAtItsRecord();

private:
    std::unique_ptr<ModelFixture> m_fixture;
    std::unique_ptr<ConverterModel> m_model;
};

void ReadOwnershipTest::init()
{
    m_fixture = std::make_unique<ModelFixture>();
    QVERIFY(m_fixture->isValid());
    m_fixture->backgroundReadSize = threshold;
    m_model = m_fixture->makeModel();
}

void ReadOwnershipTest::cleanup()
{
    // Every gate opens before the model waits for its workers.
    for (JobKind kind : {JobKind::fileRead, JobKind::libraryDiscovery})
        m_fixture->gates.open(kind);
    m_model.reset();
    m_fixture.reset();
}

void ReadOwnershipTest::aLaterOpenOrResetDropsTheRead_data()
{
    QTest::addColumn<Later>("later");
    QTest::addColumn<QString>("stays");
    QTest::newRow("a small export") << Later::openCSV << u"Small one"_qs;
    QTest::newRow("a document") << Later::openDocument << u"Saved one"_qs;
    QTest::newRow("a reset (the window closed)") << Later::reset << QString();
}

void ReadOwnershipTest::aLaterOpenOrResetDropsTheRead()
{
    QFETCH(Later, later);
    QFETCH(QString, stays);
    ConverterModel &model = *m_model;
    const QString large = writeFile(*m_fixture, u"Large.csv"_qs, largeExport());
    const QString small = writeFile(*m_fixture, u"Small.csv"_qs, "Timecode,Comment\n00:00:00:05,Small one\n");
    QString document;
    {
        ModelFixture writer;
        std::unique_ptr<ConverterModel> saver = writer.makeModel();
        saver->open({writeFile(writer, u"Saved.csv"_qs, "Timecode,Comment\n00:00:00:07,Saved one\n")});
        document = m_fixture->path(u"Saved.vellumar"_qs);
        QCOMPARE(saver->writeDocument(document), std::nullopt);
    }

    QList<Model::JobOutcome> reads;
    connect(&model.jobs(), &Model::Jobs::settled, this, [&reads](JobKind kind, Model::JobOutcome outcome) {
        if (kind == JobKind::fileRead)
            reads.append(outcome);
    });
    m_fixture->gates.close(JobKind::fileRead);
    model.open({large});
    QTRY_COMPARE(m_fixture->gates.held(JobKind::fileRead), 1);
    switch (later) {
    case Later::openCSV:
        model.open({small});
        break;
    case Later::openDocument:
        model.open({document});
        break;
    case Later::reset:
        model.resetDocument();
        break;
    }
    QVERIFY(!model.imports().isReadingFile());
    QCOMPARE(firstText(model), stays);
    const std::optional<QString> name = model.fileName();

    m_fixture->gates.open(JobKind::fileRead);
    QTRY_COMPARE(reads, QList<Model::JobOutcome>{Model::JobOutcome::dropped});
    QCoreApplication::processEvents();
    QCOMPARE(firstText(model), stays);
    QCOMPARE(model.fileName(), name);
    QVERIFY(!model.imports().isReadingFile());
}

void ReadOwnershipTest::cancelKeepsDismissedWarnings()
{
    // A review whose warning the user dismissed, then a large file whose read is cancelled.
    ConverterModel &model = *m_model;
    model.open({writeFile(*m_fixture, u"Warned.csv"_qs, "Timecode,Comment\n00:00:00:05,Kept\n")});
    QVERIFY(model.source() && !model.source()->warnings.isEmpty());
    model.messages().dismissAllWarnings();
    const QSet<QString> dismissed = model.messages().dismissedWarnings();
    QVERIFY(!dismissed.isEmpty());

    m_fixture->gates.close(JobKind::fileRead);
    model.open({writeFile(*m_fixture, u"Large.csv"_qs, largeExport())});
    QTRY_COMPARE(m_fixture->gates.held(JobKind::fileRead), 1);
    model.imports().cancelFileRead();
    m_fixture->gates.open(JobKind::fileRead);
    QTRY_VERIFY(!model.jobs().isRunning(JobKind::fileRead));
    QCOMPARE(model.messages().dismissedWarnings(), dismissed);
    QVERIFY(model.messages().visibleWarnings().isEmpty());
    QCOMPARE(firstText(model), u"Kept"_qs);

    // A read that comes back brings every warning back, as any opened file does.
    model.open({writeFile(*m_fixture, u"Large.csv"_qs, largeExport())});
    QTRY_COMPARE(firstText(model), u"large 0"_qs);
    QVERIFY(model.messages().dismissedWarnings().isEmpty());
}

void ReadOwnershipTest::largeRepliesAreReadOnAWorker()
{
    ConverterModel &model = *m_model;
    openProject(*m_fixture, model);
    VellumarDocument document = reply(1, {{20, u"Zoe"_qs}});
    // Padding in a note the import keeps no copy of, so the reply is over the threshold.
    document.roundNote = QString(int(threshold), u'x');
    const QString path = writeReply(*m_fixture, document);

    m_fixture->gates.close(JobKind::fileRead);
    model.open({path});
    QTRY_COMPARE(m_fixture->gates.held(JobKind::fileRead), 1);
    QVERIFY(model.imports().isReadingFile());
    QCOMPARE(model.imports().readingFileName(), u"Spot_R01_Zoe.vellumarreview"_qs);
    QCOMPARE(model.source()->comments.size(), 2);
    m_fixture->gates.open(JobKind::fileRead);
    QTRY_COMPARE(model.source()->comments.size(), 3);
    QVERIFY(!model.imports().isReadingFile());

    // Cancelled, it merges nothing.
    const QString second = writeReply(*m_fixture, reply(2, {{30, u"Ike"_qs}}), u"Spot_R02_Ike.vellumarreview"_qs);
    QFile grown(second);
    QVERIFY(grown.open(QIODevice::Append));
    QVERIFY(grown.write(QByteArray(int(threshold), ' ')) > 0);
    grown.close();
    m_fixture->gates.close(JobKind::fileRead);
    model.open({second});
    QTRY_COMPARE(m_fixture->gates.held(JobKind::fileRead), 1);
    model.imports().cancelFileRead();
    m_fixture->gates.open(JobKind::fileRead);
    QTRY_VERIFY(!model.jobs().isRunning(JobKind::fileRead));
    QCoreApplication::processEvents();
    QCOMPARE(model.source()->comments.size(), 3);
}

void ReadOwnershipTest::teardownWaitsForTheWorkers_data()
{
    QTest::addColumn<int>("threads");
    QTest::newRow("the pool's own count") << 0;
    QTest::newRow("one thread") << 1;
}

void ReadOwnershipTest::teardownWaitsForTheWorkers()
{
    // The launch discovery holds a worker; an import's read waits behind it (or beside it) and
    // is cancelled by a reset. The model then goes while both are still to finish: the read's
    // worker must find nothing of the model gone. The sanitizers tell.
    QFETCH(int, threads);
    m_model.reset();
    m_fixture = std::make_unique<ModelFixture>();
    m_fixture->backgroundReadSize = 1;
    m_fixture->jobThreads = threads;
    m_fixture->gates.close(JobKind::libraryDiscovery);
    m_model = m_fixture->makeModel();
    QCOMPARE(m_fixture->gates.held(JobKind::libraryDiscovery), 1);
    m_model->open({writeFile(*m_fixture, u"Small.csv"_qs, "Timecode,Comment\n00:00:00:05,Small one\n")});
    QVERIFY(m_model->imports().isReadingFile());
    m_model->resetDocument();
    QVERIFY(!m_model->jobs().isRunning(JobKind::fileRead));

    // The gate opens once the model has let its discovery go, which it does as it goes.
    Model::JobGates &gates = m_fixture->gates;
    std::thread opener([&gates] {
        gates.waitForCancelledHold(JobKind::libraryDiscovery);
        gates.open(JobKind::libraryDiscovery);
    });
    m_model.reset();
    opener.join();
    QCOMPARE(gates.held(JobKind::libraryDiscovery), 0);
}

void ReadOwnershipTest::manyFilesOpenOneATurnAndCancelStops()
{
    ConverterModel &model = *m_model;
    QStringList paths;
    for (int i = 0; i < 6; ++i)
        paths.append(writeFile(*m_fixture, u"File %1.csv"_qs.arg(i), u"Timecode,Comment\n00:00:00:05,File %1\n"_qs.arg(i).toUtf8()));
    QStringList opened;
    connect(&model, &ConverterModel::fileNameChanged, this, [&] { opened.append(model.fileName().value_or(QString())); });

    model.open(paths);
    // The first at once; the next waits for the event loop, and says so.
    QCOMPARE(opened, QStringList{u"File 0.csv"_qs});
    QCOMPARE(model.openingFileNumber(), qsizetype(2));
    QCOMPARE(model.openingFileCount(), qsizetype(6));
    for (int turn = 0; turn < 1000 && opened.size() < 3; ++turn)
        QCoreApplication::processEvents();
    QCOMPARE(opened.size(), 3);
    QCOMPARE(model.openingFileNumber(), qsizetype(4));

    model.cancelOpening();
    QCOMPARE(model.openingFileNumber(), qsizetype(0));
    QCOMPARE(model.openingFileCount(), qsizetype(0));
    const QStringList atCancel = opened;
    for (int turn = 0; turn < 10; ++turn)
        QCoreApplication::processEvents();
    QCOMPARE(opened, atCancel);
    QCOMPARE(model.fileName(), u"File 2.csv"_qs);

    // A later hand-off ends the earlier one too.
    model.open(paths.mid(0, 4));
    model.open({paths.last()});
    for (int turn = 0; turn < 10; ++turn)
        QCoreApplication::processEvents();
    QCOMPARE(model.fileName(), u"File 5.csv"_qs);
    QCOMPARE(model.openingFileCount(), qsizetype(0));
}

void ReadOwnershipTest::anUnreadableEditedTimeStaysAtItsRecord()
{
    ConverterModel &model = *m_model;
    const FrameRate thirty(Rational(30, 1), u"30"_qs);
    const FrameRate twentyFive(Rational(25, 1), u"25"_qs);
    model.imports().setFrameRate(thirty);
    model.imports().setDurationFramesText(u"300"_qs);
    model.open({writeFile(*m_fixture, u"Times.csv"_qs, "Timecode,Comment\n00:00:00:05,Moved\n00:00:09:00,End\n")});
    const ReviewComment comment = model.source()->comments.first();
    model.editing().editComment(comment);
    model.editing().setDraftTimecode(u"00:00:01:29"_qs);
    model.editing().commitCommentDraft();
    QCOMPARE(model.source()->comments.first().frame, 59);

    const QString notice = u"1 edited time(s) can't be read at 25 fps; those comments stay at their file's time"_qs;
    model.imports().setFrameRate(twentyFive);
    QCOMPARE(model.source()->comments.first().frame, 5);
    QVERIFY(model.messages().visibleWarnings().contains(notice));

    // The typed time is kept and applies again at a rate that reads it.
    model.imports().setFrameRate(thirty);
    QCOMPARE(model.source()->comments.first().frame, 59);
    QVERIFY(!model.messages().visibleWarnings().contains(notice));
}

QTEST_GUILESS_MAIN(ReadOwnershipTest)
#include "tst_readownership.moc"
