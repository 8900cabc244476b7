/*
 * Checks the document window as a whole: its size limits, toolbar, comment column, file drops and
 * error banner. Each test starts with a model that already holds a review and builds the window
 * itself, so it can change the model first. From then on most steps change the model or trigger a
 * window action and look at the widgets at once, since the window follows the model's signals
 * directly. Layout changes and file opening finish later and are waited for. The choice to show
 * comments is kept in the fixture's settings, which lets it outlive a window.
 */
#include "exportsettingstesting.h"
#include "messagetesting.h"
#include "model/exportsettings.h"
#include "model/messagecenter.h"
#include "model/webreviewsession.h"
#include "modelfixture.h"
#include "modeltesting.h"
#include "reporttesting.h"
#include "views/errorbanner.h"
#include "views/symbols.h"
#include "window/commentcolumnsetting.h"
#include "window/documentwindow.h"
#include "window/drophighlight.h"
#include "window/tabstrip.h"
#include "windowfixture.h"
#include "windowrequeststesting.h"
#include "windowtesting.h"

#include <QMimeData>
#include <QProgressBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace WindowTesting;
using Model::ExportTab;
using Window::DocumentWindow;

class DocumentLayoutTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void layoutLimits();
    void toolbarFollowsTheTab();
    void exportWaitsForAValidLink();
    void busyIndicatorsReplaceTheLabels();
    void commentsButtonAndTriggers();
    void columnStateSurvivesClosing();
    void dropOpensFiles();
    void errorBannerWithoutCommentSet();
    void everyTabFitsBothColumnStates();

private:
    void showWindow();
    [[nodiscard]] QStringList toolButtonTexts() const;
    [[nodiscard]] QWidget *listSlot() const;

    // The order matters: destruction runs backwards, so the window goes before the sizing memory
    // and the model, and the fixture goes last.
    std::unique_ptr<ModelFixture> m_fixture;
    std::unique_ptr<ConverterModel> m_model;
    Window::TabSizingMemory m_memory;
    std::unique_ptr<DocumentWindow> m_window;
};

void DocumentLayoutTest::init()
{
    m_fixture = std::make_unique<ModelFixture>();
    m_model = m_fixture->makeModel();
    // The review is opened here but the window is not, because some tests must empty the model or
    // read the settings before a window exists.
    openReview(*m_model);
    QVERIFY(m_model->hasSource());
}

void DocumentLayoutTest::cleanup()
{
    // Taken down from the outside in: the window uses the model, and the model was made by the
    // fixture.
    m_window.reset();
    m_model.reset();
    m_fixture.reset();
}

void DocumentLayoutTest::showWindow()
{
    m_window = showDocumentWindow(*m_model, m_memory);
    QVERIFY(m_window);
}

// Gives one "text|symbol|tooltip" string per button, in toolbar order, so a single comparison
// covers all three. Each button is looked up inside the widget that holds it, and toolbar entries
// without such a button are left out. Callers rely on the order: index 1 is Export and 2 is Share.
QStringList DocumentLayoutTest::toolButtonTexts() const
{
    QStringList texts;
    const QList<QAction *> actions = m_window->toolBar()->actions();
    for (QAction *action : actions)
        if (QWidget *holder = m_window->toolBar()->widgetForAction(action))
            if (auto *button = holder->findChild<QToolButton *>())
                texts << button->text() + u'|' + Views::symbolOf(button->defaultAction()) + u'|' + button->toolTip();
    return texts;
}

// Null once a comment list has taken the slot's place, which is how tests tell that the column is
// filled.
QWidget *DocumentLayoutTest::listSlot() const
{
    return m_window->commentColumn()->findChild<QWidget *>(u"commentListSlot"_qs);
}

