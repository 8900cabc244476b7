/*
 * Drives the PDF report pane inside a real document window. Selecting the report tab makes the
 * model generate a preview in the background, and the tests follow that job through the pane's
 * widgets, the preview sheet and the model. The job gate of the fixture holds the worker back
 * where a test has to look at a job in progress; it must be closed before the tab is selected and
 * opened again before the model goes. One generated video serves all the tests, while the model
 * and window are made anew by showWindow.
 */
#include "model/exportsettings.h"
#include "model/reportjob.h"
#include "testvideo.h"
#include "views/errorbanner.h"
#include "views/reportpreviewsheet.h"
#include "window/reportpane.h"
#include "window/tabsizing.h"
#include "windowfixture.h"
#include "windowtesting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using Model::ExportTab;
using Model::JobKind;
using Window::DocumentWindow;
using Window::ReportPane;

namespace {
// An upper limit for loading and generating: the waits end as soon as their condition holds, so a
// large value costs time only on failure.
constexpr int reportWaitMs = 30000;
}

// The PDF Report pane on the real window and model, with a generated test video.
class ReportPaneTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void formRows();
    void stillsNeedTheVideoAndKeepTheirValue();
    void previewFollowsTheGeneratedReport();
    void progressAndCancel();
    void openPreviewWaitsForTheNewReport();
    void failedGenerationLeavesNoPreviewAvailable();

private:
    void showWindow(bool withVideo);
    // Looked up in the window on each call, so it works only after showWindow.
    [[nodiscard]] ReportPane *pane() const { return m_window->findChild<ReportPane *>(); }
    template<typename T>
    [[nodiscard]] T *find(const QString &name) const
    {
        // Gives null if no child has both this object name and the type T.
        return m_window->findChild<T *>(name);
    }

    // Made once in initTestCase, as encoding a video for each test would be slow.
    TestVideo::Folder m_media;
    std::unique_ptr<ModelFixture> m_fixture;
    std::unique_ptr<ConverterModel> m_model;
    // Not reset in cleanup, so it carries over from one test to the next.
    Window::TabSizingMemory m_memory;
    std::unique_ptr<DocumentWindow> m_window;
};

void ReportPaneTest::initTestCase()
{
    QVERIFY(m_media.isValid());
    // An empty string means success; on failure the comparison prints the text returned. The video
    // has 96 frames at 24 a second, which is 4 seconds.
    QCOMPARE(m_media.makeVideos({{u"Harbour Dawn.mp4"_qs, TestVideo::VideoOptions().withRate(u"24"_qs).withFrames(96)}}),
             QString());
}

void ReportPaneTest::init()
{
    m_fixture = std::make_unique<ModelFixture>();
}

void ReportPaneTest::cleanup()
{
    // A test that fails early can leave the gate closed with a worker waiting at it. It is opened
    // first so that the worker can go on while the model is taken down.
    m_fixture->gates.open(JobKind::reportGeneration);
    m_window.reset();
    m_model.reset();
    m_fixture.reset();
}

// A failed check in here returns to the calling test without ending it. With a video, the window
// is shown only after the media has loaded, so the pane starts with the video present.
void ReportPaneTest::showWindow(bool withVideo)
{
    m_model = m_fixture->makeModel();
    WindowTesting::openReview(*m_model);
    QVERIFY(m_model->hasSource());
    if (withVideo) {
        m_model->loadMedia(m_media.path(u"Harbour Dawn.mp4"_qs), std::nullopt, Model::ReplaceQuestion::skip,
                           Model::MediaRequester::user);
        QTRY_VERIFY_WITH_TIMEOUT(m_model->hasVideo(), reportWaitMs);
    }
    m_window = WindowTesting::showDocumentWindow(*m_model, m_memory);
    QVERIFY(m_window);
}

void ReportPaneTest::formRows()
{
    showWindow(false);
    m_model->exports().setSelectedTab(ExportTab::report);
    auto *title = find<QLineEdit>(u"reportTitle"_qs);
    // The field itself is empty. The placeholder shows the name the report would get, here without
    // a video to name it after.
    QCOMPARE(title->placeholderText(), u"review"_qs);
    QCOMPARE(title->accessibleName(), u"Report title"_qs);
    QCOMPARE(title->size(), QSize(236, 22));
    auto *caption = find<QLabel>(u"reportTitleCaption"_qs);
    QCOMPARE(caption->text(), u"Optional — defaults to the video's name."_qs);
    QCOMPARE(caption->toolTip(), u"Heads every copy of the report. Left empty, the video's name is used."_qs);
    QTest::keyClicks(title, u"Cut 3"_qs);
    QCOMPARE(m_model->report().reportTitle(), u"Cut 3"_qs);

    auto *paper = find<QComboBox>(u"paperSize"_qs);
    QCOMPARE(paper->count(), 2);
    QCOMPARE(paper->itemText(0), u"A4"_qs);
    QCOMPARE(paper->itemText(1), u"US Letter"_qs);
    paper->setFocus();
    // End moves to the last entry, US Letter. The change comes through the keyboard and so takes
    // the path of a user's choice.
    QTest::keyClick(paper, Qt::Key_End);
    QCOMPARE(m_model->report().reportPageSize(), PDFReportBuilder::PageSize(PDFReportBuilder::PageSize::usLetter));

    auto *commenter = find<QCheckBox>(u"reportCommenter"_qs);
    QCOMPARE(commenter->text(), u"Commenter's name beside each note"_qs);
    QTest::mouseClick(commenter, Qt::LeftButton);
    // The setting is compared with the box as it stands after the click, so the starting value
    // does not matter.
    QCOMPARE(m_model->exports().includeCommenter(), commenter->isChecked());
    WindowTest::grabForReview(*pane()->parentWidget(), u"report-pane-novideo"_qs);
}

