#include "importsettingstesting.h"
#include "importtesting.h"
#include "model/commentediting.h"
#include "model/importsettings.h"
#include "modelfixture.h"
#include "modeltesting.h"
#include "webreviewtesting.h"

#include "model/messagecenter.h"
#include "model/webreviewsession.h"
#include "review/timecode.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

#include <set>

using namespace ImportTesting;
using Model::JobKind;

namespace {

// Every file of the fixtures is larger than this, so each is read in the background.
constexpr qint64 smallThreshold = 8;

// What a cancelled or failed read must leave untouched.
struct ReviewState {
    std::optional<CommentSource> source;
    std::optional<QString> fileName;
    std::optional<Model::KeptBytes> fileData;
    std::optional<QString> documentURL;
    std::optional<QString> errorMessage;
    int undoCount = 0;
    bool unsaved = false;

    bool operator==(const ReviewState &) const = default;
};

ReviewState stateOf(ConverterModel &model)
{
    return {model.source(), model.fileName(), model.fileData(), model.documentURL(),
            model.messages().errorMessage(), model.undoStack()->count(), model.hasUnsavedChanges()};
}

QStringList texts(const ConverterModel &model)
{
    QStringList all;
    if (model.source()) {
        for (const ReviewComment &comment : model.source()->comments)
            all.append(comment.text);
    }
    return all;
}

// The records of the file read stay with the model, so that a re-read at another rate,
// duration or start derives from them instead of parsing the file again on the GUI thread.
bool keepsTheRecordsOf(const ConverterModel &model, const QString &file)
{
    const std::optional<Model::KeptRecords> &kept = ModelTesting::keptRecords(model);
    return kept && model.fileData() &&
           kept->parsedFrom(*model.fileData(), Model::lowerCasedExtension(file), model.imports().csvColumnMapping());
}

// A CSV export over a few of the kept form's compressed blocks, one comment a frame; each
// row's second and third cells name it and its row.
QByteArray longExport(const QByteArray &header)
{
    QByteArray csv = header + "\r\n";
    for (int row = 0; csv.size() < 3 * Model::KeptBytes::blockSize; ++row) {
        const int seconds = row / 24;
        csv += QString::asprintf("%02d:%02d:%02d:%02d,comment %d,note %d,Ana\r\n", seconds / 3600,
                                 seconds / 60 % 60, seconds % 60, row % 24, row, row)
                   .toUtf8();
    }
    return csv;
}

QMap<qint64, QUuid> idsByIndex(const ConverterModel &model)
{
    QMap<qint64, QUuid> ids;
    for (const ReviewComment &comment : model.source()->comments)
        ids.insert(comment.index, comment.id);
    return ids;
}

// The counts and rounds the model gives of its open set, beside those the set itself gives.
void verifyCountsOfTheSet(ConverterModel &model)
{
    const QList<ReviewComment> &comments = model.source()->comments;
    std::set<qint64> frames;
    std::set<qint64> rounds;
    for (const ReviewComment &comment : comments) {
        frames.insert(comment.frame);
        if (comment.reviewRound())
            rounds.insert(*comment.reviewRound());
    }
    QCOMPARE(model.editing().includedCommentCount(), comments.size());
    QCOMPARE(model.editing().includedMarkerCount(), qint64(frames.size()));
    QCOMPARE(model.editing().availableReviewRounds(), QList<qint64>(rounds.cbegin(), rounds.cend()));
    QCOMPARE(model.webReview().nextWebReviewRound(), rounds.empty() ? 1 : *rounds.rbegin() + 1);
}

} // namespace

class BackgroundReadTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void largeFilesAreReadInTheBackground_data();
    void largeFilesAreReadInTheBackground();
    void smallFilesStayImmediate();
    void workedOutCountsAndIdsHoldThroughEdits_data();
    void workedOutCountsAndIdsHoldThroughEdits();
    void cancelLeavesTheReviewAsItWas();
    void laterFilesWaitForTheRead();
    void failuresSayWhatAnImmediateReadSays_data();
    void failuresSayWhatAnImmediateReadSays();
    void aMappingChangeRereadsTheCompressedExport();
    void aHeldCompressedExportImportsWithTheChosenColumns();