void DocumentLayoutTest::layoutLimits()
{
    showWindow();
    QCOMPARE(m_window->commentColumn()->width(), DocumentWindow::commentColumnDefault);
    // The window fills its column with the comment list.
    QVERIFY(!listSlot());
    QVERIFY(m_window->commentColumn()->findChild<QWidget *>(u"commentListPane"_qs));
    // Collapsible panes could be dragged down to nothing, past the minimum widths checked next.
    QVERIFY(!m_window->splitter()->childrenCollapsible());
    QCOMPARE(m_window->commentColumn()->minimumWidth(), 300);
    QCOMPARE(m_window->commentColumn()->maximumWidth(), 560);
    QVERIFY(m_window->mainColumn()->width() >= 560);
    QVERIFY(m_window->mainColumn()->height() >= 640);

    // Widened past the limits, the body stays centred at its maximum width.
    m_window->resize(1800, m_window->height());
    // The new size reaches the splitter through later layout events, so the width is waited for.
    QTRY_COMPARE(m_window->splitter()->width(), DocumentWindow::maximumWidthWithComments);
    const QRect body = m_window->splitter()->parentWidget()->geometry();
    // Half of the spare width must lie on the left; whole-number division drops an odd pixel.
    QCOMPARE(body.left(), (m_window->centralWidget()->width() - body.width()) / 2);
    // Hiding the comments must also lower the limit, otherwise the main column would stretch into
    // the freed space.
    m_window->commentsAction()->trigger();
    QTRY_COMPARE(m_window->splitter()->width(), DocumentWindow::maximumWidthWithoutComments);

    // The window cannot be made smaller than the main column's minimum.
    m_window->resize(100, 100);
    QTRY_VERIFY(m_window->mainColumn()->width() >= 560);
    QVERIFY(m_window->mainColumn()->height() >= 640);
}

void DocumentLayoutTest::toolbarFollowsTheTab()
{
    showWindow();
    QCOMPARE(m_model->exports().selectedTab(), ExportTab::webReview);
    QCOMPARE(toolButtonTexts(),
             (QStringList{u"Add Comment|plus.bubble|Write a comment at the current frame (Ctrl+Shift+N)"_qs,
                          u"Export|arrow.down.doc|Save this round's Web Review page (Ctrl+E)"_qs,
                          u"Share|square.and.arrow.up|Send this round's Web Review page (Ctrl+Shift+E)"_qs,
                          u"Comments|sidebar.right|Show or hide the list of comments (Ctrl+Alt+S)"_qs}));
    m_model->exports().setSelectedTab(ExportTab::report);
    // Only the tooltips of Export and Share name the tab's output, so just those two are compared
    // after the switch.
    const QStringList pdf = toolButtonTexts();
    QCOMPARE(pdf.at(1), u"Export|arrow.down.doc|Save the PDF review notes (Ctrl+E)"_qs);
    QCOMPARE(pdf.at(2), u"Share|square.and.arrow.up|Send the PDF review notes (Ctrl+Shift+E)"_qs);
    // The menu commands own the keys.
    for (QAction *action : {m_window->addCommentAction(), m_window->exportAction(), m_window->shareAction(),
                            m_window->commentsAction()})
        QVERIFY(action->shortcut().isEmpty());
    QVERIFY(m_window->addCommentAction()->isEnabled());
    QVERIFY(m_window->commentsAction()->isEnabled());
    // Adding a comment needs a document, while showing or hiding the column does not.
    m_model->resetDocument();
    QVERIFY(!m_window->addCommentAction()->isEnabled());
    QVERIFY(m_window->commentsAction()->isEnabled());
}

void DocumentLayoutTest::exportWaitsForAValidLink()
{
    showWindow();
    QVERIFY(m_model->webReview().webReviewDownloadLink().isEmpty());
    // On the Web Review tab an empty link is enough to hold back both actions.
    QVERIFY(!m_window->exportAction()->isEnabled());
    QVERIFY(!m_window->shareAction()->isEnabled());
    m_model->webReview().setWebReviewDownloadLink(u"https://example.com/cut3.mp4"_qs);
    QVERIFY(m_window->exportAction()->isEnabled());
    QVERIFY(m_window->shareAction()->isEnabled());
    // Share waits while an export runs; Export does not.
    ExportSettingsTesting::setIsExporting(*m_model, true);
    QVERIFY(m_window->exportAction()->isEnabled());
    QVERIFY(!m_window->shareAction()->isEnabled());
    ExportSettingsTesting::setIsExporting(*m_model, false);
    // The rule works in both directions: taking the link away disables the action again.
    m_model->webReview().setWebReviewDownloadLink(QString());
    QVERIFY(!m_window->exportAction()->isEnabled());
}

