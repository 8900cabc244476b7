// The PDF report kept ready in the background: its preview, its export and the cancel.

#include "exporttesting.h"
#include "model/commentediting.h"
#include "model/exportsettings.h"
#include "model/messagecenter.h"
#include "model/reportjob.h"
#include "model/windowrequests.h"
#include "modelfixture.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

using namespace ExportTesting;
using Model::JobKind;

namespace {

// Runs the pdfinfo command line tool and blocks until it ends, for 30 seconds at most. When the
// tool cannot be started the output is empty, so it is the caller's check on the text that fails.
QString pdfInfo(const QString &path)
{
    QProcess process;
    process.start(u"pdfinfo"_qs, {path});
    process.waitForFinished();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString pdfText(const QString &path)
{
    QProcess process;
    // The dash sends the text to standard output; without it pdftotext writes a text file beside
    // the PDF and nothing could be read back here.
    process.start(u"pdftotext"_qs, {path, u"-"_qs});
    process.waitForFinished();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The label takes six characters, so "Pages:   3" is cut to "   3" and gives 3. Output without
// such a line gives −1, which equals no real page count.
int pdfPages(const QString &path)
{
    for (const QString &line : pdfInfo(path).split(u'\n'))
        if (line.startsWith(u"Pages:"))
            return line.mid(6).trimmed().toInt();
    return -1;
}

// Runs the event loop until no preview is being made and no export waits for a report, both at the
// same moment. It returns true at once when nothing is running, so call it after the action that
// starts the work. The 20 seconds replace the default of five, as a whole report has to be drawn.
bool settles(ConverterModel &model)
{
    return QTest::qWaitFor([&] { return !model.report().isPreviewingReport() && !model.report().isBuildingReport(); }, 20000);
}

} // namespace

// Most tests here steer the background job through the fixture's gates: close the gate, start the
// report, wait until one job is held, act, then open the gate. The order matters: a gate closed
// after the start could miss the job, and an action taken before the job is held would not meet a
// report already under way.
class ReportTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void previewIsPublished();
    void burstOfChangesGivesOneReport();
    void changeWhileDrawingDropsTheOldReport();
    void exportUsesTheCurrentReport();
    void waitingExportFollowsRegenerations();
    void cancelDuringTheWait();
    void noIncludedCommentBuildsNothing();
    void unwritableTemporaryRoot();
    void importDuringAGeneration();

private:
    // Each report written to the disk has a folder of its own, so the number of names tells how
    // many reports got that far. An area that does not exist gives an empty list.
    [[nodiscard]] QStringList previewFolders() const
    {
        return QDir(m_fixture->temporaryArea(u"ReportPreview"_qs)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }

    std::unique_ptr<ModelFixture> m_fixture;
    std::unique_ptr<ConverterModel> m_model;
};

void ReportTest::init()
{
    // A new fixture for each test keeps closed gates, recorded dialogs and preview folders from
    // reaching the next one.
    m_fixture = std::make_unique<ModelFixture>();
    m_model = m_fixture->makeModel();
    openReview(*m_model);
}

void ReportTest::cleanup()
{
    // The model's workers report to the fixture's gates: the model goes first.
    m_model.reset();
    m_fixture.reset();
}

void ReportTest::previewIsPublished()
{
    m_model->exports().setSelectedTab(ExportTab::report);
    // The flag is up as soon as the tab is selected, before the event loop has run, and nothing
    // has been written by then.
    QVERIFY(m_model->report().isPreviewingReport());
    QVERIFY(previewFolders().isEmpty());
    QVERIFY(settles(*m_model));

    const std::optional<Model::ReportArtifact> artifact = m_model->report().reportArtifact();
    QVERIFY(artifact);
    QCOMPARE(artifact->name, u"review - Review Notes"_qs);
    QCOMPARE(previewFolders().size(), 1);
    // The name of the folder is not known beforehand, so it is taken from the listing; the file
    // inside carries the artifact's name.
    QCOMPARE(artifact->path, QDir(m_fixture->temporaryArea(u"ReportPreview"_qs))
                                 .filePath(u"%1/review - Review Notes.pdf"_qs.arg(previewFolders().at(0))));
    QCOMPARE(m_model->report().reportPreviewFileURL(), artifact->path);
    // The bytes held in memory and the preview file must be the same report, as an export uses the
    // bytes and a viewer the file.
    QCOMPARE(readFile(artifact->path), artifact->data);
    QVERIFY(m_model->report().reportPreviewPages() > 0);
    // The page count the model gives is checked against what an independent tool reads from the
    // file.
    QCOMPARE(pdfPages(artifact->path), m_model->report().reportPreviewPages());
    QCOMPARE(m_model->report().reportPreview().width(), 300);
    QCOMPARE(m_model->report().reportProgress(), 1.0);
    QVERIFY(!m_model->messages().errorMessage());
}

void ReportTest::burstOfChangesGivesOneReport()
{
    m_model->exports().setSelectedTab(ExportTab::report);
    // The event loop does not run between these calls, so the five titles arrive as one burst and
    // only the last may reach the disk. That one has blanks in front and a line break behind,
    // which the report's input must have lost.
    for (const QString &title : {u"T"_qs, u"Ti"_qs, u"Tit"_qs, u"Titl"_qs, u"  Title of the cut\n"_qs})
        m_model->report().setReportTitle(title);
    QVERIFY(settles(*m_model));
    QCOMPARE(previewFolders().size(), 1);
    QCOMPARE(m_model->report().reportArtifact()->input.title, u"Title of the cut"_qs);
    QVERIFY(pdfText(m_model->report().reportArtifact()->path).contains(u"Title of the cut"_qs));
}

void ReportTest::changeWhileDrawingDropsTheOldReport()
{
    m_fixture->gates.close(JobKind::reportGeneration);
    m_model->exports().setSelectedTab(ExportTab::report);
    // Once the gate holds the job, the report with the old page size is under way, and the change
    // below comes too late for it.
    QVERIFY(QTest::qWaitFor([&] { return m_fixture->gates.held(JobKind::reportGeneration) == 1; }));
    m_model->report().setReportPageSize(PDFReportBuilder::PageSize::usLetter);
    m_fixture->gates.open(JobKind::reportGeneration);
    QVERIFY(settles(*m_model));

    QCOMPARE(previewFolders().size(), 1);
    QCOMPARE(m_model->report().reportArtifact()->input.pageSize, PDFReportBuilder::PageSize::usLetter);
    // US Letter is 8.5 by 11 inches; at 72 points an inch that is 612 by 792.
    QVERIFY(pdfInfo(m_model->report().reportArtifact()->path).contains(u"612 x 792"_qs));
}

void ReportTest::exportUsesTheCurrentReport()
{
    m_model->exports().setSelectedTab(ExportTab::report);
    QVERIFY(settles(*m_model));
    // Copied before the export, so that the saved file can be compared with the report that was
    // ready then.
    const QByteArray built = m_model->report().reportArtifact()->data;

    m_model->exports().exportCurrentTab();
    // No waiting here: with a current report at hand the save dialog is asked for within the call,
    // and the next line checks that no new report was started.
    QCOMPARE(m_fixture->dialogs.saveRequests.size(), 1);
    QVERIFY(!m_model->report().isPreviewingReport());
    QCOMPARE(m_fixture->dialogs.saveRequests.at(0).proposedName, u"review - Review Notes"_qs);
    const QString saved = m_fixture->path(u"saved.pdf"_qs);
    QVERIFY(m_fixture->dialogs.answerSave(saved));
    QVERIFY(QTest::qWaitFor([&] { return !m_model->exports().isExporting(); }));
    // Equal bytes show that the export wrote the existing report. One drawn again could look the
    // same and still differ.
    QCOMPARE(readFile(saved), built);
    QCOMPARE(m_fixture->workspace.opened, QStringList{saved});
}

void ReportTest::waitingExportFollowsRegenerations()
{
    m_fixture->gates.close(JobKind::reportGeneration);
    m_model->exports().setSelectedTab(ExportTab::report);
    // The report is not drawn yet, so the export cannot ask for a file name and waits instead,
    // which also blocks a second export.
    m_model->exports().exportCurrentTab();
    QVERIFY(m_model->report().isBuildingReport());
    QCOMPARE(m_model->exports().exportBlocker(), u"A PDF report is already being generated."_qs);
    QVERIFY(QTest::qWaitFor([&] { return m_fixture->gates.held(JobKind::reportGeneration) == 1; }));

    // Away from the tab, a changed input still restarts the report the export waits for.
    m_model->exports().setSelectedTab(ExportTab::subtitles);
    m_model->report().setReportTitle(u"Second"_qs);
    QVERIFY(m_model->report().isPreviewingReport());
    m_fixture->gates.open(JobKind::reportGeneration);
    // The dialog may come only after the second report is drawn. The title checked below tells the
    // two apart, and the single folder shows that the first was dropped.
    QVERIFY(QTest::qWaitFor([&] { return m_fixture->dialogs.saveRequests.size() == 1; }, 20000));
    QVERIFY(!m_model->report().isBuildingReport());
    QCOMPARE(m_model->report().reportArtifact()->input.title, u"Second"_qs);
    QCOMPARE(previewFolders().size(), 1);
}

void ReportTest::cancelDuringTheWait()
{
    m_fixture->gates.close(JobKind::reportGeneration);
    m_model->exports().setSelectedTab(ExportTab::report);
    m_model->exports().exportCurrentTab();
    QVERIFY(QTest::qWaitFor([&] { return m_fixture->gates.held(JobKind::reportGeneration) == 1; }));
    // The cancel takes effect at once, although the worker is still held at the gate: the waiting
    // export and the preview both end and the progress returns to 0.
    m_model->report().cancelReportBuild();
    QVERIFY(!m_model->report().isBuildingReport());
    QVERIFY(!m_model->report().isPreviewingReport());
    QCOMPARE(m_model->report().reportProgress(), 0.0);
    // The cancelled job is let through on purpose. Its late result must neither open a save dialog
    // nor become the artifact.
    m_fixture->gates.open(JobKind::reportGeneration);
    QTest::qWait(50);
    QVERIFY(QTest::qWaitFor([&] { return !m_model->jobs().isRunning(JobKind::reportGeneration); }));
    QCOMPARE(m_fixture->dialogs.saveRequests.size(), 0);
    QVERIFY(!m_model->report().reportArtifact());
}

void ReportTest::noIncludedCommentBuildsNothing()
{
    // With all comments excluded there is nothing to report on, and the request must end without a
    // job and without calling back.
    m_model->editing().excludeFromExport(m_model->source()->comments);
    bool called = false;
    m_model->report().buildReportForExport([&](std::optional<QByteArray>, QString) { called = true; });
    QVERIFY(!m_model->report().isBuildingReport());
    QVERIFY(!m_model->report().isPreviewingReport());
    // A callback would come through the event loop, so it gets 50 milliseconds to show up before
    // its absence is checked.
    QTest::qWait(50);
    QVERIFY(!called);
}

void ReportTest::unwritableTemporaryRoot()
{
    // A file where the temporary folder goes: the folder cannot be made.
    QVERIFY(m_fixture->blockTemporaryFiles());

    // The export goes to the file the user chooses: the preview folder plays no part in it.
    m_model->exports().setSelectedTab(ExportTab::report);
    m_model->exports().exportCurrentTab();
    QVERIFY(settles(*m_model));
    QVERIFY(!m_model->report().reportPreviewFileURL());
    QTRY_COMPARE(m_fixture->dialogs.openSaves(), 1);
    const QString chosen = m_fixture->path(u"Chosen.pdf"_qs);
    QVERIFY(m_fixture->dialogs.answerSave(chosen));
    // Either outcome ends the wait, so a failed export shows its message in the next check and
    // does not run into the timeout.
    QTRY_VERIFY(QFile::exists(chosen) || m_model->messages().errorMessage());
    QVERIFY2(!m_model->messages().errorMessage(), qPrintable(m_model->messages().errorMessage().value_or(u""_qs)));
    QFile written(chosen);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // A PDF file begins with these five characters, so this tells a real report from an empty or
    // partial file.
    QVERIFY(written.readAll().startsWith("%PDF-"));

    // A share needs the preview copy, and says why there is none.
    m_model->requests().shareCurrentTab();
    QTRY_VERIFY(m_model->messages().errorMessage());
    QVERIFY(m_model->messages().errorMessage()->startsWith(u"The file couldn't be prepared for sharing: "_qs));
    QVERIFY(!m_model->requests().fileToShare());
}

void ReportTest::importDuringAGeneration()
{
    m_fixture->gates.close(JobKind::reportGeneration);
    m_model->exports().setSelectedTab(ExportTab::report);
    QVERIFY(QTest::qWaitFor([&] { return m_fixture->gates.held(JobKind::reportGeneration) == 1; }));
    // The same review is opened again while the report of the first reading is held, so the held
    // report belongs to a set that is no longer open.
    openReview(*m_model);
    m_fixture->gates.open(JobKind::reportGeneration);
    QVERIFY(settles(*m_model));
    // Only the report of the newly read set reaches the disk.
    QCOMPARE(previewFolders().size(), 1);
    // The input is made anew from the open review and compared whole, which a report of the
    // earlier reading would not match.
    QCOMPARE(m_model->report().reportArtifact()->input, *m_model->report().makeReportInput());
}

QTEST_MAIN(ReportTest)
#include "tst_report.moc"