private:
    // A model whose threshold makes every fixture file a large one.
    std::unique_ptr<ConverterModel> makeModel(ModelFixture &fixture, std::optional<qint64> threshold);
    QString savedDocument();

    std::unique_ptr<ModelFixture> m_fixture;
    std::unique_ptr<ConverterModel> m_model;
};

std::unique_ptr<ConverterModel> BackgroundReadTest::makeModel(ModelFixture &fixture, std::optional<qint64> threshold)
{
    fixture.backgroundReadSize = threshold;
    return fixture.makeModel();
}

void BackgroundReadTest::init()
{
    m_model.reset();
    m_fixture = std::make_unique<ModelFixture>();
    QVERIFY(m_fixture->isValid());
    m_model = makeModel(*m_fixture, smallThreshold);
}

QString BackgroundReadTest::savedDocument()
{
    ModelFixture writer;
    std::unique_ptr<ConverterModel> model = writer.makeModel();
    model->open({fixture(u"review.csv"_qs)});
    const QString path = m_fixture->path(u"Saved Review.vellumar"_qs);
    if (model->writeDocument(path))
        return {};
    return path;
}

void BackgroundReadTest::largeFilesAreReadInTheBackground_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("csv") << u"review.csv"_qs
                         << QStringList{u"Trim, the head"_qs, u"Warm colour"_qs, u"Music too loud"_qs, u"Logo flash"_qs, u"Soft focus"_qs};
    QTest::newRow("frame.io") << u"spot.fiojson"_qs << QStringList{u"Lift the shadows"_qs, u"Logo late"_qs};
    QTest::newRow("document") << QString() << QStringList{u"Trim, the head"_qs, u"Warm colour"_qs,
                                                          u"Music too loud"_qs, u"Logo flash"_qs,
                                                          u"Soft focus"_qs};
}

void BackgroundReadTest::largeFilesAreReadInTheBackground()
{
    QFETCH(QString, file);
    QFETCH(QStringList, expected);
    const QString path = file.isEmpty() ? savedDocument() : fixture(file);
    QVERIFY(!path.isEmpty());
    ConverterModel &model = *m_model;
    QSignalSpy progress(&model.imports(), &Model::ImportSettings::fileReadProgressChanged);
    m_fixture->gates.close(JobKind::fileRead);

    model.open({path});
    // Nothing is open yet: the worker holds its set at the gate, the window shows how far it got.
    QVERIFY(model.imports().isReadingFile());
    QCOMPARE(model.imports().readingFileName(), path.section(u'/', -1));
    QVERIFY(!model.source());
    QTRY_COMPARE(m_fixture->gates.held(JobKind::fileRead), 1);
    QTRY_VERIFY(model.imports().fileReadProgress() > 0);
    QVERIFY(model.imports().fileReadProgress() <= 1);

    m_fixture->gates.open(JobKind::fileRead);
    QTRY_VERIFY(!model.imports().isReadingFile());
    QCOMPARE(texts(model), expected);
    QVERIFY(!model.messages().errorMessage());
    QCOMPARE(model.imports().readingFileName(), QString());
    QCOMPARE(model.imports().fileReadProgress(), 0.0);
    QVERIFY(progress.count() >= 2);
    if (!file.isEmpty())
        QVERIFY(keepsTheRecordsOf(model, file));
}

void BackgroundReadTest::smallFilesStayImmediate()
{
    ModelFixture fixtureOfDefaults;
    std::unique_ptr<ConverterModel> model = makeModel(fixtureOfDefaults, std::nullopt);
    QSignalSpy reading(&model->imports(), &Model::ImportSettings::isReadingFileChanged);
    model->open({fixture(u"review.csv"_qs)});
    QCOMPARE(texts(*model).size(), 5);
    QCOMPARE(reading.count(), 0);
    QVERIFY(keepsTheRecordsOf(*model, u"review.csv"_qs));
    QVERIFY(!model->jobs().isRunning(JobKind::fileRead));
}

void BackgroundReadTest::workedOutCountsAndIdsHoldThroughEdits_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("csv") << u"review.csv"_qs;
    QTest::newRow("csv, two comments on a frame") << u"layered_review.csv"_qs;
    QTest::newRow("frame.io") << u"spot.fiojson"_qs;
}

