/*
 * Checks what resetDocument clears, what it keeps and what it does to running jobs. The first test
 * lets fill move the model's review and settings off their defaults, resets once, and then
 * compares property by property: the review has to be empty, while the settings and a few window
 * states stay. A second model from the same fixture shows that settings are still stored. The
 * other test holds a job at a gate, resets while it waits, and expects its late result to be
 * dropped.
 */
#include "editingtesting.h"
#include "exportsettingstesting.h"
#include "importsettingstesting.h"
#include "media/librarytarget.h"
#include "messagetesting.h"
#include "model/commentediting.h"
#include "model/exportsettings.h"
#include "model/librarylookup.h"
#include "model/messagecenter.h"
#include "model/reportjob.h"
#include "model/webreviewsession.h"
#include "modelfixture.h"
#include "modeltesting.h"
#include "propertytesting.h"
#include "reporttesting.h"
#include "roundlogtesting.h"

#include <QSignalSpy>
#include <QTest>
#include <QUndoCommand>

using ExportTab = ConverterModel::ExportTab;
using Model::JobKind;
using Model::JobOutcome;

namespace {

// Two comments in a set of 100 frames. Both belong to round 2, the round that fill selects, and
// both texts contain the word it searches for.
CommentSource openSet()
{
    ReviewComment first;
    first.index = 0;
    first.frame = 12;
    first.text = u"Cut here"_qs;
    first.setReviewRound(2);
    ReviewComment second = first;
    // The copy took over the first comment's id as well; each comment needs its own.
    second.id = QUuid::createUuid();
    second.index = 1;
    second.frame = 40;
    CommentSource source;
    source.name = u"notes.csv"_qs;
    source.totalFrames = 100;
    source.comments = {first, second};
    source.warnings = {u"A"_qs, u"B"_qs};
    return source;
}

// A random id that isn't taken from a comment in the set. It lets the test see that the selection
// is left alone and not matched against the closed review.
const QUuid selected = QUuid::createUuid();

/// A review in every corner of the model, with its settings moved off their defaults.
void fill(ConverterModel &model, const QString &folder)
{
    // Kept by the reset; assigned first, since it re-reads the kept export.
    model.imports().setFrameRate(FrameRate::all().at(2));
    CommentParser::CSVColumnMapping mapping;
    mapping.timeColumn = u"Time"_qs;
    mapping.textColumn = u"Note"_qs;
    ImportSettingsTesting::setCsvColumnMapping(model, mapping);
    model.imports().setDurationFramesText(u"2400"_qs);
    ModelTesting::setOrigin(model, ConverterModel::Origin::commentExport);
    ModelTesting::setFileName(model, u"notes.csv"_qs);
    ModelTesting::setFileData(model, QByteArray("Time,Note\n"));
    ModelTesting::setBaseSource(model, openSet());
    ModelTesting::setSource(model, openSet());
    // Has to follow the base set: a changed base set brings hidden warnings back and would undo
    // this.
    MessageTesting::setDismissedWarnings(model, {u"A"_qs});
    ImportSettingsTesting::setCsvPreview(model, CommentParser::CSVPreview{{u"Time"_qs, u"Note"_qs}, {}, std::nullopt});
    model.editing().setSearch(u"cut"_qs);
    model.editing().setSelectedReviewRound(2);
    // Index 1 is the second comment; index 0 is marked as deleted below, so the two lists can't be
    // confused.
    model.editing().setExcluded({1});
    EditingTesting::setAuthoredComments(model, {ReviewComment{}});
    EditingTesting::setDeletedComments(model, {0});
    model.editing().setCommentDraft(CommentDraft{});
    // An empty command does nothing when the stack runs it, but it makes the count 1, so the reset
    // has something to clear. The stack takes ownership.
    model.undoStack()->push(new QUndoCommand(u"Add Comment"_qs));
    MessageTesting::setErrorMessage(model, u"Failed."_qs);
    MessageTesting::setStatusMessage(model, u"Saved."_qs);
    MessageTesting::setSuccessNotice(model, ConverterModel::SuccessNotice{QUuid::createUuid(), u"Merged."_qs});
    model.report().setReportTitle(u"Cut 3"_qs);
    QImage preview(4, 4, QImage::Format_RGB32);
    // A new QImage leaves its pixels uninitialised, so they are given a value.
    preview.fill(Qt::white);
    ReportTesting::setReportPreview(model, preview);
    ReportTesting::setReportPreviewPages(model, 3);
    ModelTesting::setDocumentURL(model, folder + u"/Review.vellumar"_qs);
    // Unsaved changes are marked apart from the undo stack as well, so the reset has two things to
    // clear before hasUnsavedChanges can be false.
    model.editing().markChangedBeyondUndo();
    RoundLogTesting::setWebReviewRounds(model, {VellumarDocument::WebReviewRound{1, u"2024-05-01T10:00:00Z"_qs, u"first"_qs}});
    RoundLogTesting::setLegacyWebReviewRoundFloor(model, 4);
    model.webReview().setWebReviewRoundNote(u"next"_qs);
    model.webReview().setWebReviewRoundOverride(1);
    ModelTesting::setPendingMediaReplacement(model, folder + u"/other.mov"_qs);
    model.webReview().setPendingWebReviewImport(ConverterModel::PendingWebReviewImport{{}, u"r.vellumarreview"_qs, 1, u"Ann"_qs});

    // Kept by the reset.
    model.exports().setSelectedTab(ExportTab::premiere);
    model.library().setEventName(u"Day 2"_qs);
    model.exports().setAvidTrack(u"A2"_qs);
    model.exports().setMarkerType(MarkerType::chapter);
    model.exports().setUseBrowserClip(false);
    model.webReview().setWebReviewDownloadLink(u"https://example.com/v.mp4"_qs);
    // Not the same as the event name above, so that a mix-up of the two would show in the
    // comparisons.
    model.library().setLocatedEvent(u"Day 1"_qs);
    model.library().setMediaNotInLibrary(true);
    model.imports().setIsChoosingCSVColumns(true);
    Model::PendingCSVMapping pending;
    pending.timeColumn = u"Time"_qs;
    model.imports().setPendingCSVMapping(pending);
    model.editing().setSelectedCommentID(selected);
    // Only the flag is raised; no export is started.
    ExportSettingsTesting::setIsExporting(model, true);
}

} // namespace

class ModelResetTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void clearsTheReviewAndKeepsTheSettings();
    void cancelsTheJobsOfTheClosedReview_data();
    void cancelsTheJobsOfTheClosedReview();

private:
    // Models are locals of the tests and so are gone before init replaces the fixture they came
    // from.
    std::unique_ptr<ModelFixture> m_fixture;
};

void ModelResetTest::init()
{
    m_fixture = std::make_unique<ModelFixture>();
    QVERIFY(m_fixture->isValid());
}

void ModelResetTest::clearsTheReviewAndKeepsTheSettings()
{
    const auto model = m_fixture->makeModel();
    fill(*model, m_fixture->path(u""_qs));
    // Kept to compare with: the reset has to replace the id, and its new value isn't known
    // beforehand.
    const QUuid generation = model->report().reportGenerationID();
    // Both spies are created after fill, so they hold only what the reset itself sends.
    QSignalSpy hasSource(model.get(), &ConverterModel::hasSourceChanged);
    QSignalSpy warnings(&model->messages(), &Model::MessageCenter::visibleWarningsChanged);

    model->resetDocument();

    QCOMPARE(model->messages().successNotice().has_value(), false);
    QCOMPARE(model->messages().errorMessage(), std::nullopt);
    QCOMPARE(model->messages().statusMessage(), std::nullopt);
    QCOMPARE(model->origin(), ConverterModel::Origin::empty);
    QCOMPARE(model->fileName(), std::nullopt);
    QCOMPARE(model->fileData(), std::nullopt);
    QCOMPARE(model->baseSource(), std::nullopt);
    QCOMPARE(model->source(), std::nullopt);
    QVERIFY(!model->hasSource());
    QVERIFY(!model->canSave());
    QVERIFY(!hasSource.isEmpty());
    // A base set was open, so the hidden warnings come back.
    QCOMPARE(model->messages().dismissedWarnings(), QSet<QString>());
    QVERIFY(!warnings.isEmpty());
    QCOMPARE(model->media(), std::nullopt);
    QCOMPARE(model->playerController(), nullptr);
    QCOMPARE(model->imports().durationFramesText(), QString());
    QCOMPARE(model->imports().csvColumnMapping(), std::nullopt);
    QCOMPARE(model->imports().csvPreview(), std::nullopt);
    QCOMPARE(model->editing().search(), QString());
    QCOMPARE(model->editing().selectedReviewRound(), std::nullopt);
    QCOMPARE(model->editing().visibleComments(), QList<ReviewComment>());
    QCOMPARE(model->editing().excluded(), Model::CommentIndexes());
    QCOMPARE(model->editing().authoredComments(), QList<ReviewComment>());
    QCOMPARE(model->editing().deletedComments(), Model::CommentIndexes());
    // Authored comments count down from -1, apart from the set's own indexes, which start at 0.
    // The reset starts that count again.
    QCOMPARE(model->editing().nextAuthoredIndex(), -1);
    QCOMPARE(model->editing().commentDraft(), std::nullopt);
    QCOMPARE(model->undoStack()->count(), 0);
    QCOMPARE(model->report().reportTitle(), QString());
    QVERIFY(model->report().reportPreview().isNull());
    QCOMPARE(model->report().reportPreviewPages(), 0);
    QVERIFY(model->report().reportGenerationID() != generation);
    QCOMPARE(model->documentURL(), std::nullopt);
    QCOMPARE(model->documentName(), std::nullopt);
    QCOMPARE(model->hasUnsavedChanges(), false);
    QCOMPARE(model->webReview().webReviewRounds(), Model::WebReviewRounds());
    QCOMPARE(model->webReview().legacyWebReviewRoundFloor(), 0);
    QCOMPARE(model->webReview().webReviewRoundNote(), QString());
    QCOMPARE(model->webReview().webReviewRoundOverride(), std::nullopt);
    QCOMPARE(model->pendingMediaReplacement(), std::nullopt);
    QCOMPARE(model->webReview().pendingWebReviewImport(), std::nullopt);

    QCOMPARE(model->imports().frameRate(), FrameRate::all().at(2));
    QCOMPARE(model->exports().selectedTab(), ExportTab::premiere);
    // Never set by fill itself: it follows from choosing the premiere tab, and the reset must not
    // lose it.
    QCOMPARE(model->exports().lastSelectedEditor(), ExportTab::premiere);
    QCOMPARE(model->library().eventName(), u"Day 2"_qs);
    QCOMPARE(model->exports().avidTrack(), u"A2"_qs);
    QCOMPARE(model->exports().markerType(), MarkerType::chapter);
    QCOMPARE(model->exports().useBrowserClip(), false);
    QCOMPARE(model->webReview().webReviewDownloadLink(), u"https://example.com/v.mp4"_qs);
    QCOMPARE(model->library().locatedEvent(), u"Day 1"_qs);
    QCOMPARE(model->library().mediaNotInLibrary(), true);
    QCOMPARE(model->imports().isChoosingCSVColumns(), true);
    QCOMPARE(model->imports().pendingCSVMapping().timeColumn, u"Time"_qs);
    // The selection stays even though the reset leaves no comments it could point to.
    QCOMPARE(model->editing().selectedCommentID(), selected);
    QCOMPARE(model->exports().isExporting(), true);

    // The settings stay stored as they were.
    const auto second = m_fixture->makeModel();
    QCOMPARE(second->exports().avidTrack(), u"A2"_qs);
    QCOMPARE(second->exports().lastSelectedEditor(), ExportTab::premiere);
}

