// Share: the selected tab's file prepared in a folder of its own (or the report's preview file)
// and offered to the share menu only while its tab is still the selected one.

#include "exporttesting.h"
#include "model/commentediting.h"
#include "model/exportsettings.h"
#include "model/messagecenter.h"
#include "model/reportjob.h"
#include "model/webreviewsession.h"
#include "model/windowrequests.h"
#include "modelfixture.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

using namespace ExportTesting;
using Model::JobKind;

// Each test gets a new fixture and model with a review open. It selects a tab, starts a share,
// waits for isPreparingShare to fall back to false, and then looks at fileToShare and at the
// folders made in the shared area. Tests that need to act in the middle of a preparation hold the
// report job at a gate.
class ShareTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void writesTheTabsFileInAFolderOfItsOwn();
    void reportSharesItsPreviewFile();
    void sharedPageIssuesItsRound();
    void refusals();
    void tabLeftWhileTheReportIsDrawn();
    void resetDuringAHeldShare();
    void nameFromInsideTheFileStaysInItsFolder();

private:
    [[nodiscard]] QStringList sharedFolders() const
    {
        // One name per folder made for a share; empty also when the area itself does not exist
        // yet.
        return QDir(sharedArea()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }
    [[nodiscard]] QString sharedArea() const
    {
        return m_fixture->temporaryArea(u"Shared"_qs);
    }
    /// Shares the selected tab and waits until the preparation ends.
    [[nodiscard]] bool share()
    {
        m_model->requests().shareCurrentTab();
        // A refused share never enters preparation, so this returns without waiting. It relies on
        // the flag being set before shareCurrentTab returns.
        if (!m_model->requests().isPreparingShare())
            return false;
        // True says that the preparation ended in time, not that it made a file; the callers check
        // fileToShare themselves.
        return QTest::qWaitFor([&] { return !m_model->requests().isPreparingShare(); }, 20000);
    }

    // Declared before the model, so the fixture that made the model outlives it.
    std::unique_ptr<ModelFixture> m_fixture;
    std::unique_ptr<ConverterModel> m_model;
};

void ShareTest::init()
{
    m_fixture = std::make_unique<ModelFixture>();
    m_model = m_fixture->makeModel();
    openReview(*m_model);
}

void ShareTest::cleanup()
{
    // The model goes first, while the fixture it was made from still exists.
    m_model.reset();
    m_fixture.reset();
}

void ShareTest::writesTheTabsFileInAFolderOfItsOwn()
{
    m_model->exports().setSelectedTab(ExportTab::finalCutPro);
    m_model->exports().setMarkerTarget(Model::MarkerTarget::referenceTimeline);
    QVERIFY(m_model->exports().canExport());
    QVERIFY(share());
    QCOMPARE(sharedFolders().size(), 1);
    const QString first =
        QDir(sharedArea()).filePath(u"%1/review - Comment Markers.fcpxml"_qs.arg(sharedFolders().at(0)));
    QCOMPARE(m_model->requests().fileToShare(), first);
    // The expected bytes are built anew by makeExport, so the shared copy must match what an
    // export of the same tab would hold.
    QCOMPARE(readFile(first), m_model->exports().makeExport(ExportTab::finalCutPro)->document.fileData());
    QVERIFY(!m_model->messages().errorMessage());

    // The first offer is withdrawn, so the file seen after the second share can only come from
    // that share.
    m_model->requests().setFileToShare(std::nullopt);
    QVERIFY(share());
    // The first copy's folder stays beside the new one. The same file name therefore gets a
    // different path each time.
    QCOMPARE(sharedFolders().size(), 2);
    QVERIFY(m_model->requests().fileToShare() != first);
}

void ShareTest::reportSharesItsPreviewFile()
{
    m_model->exports().setSelectedTab(ExportTab::report);
    QVERIFY(share());
    QVERIFY(m_model->report().reportArtifact());
    QCOMPARE(m_model->requests().fileToShare(), m_model->report().reportArtifact()->path);
    QVERIFY(QFileInfo::exists(m_model->report().reportArtifact()->path));
    // The report is offered straight from its preview file, so no folder is made for a copy.
    QVERIFY(sharedFolders().isEmpty());
}

void ShareTest::sharedPageIssuesItsRound()
{
    m_model->exports().setSelectedTab(ExportTab::webReview);
    m_model->webReview().setWebReviewVideoMode(ConverterModel::WebReviewVideoMode::localFile);
    QVERIFY(m_model->exports().canExport());
    // Sharing a page uses up a round just as issuing it does: the next round is 1, the file is
    // named with _R01_, one round is then recorded, and the next becomes 2.
    QCOMPARE(m_model->webReview().nextWebReviewRound(), 1);
    QVERIFY(share());
    QVERIFY(m_model->requests().fileToShare());
    QVERIFY(m_model->requests().fileToShare()->endsWith(u"_R01_Review.html"_qs));
    QCOMPARE(m_model->webReview().webReviewRounds().size(), 1);
    QCOMPARE(m_model->webReview().nextWebReviewRound(), 2);
}