void BackgroundReadTest::workedOutCountsAndIdsHoldThroughEdits()
{
    // The worker works out the set's counts besides the set, and leaves the ids to its records:
    // the counts must be what the set gives and give way once it changes, and the ids hold.
    QFETCH(QString, file);
    ConverterModel &model = *m_model;
    model.open({fixture(file)});
    QTRY_VERIFY(!model.imports().isReadingFile());
    QVERIFY(model.source());
    verifyCountsOfTheSet(model);
    const qint64 markers = model.editing().includedMarkerCount();

    ModelFixture immediateFixture;
    std::unique_ptr<ConverterModel> immediate = makeModel(immediateFixture, std::nullopt);
    immediate->open({fixture(file)});
    QCOMPARE(texts(model), texts(*immediate));
    QCOMPARE(immediate->editing().includedMarkerCount(), markers);

    // Read again, every comment keeps its id.
    const QMap<qint64, QUuid> ids = idsByIndex(model);
    model.reparseCommentExport();
    QCOMPARE(idsByIndex(model), ids);
    verifyCountsOfTheSet(model);

    // The last comment moved onto the first one's frame: one marker fewer, and back on undo.
    const QList<ReviewComment> comments = model.source()->comments;
    model.editing().editComment(comments.last());
    model.editing().setDraftTimecode(timecodeString(comments.first().frame, model.source()->frameRate));
    model.editing().commitCommentDraft();
    QCOMPARE(model.editing().includedMarkerCount(), markers - 1);
    verifyCountsOfTheSet(model);
    model.undoStack()->undo();
    QCOMPARE(model.editing().includedMarkerCount(), markers);
    verifyCountsOfTheSet(model);
}

void BackgroundReadTest::cancelLeavesTheReviewAsItWas()
{
    ConverterModel &model = *m_model;
    // An open review with an edit in its history, read before the threshold applied to it.
    m_fixture->gates.close(JobKind::fileRead);
    model.open({fixture(u"review.csv"_qs)});
    m_fixture->gates.open(JobKind::fileRead);
    QTRY_VERIFY(model.source());
    const ReviewComment first = model.source()->comments.first();
    model.editing().toggleCompleted(first);
    const ReviewState before = stateOf(model);
    QVERIFY(before.unsaved);

    QSignalSpy settled(&model.jobs(), &Model::Jobs::settled);
    m_fixture->gates.close(JobKind::fileRead);
    model.open({fixture(u"spot.fiojson"_qs)});
    QTRY_COMPARE(m_fixture->gates.held(JobKind::fileRead), 1);
    model.imports().cancelFileRead();
    QVERIFY(!model.imports().isReadingFile());
    QCOMPARE(model.imports().readingFileName(), QString());
    m_fixture->gates.open(JobKind::fileRead);
    // The read's own settling: a lookup the first import started may settle meanwhile.
    const auto readOutcomes = [&settled] {
        QList<Model::JobOutcome> outcomes;
        for (const QList<QVariant> &each : settled) {
            if (each.at(0).value<JobKind>() == JobKind::fileRead)
                outcomes.append(each.at(1).value<Model::JobOutcome>());
        }
        return outcomes;
    };
    QTRY_COMPARE(readOutcomes(), QList<Model::JobOutcome>{Model::JobOutcome::dropped});
    // No question was asked either: the set never came back to be opened.
    QCOMPARE(m_fixture->dialogs.alerts.size(), 0);
    QVERIFY(stateOf(model) == before);
}

void BackgroundReadTest::laterFilesWaitForTheRead()
{
    ConverterModel &model = *m_model;
    QStringList names;
    connect(&model, &ConverterModel::fileNameChanged, this, [&] { names.append(model.fileName().value_or(QString())); });
    m_fixture->gates.close(JobKind::fileRead);
    model.open({fixture(u"spot.fiojson"_qs), fixture(u"review.csv"_qs)});
    QTRY_COMPARE(m_fixture->gates.held(JobKind::fileRead), 1);
    QCOMPARE(model.imports().readingFileName(), u"spot.fiojson"_qs);
    m_fixture->gates.open(JobKind::fileRead);
    QTRY_COMPARE(names, (QStringList{u"spot.fiojson"_qs, u"review.csv"_qs}));
    QTRY_VERIFY(!model.imports().isReadingFile());
}