void ReportPaneTest::stillsNeedTheVideoAndKeepTheirValue()
{
    showWindow(false);
    m_model->exports().setSelectedTab(ExportTab::report);
    // Set in the model while there is no video: the box is disabled but still checked. The wish is
    // kept, and takes effect without a second click once the video is there.
    m_model->report().setReportIncludesStills(true);
    auto *stills = find<QCheckBox>(u"reportStills"_qs);
    auto *caption = find<QLabel>(u"reportStillsCaption"_qs);
    QVERIFY(!stills->isEnabled());
    QVERIFY(stills->isChecked());
    QCOMPARE(caption->text(), u"Needs the video (Ctrl+I)."_qs);
    QCOMPARE(caption->toolTip(), u"Needs the video: open or locate it (Ctrl+I) to put the frames in the report."_qs);
    QVERIFY(m_model->report().reportIncludesStills());

    m_model->loadMedia(m_media.path(u"Harbour Dawn.mp4"_qs), std::nullopt, Model::ReplaceQuestion::skip,
                       Model::MediaRequester::user);
    QTRY_VERIFY_WITH_TIMEOUT(m_model->hasVideo(), reportWaitMs);
    QVERIFY(stills->isEnabled());
    QVERIFY(stills->isChecked());
    QCOMPARE(caption->text(), u"No video needed to read it later."_qs);
    QCOMPARE(caption->toolTip(), u"The picture travels inside the report, so it can be read without the video."_qs);
}

void ReportPaneTest::previewFollowsTheGeneratedReport()
{
    showWindow(true);
    QToolButton *preview = pane()->previewButton();
    auto *pages = find<QLabel>(u"reportPages"_qs);
    // Nothing has been generated while another tab is selected, so there is nothing to preview
    // yet. The next line is what starts the report.
    QVERIFY(!preview->isEnabled());
    m_model->exports().setSelectedTab(ExportTab::report);
    QTRY_VERIFY_WITH_TIMEOUT(m_model->report().reportPreviewFileURL().has_value(), reportWaitMs);
    QVERIFY(preview->isVisible());
    QVERIFY(preview->isEnabled());
    QCOMPARE(preview->text(), u"Preview"_qs);
    const qint64 count = m_model->report().reportPreviewPages();
    QVERIFY(count >= 1);
    QVERIFY(pages->isVisible());
    // The singular has a text of its own: "1 page", but "2 pages".
    QCOMPARE(pages->text(), count == 1 ? u"1 page"_qs : u"%1 pages"_qs.arg(count));
    WindowTest::grabForReview(*pane()->parentWidget(), u"report-pane-ready"_qs);

    QTest::mouseClick(preview, Qt::LeftButton);
    ReportPreviewSheet *sheet = pane()->previewSheet();
    QVERIFY(sheet);
    QVERIFY(!sheet->isWaiting());
    QCOMPARE(sheet->file(), *m_model->report().reportPreviewFileURL());
    QTest::mouseClick(sheet->findChild<QPushButton *>(u"done"_qs), Qt::LeftButton);
    // The sheet may go only after the click has been handled, so the test waits until the pane has
    // let go of it.
    QTRY_VERIFY(!pane()->previewSheet());
}