void ShareTest::refusals()
{
    // A blocked tab: the alert with the reason, no preparation.
    m_model->exports().setSelectedTab(ExportTab::report);
    // With every comment left out the report cannot be exported, and the alert must carry exactly
    // the text exportBlocker gives.
    m_model->editing().excludeFromExport(m_model->source()->comments);
    const std::optional<QString> blocker = m_model->exports().exportBlocker();
    QVERIFY(blocker);
    m_model->requests().shareCurrentTab();
    QVERIFY(!m_model->requests().isPreparingShare());
    QCOMPARE(m_fixture->dialogs.alerts.size(), 1);
    QCOMPARE(m_fixture->dialogs.alerts.at(0).informativeText, *blocker);
    // Put back so that the later steps are refused for their own reasons and not for this one.
    m_model->editing().includeInExport(m_model->source()->comments);

    // An open export dialog: nothing at all.
    m_model->exports().setSelectedTab(ExportTab::subtitles);
    m_model->exports().exportCurrentTab();
    QVERIFY(m_model->exports().isExporting());
    m_model->requests().shareCurrentTab();
    QVERIFY(!m_model->requests().isPreparingShare());
    // Still the one alert from the blocked tab: this refusal is silent.
    QCOMPARE(m_fixture->dialogs.alerts.size(), 1);
    // No path means the dialog was cancelled. The wait below lets the export end, as a running one
    // would refuse the next share too.
    QVERIFY(m_fixture->dialogs.answerSave(std::nullopt));
    QVERIFY(QTest::qWaitFor([&] { return !m_model->exports().isExporting(); }));

    // A second share while one is prepared: nothing.
    m_fixture->gates.close(JobKind::reportGeneration);
    m_model->exports().setSelectedTab(ExportTab::report);
    m_model->requests().shareCurrentTab();
    QVERIFY(m_model->requests().isPreparingShare());
    // Subtitles are chosen for the second share because they would leave a folder in the shared
    // area, whereas the held report leaves none. An empty area thus shows that the second call did
    // nothing.
    m_model->exports().setSelectedTab(ExportTab::subtitles);
    m_model->requests().shareCurrentTab();
    QTest::qWait(20);
    QVERIFY(sharedFolders().isEmpty());
    QCOMPARE(m_fixture->dialogs.alerts.size(), 1);
    m_fixture->gates.open(JobKind::reportGeneration);
}

void ShareTest::tabLeftWhileTheReportIsDrawn()
{
    m_fixture->gates.close(JobKind::reportGeneration);
    m_model->exports().setSelectedTab(ExportTab::report);
    m_model->requests().shareCurrentTab();
    // Waits until the job has really arrived at the gate, so that the change of tab falls in the
    // middle of the preparation and not before it.
    QVERIFY(QTest::qWaitFor([&] { return m_fixture->gates.held(JobKind::reportGeneration) == 1; }));
    m_model->exports().setSelectedTab(ExportTab::subtitles);
    m_fixture->gates.open(JobKind::reportGeneration);
    QVERIFY(QTest::qWaitFor([&] { return !m_model->requests().isPreparingShare(); }, 20000));
    // The report is still finished and kept as the preview; only the offer to share it is dropped,
    // without an error.
    QVERIFY(m_model->report().reportArtifact());
    QVERIFY(!m_model->requests().fileToShare());
    QVERIFY(!m_model->messages().errorMessage());
}

void ShareTest::resetDuringAHeldShare()
{
    m_fixture->gates.close(JobKind::reportGeneration);
    m_model->exports().setSelectedTab(ExportTab::report);
    m_model->requests().shareCurrentTab();
    QVERIFY(QTest::qWaitFor([&] { return m_fixture->gates.held(JobKind::reportGeneration) == 1; }));
    m_model->resetDocument();
    // The reset ends the preparation at once, while the job is still held at the gate.
    QVERIFY(!m_model->requests().isPreparingShare());
    m_fixture->gates.open(JobKind::reportGeneration);
    // Gives the released job time to deliver its late result, which must neither offer a file, nor
    // show an error, nor start the preparation again.
    QTest::qWait(100);
    QVERIFY(!m_model->requests().fileToShare());
    QVERIFY(!m_model->messages().errorMessage());
    QVERIFY(!m_model->requests().isPreparingShare());
}

void ShareTest::nameFromInsideTheFileStaysInItsFolder()
{
    // Replaces the review opened in init with one whose own name tries to lead out of the folder.
    openEscapingReview(*m_model, m_fixture->path(u"asset.fiojson"_qs));

    m_model->exports().setSelectedTab(ExportTab::subtitles);
    QVERIFY(share());
    QCOMPARE(sharedFolders().size(), 1);
    const QString folder = QDir(sharedArea()).filePath(sharedFolders().at(0));
    QVERIFY(m_model->requests().fileToShare());
    // The parent folder must be exactly the share's own. A name such as "../x" taken as a path
    // would end one level higher and fail here.
    QCOMPARE(QFileInfo(*m_model->requests().fileToShare()).absolutePath(), folder);
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 1);
}

QTEST_MAIN(ShareTest)
#include "tst_share.moc"