void BackgroundReadTest::failuresSayWhatAnImmediateReadSays_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("opensColumnForm");
    QTest::newRow("malformed Frame.io") << u"broken.fiojson"_qs << false;
    QTest::newRow("unmapped columns") << u"unmapped.csv"_qs << true;
    QTest::newRow("not UTF-8") << u"invalid.txt"_qs << false;
}

void BackgroundReadTest::failuresSayWhatAnImmediateReadSays()
{
    QFETCH(QString, file);
    QFETCH(bool, opensColumnForm);
    ModelFixture fixtureOfDefaults;
    std::unique_ptr<ConverterModel> immediate = makeModel(fixtureOfDefaults, std::nullopt);
    immediate->open({fixture(file)});
    QVERIFY(immediate->messages().errorMessage());

    ConverterModel &model = *m_model;
    model.open({fixture(file)});
    QVERIFY(model.imports().isReadingFile());
    QTRY_VERIFY(!model.imports().isReadingFile());
    QCOMPARE(model.messages().errorMessage(), immediate->messages().errorMessage());
    QVERIFY(!model.source());
    QCOMPARE(model.imports().isChoosingCSVColumns(), opensColumnForm);
    QCOMPARE(model.imports().csvPreview(), immediate->imports().csvPreview());
}

void BackgroundReadTest::aMappingChangeRereadsTheCompressedExport()
{
    const QByteArray csv = longExport("Timecode,Comment,Note,Author");
    const QString path = WebReviewTesting::writeFile(*m_fixture, u"long.csv"_qs, csv);
    ModelFixture immediateFixture;
    std::unique_ptr<ConverterModel> immediate = makeModel(immediateFixture, std::nullopt);
    immediate->open({path});
    ConverterModel &model = *m_model;
    model.open({path});
    QTRY_VERIFY(!model.imports().isReadingFile());
    // Read on the worker, the file is kept compressed; read at once, as it is.
    QVERIFY(model.fileData()->isCompressed());
    QVERIFY(!immediate->fileData()->isCompressed());
    QCOMPARE(model.fileData()->bytes(), csv);
    QCOMPARE(texts(model), texts(*immediate));
    const QMap<qint64, QUuid> ids = idsByIndex(model);

    // Another text column parses the kept bytes again, as it parses those of a small file.
    for (ConverterModel *each : {&model, immediate.get()})
        ImportSettingsTesting::setCsvColumnMapping(*each, columns(u"Timecode"_qs, u"Note"_qs, u"Author"_qs));
    QVERIFY(!model.messages().errorMessage());
    QCOMPARE(texts(model), texts(*immediate));
    QCOMPARE(texts(model).last(), u"note %1"_qs.arg(model.source()->comments.size() - 1));
    QCOMPARE(idsByIndex(model), ids);
    QVERIFY(keepsTheRecordsOf(model, u"long.csv"_qs));

    // The form previews the kept bytes.
    model.chooseCSVColumns();
    immediate->chooseCSVColumns();
    QVERIFY(model.imports().csvPreview());
    QCOMPARE(model.imports().csvPreview(), immediate->imports().csvPreview());
}

void BackgroundReadTest::aHeldCompressedExportImportsWithTheChosenColumns()
{
    // Headers no word names: the file is held, compressed, for the form.
    const QString path = WebReviewTesting::writeFile(*m_fixture, u"long.csv"_qs, longExport("When,Said,Aside,Who"));
    ConverterModel &model = *m_model;
    model.open({path});
    QTRY_VERIFY(!model.imports().isReadingFile());
    QVERIFY(model.imports().isChoosingCSVColumns());
    QVERIFY(!model.source());
    Model::PendingCSVMapping pending = model.imports().pendingCSVMapping();
    pending.timeColumn = u"When"_qs;
    pending.textColumn = u"Aside"_qs;
    model.imports().setPendingCSVMapping(pending);

    model.applyPendingCSVMapping();
    QVERIFY(!model.imports().isChoosingCSVColumns());
    QVERIFY(model.source());
    QCOMPARE(texts(model).first(), u"note 0"_qs);
    QCOMPARE(texts(model).last(), u"note %1"_qs.arg(model.source()->comments.size() - 1));
    QVERIFY(model.fileData()->isCompressed());
    QCOMPARE(model.fileData()->bytes(), longExport("When,Said,Aside,Who"));
}

QTEST_GUILESS_MAIN(BackgroundReadTest)
#include "tst_backgroundread.moc"
