#include "messagetesting.h"
#include "model/commentediting.h"
#include "model/exportsettings.h"
#include "model/messagecenter.h"
#include "modelfixture.h"
#include "modeltesting.h"
#include "views/errorbanner.h"
#include "views/viewstyle.h"
#include "window/documentwindow.h"
#include "window/heightglide.h"
#include "window/noticesbar.h"
#include "window/optionpane.h"
#include "window/tabstrip.h"
#include "windowfixture.h"
#include "windowtesting.h"

#include <QGraphicsEffect>
#include <QTest>
#include <QVBoxLayout>

using Model::ExportTab;
using Window::HeightGlide;

// The main column eases around its messages and around a pane footer when what blocks the
// conversion changes. What is checked is where each glide ends, not how long it takes.
class ColumnAnimationsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void noticesBarGlidesInAndFoldsAway();
    void bannerFoldTakenBackByANewError();
    void messagesStandAtOnceWithoutMotion();
    void footerFollowsTheBlockerWhateverTheMotion();

private:
    /// Waits for the glide to end; then the widget is at the height its content asks for, with
    /// no limit and no fade left on it.
    void verifySettled(HeightGlide *glide, QWidget *widget, bool shown);

    std::unique_ptr<ModelFixture> m_fixture;
    std::unique_ptr<ConverterModel> m_model;
    Window::TabSizingMemory m_memory;
    std::unique_ptr<Window::DocumentWindow> m_window;
};

void ColumnAnimationsTest::init()
{
    m_fixture = std::make_unique<ModelFixture>();
    m_model = m_fixture->makeModel();
    WindowTesting::openReview(*m_model);
    m_window = WindowTesting::showDocumentWindow(*m_model, m_memory);
    QVERIFY(m_window);
    // The review opens with no message up.
    m_model->messages().dismissAllWarnings();
    MessageTesting::setSuccessNotice(*m_model, std::nullopt);
    QVERIFY(!m_window->noticesBar()->isVisible());
    Views::setAnimationsEnabled(true);
}

void ColumnAnimationsTest::cleanup()
{
    Views::setAnimationsEnabled(false);
    m_window.reset();
    m_model.reset();
    m_fixture.reset();
}

void ColumnAnimationsTest::verifySettled(HeightGlide *glide, QWidget *widget, bool shown)
{
    QTRY_VERIFY(!glide->isRunning());
    QCOMPARE(widget->isVisible(), shown);
    QCOMPARE(widget->maximumHeight(), QWIDGETSIZE_MAX);
    QCOMPARE(widget->graphicsEffect() == nullptr || !shown, true);
    if (shown)
        QTRY_COMPARE(widget->height(), widget->hasHeightForWidth() ? widget->heightForWidth(widget->width())
                                                                    : widget->sizeHint().height());
}

void ColumnAnimationsTest::noticesBarGlidesInAndFoldsAway()
{
    Window::NoticesBar *bar = m_window->noticesBar();
    HeightGlide *glide = m_window->noticesGlide();
    QVERIFY(!bar->isVisible());

    MessageTesting::setStatusMessage(*m_model, u"Exported 12 markers."_qs);
    QVERIFY(glide->isRunning());
    QVERIFY(bar->isVisible());
    QVERIFY(bar->maximumHeight() < bar->sizeHint().height());
    verifySettled(glide, bar, true);
    const int oneLine = bar->height();

    // A second message grows the shown bar instead of starting it again from nothing.
    CommentSource source = *m_model->source();
    source.warnings = {u"Two comments share frame 12."_qs};
    ModelTesting::setSource(*m_model, source);
    QVERIFY(glide->isRunning());
    QVERIFY(bar->maximumHeight() >= oneLine);
    verifySettled(glide, bar, true);
    QVERIFY(bar->height() > oneLine);

    // Dismissed, it stays up while it folds, then goes.
    m_model->messages().dismissAllWarnings();
    QVERIFY(!Window::NoticesBar::hasNotices(m_model->messages()));
    QVERIFY(glide->isRunning());
    QVERIFY(bar->isVisible());
    verifySettled(glide, bar, false);
    QVERIFY(bar->graphicsEffect() == nullptr);
}