void DocumentLayoutTest::busyIndicatorsReplaceTheLabels()
{
    showWindow();
    QToolButton *exportButton = m_window->toolButton(m_window->exportAction());
    QToolButton *shareButton = m_window->toolButton(m_window->shareAction());
    QProgressBar *exportBusy = m_window->busyIndicator(m_window->exportAction());
    QProgressBar *shareBusy = m_window->busyIndicator(m_window->shareAction());
    // The indicators exist from the start and are only hidden, so the pointers fetched here stay
    // good for the whole test.
    QVERIFY(exportBusy && shareBusy);
    QVERIFY(!exportBusy->isVisible() && !shareBusy->isVisible());

    // Building a report marks Export alone as busy. Its label gives way to the indicator while the
    // icon stays.
    ReportTesting::setIsBuildingReport(*m_model, true);
    QVERIFY(exportBusy->isVisible());
    QCOMPARE(exportButton->toolButtonStyle(), Qt::ToolButtonIconOnly);
    QVERIFY(!shareBusy->isVisible());
    ReportTesting::setIsBuildingReport(*m_model, false);
    // The report flag is lowered first, so this also shows Export getting its label back while
    // Share turns busy.
    WindowRequestsTesting::setIsPreparingShare(m_model->requests(), true);
    QVERIFY(!exportBusy->isVisible());
    QCOMPARE(exportButton->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    QVERIFY(shareBusy->isVisible());
    QCOMPARE(shareButton->toolButtonStyle(), Qt::ToolButtonIconOnly);
}

void DocumentLayoutTest::commentsButtonAndTriggers()
{
    showWindow();
    // The column is hidden and shown, never replaced, so one pointer serves all the steps.
    QWidget *column = m_window->commentColumn();
    QVERIFY(column->isVisible());
    QToolButton *comments = m_window->toolButton(m_window->commentsAction());
    QTest::mouseClick(comments, Qt::LeftButton);
    QVERIFY(!column->isVisible());
    QTest::mouseClick(comments, Qt::LeftButton);
    QVERIFY(column->isVisible());

    // Every toggle request, either way, is one toggle.
    m_model->requests().toggleComments();
    // The request carries no wanted state; it flips whatever is shown, so two in a row end where
    // they began.
    QVERIFY(!column->isVisible());
    m_model->requests().toggleComments();
    QVERIFY(column->isVisible());

    // A search focus request opens a hidden column and leaves a shown one open.
    m_model->requests().requestSearchFocus();
    QVERIFY(column->isVisible());
    comments->click();
    QVERIFY(!column->isVisible());
    m_model->requests().requestSearchFocus();
    QVERIFY(column->isVisible());

    // With a list in the slot, the request opens the column the list is in.
    auto *list = new QWidget;
    list->setObjectName(u"commentList"_qs);
    // The list becomes a child of the column, so Qt deletes it with its parent and the test does
    // not free it.
    m_window->setCommentList(list);
    QCOMPARE(list->parentWidget(), column);
    QVERIFY(!listSlot());
    // The column is hidden again first, as the request would otherwise prove nothing.
    comments->click();
    m_model->requests().requestSearchFocus();
    QVERIFY(column->isVisible());
    // The column is empty without a comment set.
    QVERIFY(list->isVisible());
    m_model->resetDocument();
    QVERIFY(!list->isVisible());
}

void DocumentLayoutTest::columnStateSurvivesClosing()
{
    // Built on the same settings the window writes to, and asked again after each step to see what
    // was really stored.
    const Window::CommentColumnSetting setting(m_fixture->settings());
    showWindow();
    QVERIFY(m_window->showsComments());
    m_window->commentsAction()->trigger();
    QVERIFY(!setting.showsComments());
    QVERIFY(m_window->close());
    // While the closed window empties, a toggle does not reach the stored choice.
    m_model->requests().toggleComments();
    // Had the toggle been stored, this would read true, as the column was hidden before closing.
    QVERIFY(!setting.showsComments());
    m_window.reset();

    // The review is opened again before the second window is built, so that window starts with a
    // document and only the stored choice can hide the column.
    openReview(*m_model);
    showWindow();
    QVERIFY(!m_window->showsComments());
    QVERIFY(!m_window->commentColumn()->isVisible());
    // The same trip is made with the opposite choice, to show that closing does not itself store a
    // hidden column.
    m_window->commentsAction()->trigger();
    QVERIFY(setting.showsComments());
    QVERIFY(m_window->close());
    QVERIFY(setting.showsComments());
    m_window.reset();
    openReview(*m_model);
    showWindow();
    QVERIFY(m_window->commentColumn()->isVisible());
}

void DocumentLayoutTest::dropOpensFiles()
{
    // Emptied before the window is shown, so that a source found later can only come from the
    // drop.
    m_model->resetDocument();
    showWindow();
    QVERIFY(!m_model->hasSource());
    auto *highlight = static_cast<Window::DropHighlight *>(m_window->dropHighlight());
    // The highlight lies over the content, so it must let the mouse through to what is below.
    QVERIFY(highlight->testAttribute(Qt::WA_TransparentForMouseEvents));
    QWidget *target = m_window.get();
    const QPoint point = target->rect().center();

    // Nothing to open: refused, and nothing changes.
    QMimeData text;
    // The text looks like a file name but carries no URL, so it must not count as a file.
    text.setText(u"review.csv"_qs);
    QDragEnterEvent refusedEnter(point, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    // sendEvent returns only after the window has handled the event, so the answer can be read
    // from it right away.
    QApplication::sendEvent(target, &refusedEnter);
    QVERIFY(!refusedEnter.isAccepted());
    QVERIFY(!highlight->isTargeted());
    QDropEvent refusedDrop(point, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &refusedDrop);
    QVERIFY(!refusedDrop.isAccepted());
    QVERIFY(!m_model->hasSource());

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(csvFixture())});
    QDragEnterEvent enter(point, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QVERIFY(highlight->isTargeted());
    // The frame is inset by 5 pixels on each side: a central widget of 1000 by 800 gives 990 by
    // 790 starting at (5, 5).
    QCOMPARE(highlight->geometry(), m_window->centralWidget()->rect().adjusted(5, 5, -5, -5));
    QDropEvent drop(point, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    QVERIFY(drop.isAccepted());
    // The highlight must end with the drop, since no leave event follows a drop.
    QVERIFY(!highlight->isTargeted());
    // The drop is accepted before the file has been read, so the source is waited for.
    QTRY_VERIFY(m_model->hasSource());
    QCOMPARE(m_model->fileName(), u"review.csv"_qs);
}

void DocumentLayoutTest::errorBannerWithoutCommentSet()
{
    showWindow();
    DismissibleErrorBanner *banner = m_window->errorBanner();
    QVERIFY(!banner->isVisible());
    MessageTesting::setErrorMessage(*m_model, u"The time column holds no timecodes."_qs);
    QVERIFY(banner->isVisible());
    // A failed re-read leaves no comment set: the export area goes, the error stays in sight.
    ModelTesting::setSource(*m_model, std::nullopt);
    QVERIFY(!m_window->exportArea()->isVisible());
    QVERIFY(banner->isVisible());
    QCOMPARE(banner->message(), u"The time column holds no timecodes."_qs);
    // The banner keeps its own height at the top of the emptied column.
    QApplication::processEvents();
    // The banner's text wraps, so its right height depends on its width. A taller banner would
    // mean that it had taken over space left by the export area.
    QCOMPARE(banner->height(), banner->heightForWidth(banner->width()));
    WindowTest::grabForReview(*m_window, u"document-error-without-comments"_qs);
    m_model->messages().dismissError();
    QVERIFY(!banner->isVisible());
}

void DocumentLayoutTest::everyTabFitsBothColumnStates()
{
    showWindow();
    // A status message is set so that the panes are measured with it in place.
    MessageTesting::setStatusMessage(*m_model, u"Read 4 comments."_qs);
    for (const bool shows : {true, false}) {
        // The action only toggles, so it is triggered just when the window is not yet in the
        // wanted state.
        if (m_window->showsComments() != shows)
            m_window->commentsAction()->trigger();
        for (ExportTab tab : {ExportTab::webReview, ExportTab::report, ExportTab::subtitles, ExportTab::finalCutPro,
                              ExportTab::daVinci, ExportTab::premiere, ExportTab::avid}) {
            m_model->exports().setSelectedTab(tab);
            // Switching tabs can resize the window, and positions read before that ends would be
            // out of date.
            QTRY_VERIFY(!m_window->isResizing());
            QWidget *pane = m_window->exportArea()->paneFrame(tab);
            QVERIFY(pane->isVisible());
            // The pane stands inside the main column, clear of the comment column.
            const QRect inColumn(pane->mapTo(m_window->mainColumn(), QPoint()), pane->size());
            // The tab's number is the failure message, as the check alone would not tell which
            // pass of the loop failed.
            QVERIFY2(m_window->mainColumn()->rect().contains(inColumn), qPrintable(QString::number(int(tab))));
            // Both the tab and the column state are in the name, so the 14 pictures do not
            // overwrite one another.
            WindowTest::grabForReview(*m_window, u"document-%1-%2"_qs.arg(int(tab)).arg(shows ? u"comments"_qs
                                                                                                : u"nocomments"_qs));
        }
    }
}

// As the test class is declared in this source file, its moc output is included at the very end.
VELLUMAR_WINDOW_TEST_MAIN(DocumentLayoutTest)
#include "tst_documentlayout.moc"