void ModelResetTest::cancelsTheJobsOfTheClosedReview_data()
{
    QTest::addColumn<JobKind>("kind");
    // The name of the property that reports this kind of job as running. Having it as text lets
    // one test body set and read a different property in each row.
    QTest::addColumn<QByteArray>("busy");
    QTest::newRow("media load") << JobKind::mediaLoad << QByteArray("isLoadingMedia");
    QTest::newRow("library scan") << JobKind::libraryScan << QByteArray("isScanningLibrary");
    QTest::newRow("reference folders") << JobKind::referenceFolderSearch << QByteArray("isSearchingReferenceFolders");
    QTest::newRow("share") << JobKind::share << QByteArray("isPreparingShare");
    QTest::newRow("report export") << JobKind::reportExportBuild << QByteArray("isBuildingReport");
    QTest::newRow("report preview") << JobKind::reportGeneration << QByteArray("isPreviewingReport");
}

void ModelResetTest::cancelsTheJobsOfTheClosedReview()
{
    QFETCH(JobKind, kind);
    QFETCH(QByteArray, busy);
    const auto model = m_fixture->makeModel();
    const QString folder = m_fixture->path(u"walk"_qs);
    QVERIFY(QDir().mkpath(folder + u"/Old.fcpbundle"_qs));
    // Closed before the job starts; otherwise it could finish before the reset and there would be
    // nothing to cancel.
    m_fixture->gates.close(kind);
    QSignalSpy settled(&model->jobs(), &Model::Jobs::settled);
    bool applied = false;
    // The job is started directly on the runner, not through the model's own methods, so its busy
    // flag is raised by hand.
    PropertyTesting::setProperty(*model, busy.constData(), true);
    // The same folder search stands behind each kind, since only the kind matters here. The folder
    // is captured by value for the worker, and the stop token lets a cancelled search end early.
    model->jobs().start<QStringList>(
        kind, [folder](const Model::JobContext &context) { return LibraryTarget::findLibraries(folder, 2, context.stopToken()); },
        [&](const QStringList &) { applied = true; });
    // Waits until the job stands at the gate, so the reset surely meets one that has started and
    // not finished.
    QTRY_COMPARE(m_fixture->gates.held(kind), 1);

    model->resetDocument();
    // Flag and job are given up at once, while the worker is still held; the reset doesn't wait
    // for it.
    QCOMPARE(PropertyTesting::property(*model, busy.constData()).toBool(), false);
    QVERIFY(!model->jobs().isRunning(kind));

    m_fixture->gates.open(kind);
    // Only now can the worker run to its end. Waiting for the signal makes the check of applied
    // meaningful: before it, the result might merely not have arrived yet.
    QVERIFY(settled.wait());
    // The signal's second argument is the outcome. Dropped means that the result callback is
    // skipped, so applied stays false.
    QCOMPARE(settled.at(0).at(1).value<JobOutcome>(), JobOutcome::dropped);
    QVERIFY(!applied);
}

QTEST_MAIN(ModelResetTest)
#include "tst_modelreset.moc"