void ColumnAnimationsTest::bannerFoldTakenBackByANewError()
{
    DismissibleErrorBanner *banner = m_window->errorBanner();
    HeightGlide *glide = m_window->bannerGlide();
    MessageTesting::setErrorMessage(*m_model, u"The file could not be read."_qs);
    verifySettled(glide, banner, true);

    m_model->messages().dismissError();
    QVERIFY(glide->isRunning());
    QVERIFY(banner->isVisible());
    // A new error while the old one folds away: the banner comes back and stays.
    MessageTesting::setErrorMessage(*m_model, u"The video could not be opened."_qs);
    verifySettled(glide, banner, true);
    QCOMPARE(banner->message(), u"The video could not be opened."_qs);

    m_model->messages().dismissError();
    verifySettled(glide, banner, false);
}

void ColumnAnimationsTest::messagesStandAtOnceWithoutMotion()
{
    Views::setAnimationsEnabled(false);
    MessageTesting::setStatusMessage(*m_model, u"Exported 12 markers."_qs);
    MessageTesting::setErrorMessage(*m_model, u"The file could not be read."_qs);
    QVERIFY(!m_window->noticesGlide()->isRunning());
    QVERIFY(!m_window->bannerGlide()->isRunning());
    QVERIFY(m_window->noticesBar()->isVisible());
    QVERIFY(m_window->errorBanner()->isVisible());
    QCOMPARE(m_window->noticesBar()->maximumHeight(), QWIDGETSIZE_MAX);

    m_model->messages().dismissAllWarnings();
    m_model->messages().dismissError();
    QVERIFY(!m_window->noticesBar()->isVisible());
    QVERIFY(!m_window->errorBanner()->isVisible());
}

void ColumnAnimationsTest::footerFollowsTheBlockerWhateverTheMotion()
{
    Views::setAnimationsEnabled(false);
    // Without a clip to mark, the missing video would block first, whatever is included.
    m_model->exports().setUseBrowserClip(false);
    QVERIFY(!m_model->exports().conversionBlocker());
    m_model->exports().setSelectedTab(ExportTab::subtitles);
    Window::ExportArea *area = m_window->exportArea();
    QWidget *warning = Window::OptionPane::footerWarningLabel(
        m_model->editing(), m_model->exports(), [] { return std::optional<qint64>(0); });
    area->footerColumn(ExportTab::subtitles)->addWidget(warning);
    QWidget *footer = warning->parentWidget();
    HeightGlide *glide = area->footerGlide(ExportTab::subtitles);
    QVERIFY(!warning->isVisible());
    QTRY_COMPARE(footer->height(), footer->sizeHint().height());
    const int empty = footer->height();

    // Every comment left out: the blocker becomes "no comment selected" and the warning shows.
    m_model->editing().excludeFromExport(m_model->editing().visibleComments());
    QCOMPARE(m_model->exports().conversionBlocker(), Model::ConversionBlocker::noCommentSelected);
    QVERIFY(glide->isRunning());
    QVERIFY(glide->easingCurve().type() == QEasingCurve::OutQuad);
    verifySettled(glide, footer, true);
    QVERIFY(warning->isVisible());
    QVERIFY(footer->height() > empty);

    // A change that leaves the blocker as it was does not animate.
    emit m_model->exports().conversionBlockerChanged();
    QVERIFY(!glide->isRunning());

    // The hidden panes' footers take their new height at once.
    QVERIFY(!area->footerGlide(ExportTab::report)->isRunning());
}

VELLUMAR_WINDOW_TEST_MAIN(ColumnAnimationsTest)
#include "tst_columnanimations.moc"