void ReportPaneTest::progressAndCancel()
{
    showWindow(true);
    m_model->report().setReportIncludesStills(true);
    // The gate is closed before the tab is selected, because selecting it starts the job, which
    // could otherwise finish before the checks.
    m_fixture->gates.close(JobKind::reportGeneration);
    m_model->exports().setSelectedTab(ExportTab::report);
    auto *progress = find<QWidget>(u"reportProgress"_qs);
    auto *bar = find<QProgressBar>(u"reportProgressBar"_qs);
    QTRY_VERIFY_WITH_TIMEOUT(m_model->report().isPreviewingReport(), reportWaitMs);
    QVERIFY(progress->isVisible());
    // The footer's bar is the one busy look: the Preview button waits, disabled, in its place.
    QVERIFY(pane()->previewButton()->isVisible());
    QVERIFY(!pane()->previewButton()->isEnabled());
    QVERIFY(!pane()->findChild<QProgressBar *>(u"reportPreviewBusy"_qs));
    // The stills are read before the worker stops at the gate: the bar has moved.
    QTRY_VERIFY_WITH_TIMEOUT(bar->value() > 0, reportWaitMs);
    // The bar shows the model's share of its maximum, rounded: with a maximum of 100, a progress
    // of 0.256 would stand at 26.
    QCOMPARE(bar->value(), qRound(m_model->report().reportProgress() * bar->maximum()));
    WindowTest::grabForReview(*pane()->parentWidget(), u"report-pane-progress"_qs);

    QTest::mouseClick(find<QPushButton>(u"cancelReport"_qs), Qt::LeftButton);
    // The worker is still held at the gate, so the cancel has to show in the model and the pane at
    // once, without waiting for the worker.
    QVERIFY(!m_model->report().isPreviewingReport());
    QVERIFY(!progress->isVisible());
    QVERIFY(pane()->previewButton()->isVisible());
    m_fixture->gates.open(JobKind::reportGeneration);
    QVERIFY(!m_model->report().reportPreviewFileURL());
    QVERIFY(!pane()->previewButton()->isEnabled());
}

void ReportPaneTest::openPreviewWaitsForTheNewReport()
{
    showWindow(true);
    m_model->exports().setSelectedTab(ExportTab::report);
    QTRY_VERIFY_WITH_TIMEOUT(m_model->report().reportPreviewFileURL().has_value(), reportWaitMs);
    // Copied, since the model's value changes when the next report is ready.
    const QString first = *m_model->report().reportPreviewFileURL();
    pane()->showPreviewSheet();
    ReportPreviewSheet *sheet = pane()->previewSheet();
    QVERIFY(sheet);

    // The sheet is window-modal: the change comes from the model, as a menu command would make it.
    m_model->report().setReportPageSize(PDFReportBuilder::PageSize::usLetter);
    QCOMPARE(find<QComboBox>(u"paperSize"_qs)->currentText(), u"US Letter"_qs);
    // Checked without a wait: the sheet has to give up the old report as soon as the page size
    // changes, not when the new file arrives.
    QVERIFY(sheet->isWaiting());
    QVERIFY(sheet->waitingIndicator()->isVisible());
    // The message is for a report that failed. While one is on its way, only the indicator shows.
    QVERIFY(!sheet->waitingMessage()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!sheet->isWaiting(), reportWaitMs);
    QCOMPARE(sheet->file(), *m_model->report().reportPreviewFileURL());
    // A new report gets a new path, so comparing paths is enough to tell that the sheet has moved
    // on.
    QVERIFY(sheet->file() != first);
}

void ReportPaneTest::failedGenerationLeavesNoPreviewAvailable()
{
    showWindow(false);
    // A file where the temporary folder goes: the report cannot be written.
    QVERIFY(m_fixture->blockTemporaryFiles());
    // The failure is held back at the gate so that the sheet can be opened first and seen going
    // from waiting to failed.
    m_fixture->gates.close(JobKind::reportGeneration);
    m_model->exports().setSelectedTab(ExportTab::report);
    QTRY_VERIFY_WITH_TIMEOUT(m_model->report().isPreviewingReport(), reportWaitMs);
    // Opened directly, because the Preview button is disabled as long as there is no file.
    pane()->showPreviewSheet();
    ReportPreviewSheet *sheet = pane()->previewSheet();
    QVERIFY(sheet);
    QVERIFY(sheet->isWaiting());
    QVERIFY(sheet->waitingIndicator()->isVisible());

    m_fixture->gates.open(JobKind::reportGeneration);
    QTRY_VERIFY_WITH_TIMEOUT(!m_model->report().isPreviewingReport(), reportWaitMs);
    QVERIFY(!m_model->report().reportPreviewFileURL());
    // isWaiting means that the sheet has no report to show, not that a job is running, so it stays
    // true after the failure. The hidden indicator and the visible message tell the two states
    // apart.
    QVERIFY(sheet->isWaiting());
    QVERIFY(!sheet->waitingIndicator()->isVisible());
    QVERIFY(sheet->waitingMessage()->isVisible());
    QCOMPARE(sheet->waitingMessage()->text(), u"No preview available."_qs);
    QVERIFY(sheet->findChild<QPushButton *>(u"waitingDone"_qs)->isVisible());
    // The reason for the failure is told in the window's banner, while the sheet says only that
    // there is no preview.
    auto *banner = m_window->findChild<DismissibleErrorBanner *>();
    QVERIFY(banner->isVisible());
    QVERIFY(banner->message().startsWith(u"The file couldn't be prepared"_qs));
    WindowTest::grabForReview(*sheet, u"report-sheet-unavailable"_qs);

    // The waiting page has a button of its own, so the sheet can be closed even if a report never
    // comes.
    QTest::mouseClick(sheet->findChild<QPushButton *>(u"waitingDone"_qs), Qt::LeftButton);
    QTRY_VERIFY(!pane()->previewSheet());
}

VELLUMAR_WINDOW_TEST_MAIN(ReportPaneTest)
#include "tst_reportpane.moc"
