// The rounds popover in a Document window on a real X server, clicked with real pointer events
// (a popup's grab and its closing click only happen there).

#include "model/exportsettings.h"
#include "model/webreviewsession.h"
#include "model/windowrequests.h"
#include "modelfixture.h"
#include "roundspopovertesting.h"
#include "views/filepickerpresenter.h"
#include "window/documentwindow.h"
#include "window/roundspopover.h"
#include "window/webreviewpane.h"
#include "windowfixture.h"
#include "windowtesting.h"

#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

using Window::RoundsPopover;
using Window::WebReviewPane;

namespace {

/// Moves the pointer to the point of the widget and, when asked, clicks there, through the X
/// server.
bool pointer(const QWidget *widget, bool click, std::optional<QPoint> at = std::nullopt)
{
    // The point is in the widget's own coordinates, its centre by default. xdotool moves in screen
    // coordinates, so it is mapped first.
    const QPoint global = widget->mapToGlobal(at.value_or(widget->rect().center()));
    QStringList arguments;
    // --sync waits until the pointer has moved, which never happens when it is there already.
    if (QCursor::pos() != global)
        arguments += {u"mousemove"_qs, u"--sync"_qs, QString::number(global.x()), QString::number(global.y())};
    // The click joins the same xdotool command after the move, so it is sent only once the pointer
    // has arrived. A pure hover at the present pointer position leaves the list empty.
    if (click)
        arguments += {u"click"_qs, u"1"_qs};
    // An empty list means there is nothing to do and counts as success without starting a process.
    // Otherwise execute() blocks until xdotool ends, and anything but exit code 0 gives false,
    // including the negative codes for a program that could not start or crashed.
    const bool done = arguments.isEmpty() || QProcess::execute(u"xdotool"_qs, arguments) == 0;
    // Let the server's events arrive.
    QTest::qWait(100);
    return done;
}

bool realClick(const QWidget *widget, std::optional<QPoint> at = std::nullopt)
{
    return pointer(widget, true, at);
}

// Reads the label found by its object name, so renaming that label in the pane breaks each test
// that compares the text.
QString buttonText(const WebReviewPane &pane)
{
    return pane.findChild<QLabel *>(u"roundsLogText"_qs)->text();
}

} // namespace

// Each test function gets a new fixture, sizing memory and window from init(). m_pane belongs to
// the window, so it is valid only between init() and cleanup().
class RoundsPopoverOnScreenTest final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void choosingARoundAndReopening();
    void theButtonClosesTheOpenPopover();
    void importClosesThePopoverThenOpensThePicker();

private:
    /// Opens the popover with a real click on the Rounds Log button; null when it does not show.
    RoundsPopover *open();

    std::unique_ptr<WindowFixture> m_fixture;
    std::unique_ptr<Window::TabSizingMemory> m_memory;
    std::unique_ptr<Window::DocumentWindow> m_window;
    WebReviewPane *m_pane = nullptr;
};

// Skipping here skips every test function of the class, as none of them can run without real
// clicks.
void RoundsPopoverOnScreenTest::initTestCase()
{
    if (QStandardPaths::findExecutable(u"xdotool"_qs).isEmpty())
        QSKIP("xdotool is not installed (scripts/packages lists it)");
}

void RoundsPopoverOnScreenTest::init()
{
    m_fixture = std::make_unique<WindowFixture>();
    ConverterModel &model = m_fixture->model();
    QVERIFY(RoundsTesting::openRoundsDocument(*m_fixture));
    // The tab is chosen before the window is built, so the web review pane with its Rounds Log
    // button is what the window first shows.
    model.exports().setSelectedTab(Model::ExportTab::webReview);
    m_memory = std::make_unique<Window::TabSizingMemory>();
    m_window = std::make_unique<Window::DocumentWindow>(
        model, [](std::function<void(bool)> done) { done(false); }, *m_memory);
    m_window->move(100, 60);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_pane = m_window->findChild<WebReviewPane *>();
    QVERIFY(m_pane);
    QTRY_VERIFY(m_pane->roundsButton()->isVisible());
    // Click points are computed from the widgets' present places. A window still changing its
    // height could move the button between the computation and the click.
    QTRY_VERIFY(!m_window->isResizing());
}

// The window goes first because it was built on the fixture's model. The sizing memory stays until
// the next init() replaces it, when no window is left.
void RoundsPopoverOnScreenTest::cleanup()
{
    m_window.reset();
    m_fixture.reset();
}

// Failures come back as null because QVERIFY returns without a value and so cannot stand in a
// function that returns a pointer. Callers check the result themselves. They also call this again
// after each closing, as the pane's pointer goes back to null then and the old one must not be
// used.
RoundsPopover *RoundsPopoverOnScreenTest::open()
{
    if (!realClick(m_pane->roundsButton()))
        return nullptr;
    if (!QTest::qWaitFor([this] { return m_pane->roundsPopover() && m_pane->roundsPopover()->isVisible(); }))
        return nullptr;
    // The popup's pointer grab settles.
    QTest::qWait(100);
    return m_pane->roundsPopover();
}

// Opens the popover three times in one window: to choose round 2, to filter and then click
// outside, and to go back to the new round. Each step builds on the override left by the one
// before.
void RoundsPopoverOnScreenTest::choosingARoundAndReopening()
{
    ConverterModel &model = m_fixture->model();
    QCOMPARE(buttonText(*m_pane), u"New Round (Round 4)"_qs);

    RoundsPopover *popover = open();
    QVERIFY(popover);
    QVERIFY(m_pane->isShowingRoundsPopover());
    // The order counts: the next round with its header stands first, then the history with the
    // newest round on top. Rounds 1 to 3 exist, which is why the new one is Round 4.
    QCOMPARE(RoundsTesting::shownItems(*popover),
             (QStringList{u"nextHeader"_qs, u"newRoundRow"_qs, u"historyHeader"_qs, u"roundRow_3"_qs,
                          u"roundRow_2"_qs, u"roundRow_1"_qs}));
    QVERIFY(popover->newRoundRow()->isSelected());
    // Under the button, 320 wide.
    QCOMPARE(popover->width(), RoundsPopover::popoverWidth);
    const QRect button(m_pane->roundsButton()->mapToGlobal(QPoint(0, 0)), m_pane->roundsButton()->size());
    // QRect::bottom() is the last row inside the rectangle. For a button at y 100 that is 30 high
    // it gives 129, so a popover starting at 129 or lower passes.
    QVERIFY(popover->geometry().top() >= button.bottom());
    QVERIFY(popover->geometry().left() < button.center().x() && popover->geometry().right() > button.center().x());
    // Moves without clicking, so the row is hovered while the popover stays open for the picture.
    QVERIFY(pointer(popover->roundRow(3), false));
    QTRY_VERIFY(popover->roundRow(3)->isHovered());
    WindowTest::grabForReview(*popover, u"roundspopover"_qs);

    QVERIFY(realClick(popover->roundRow(2)));
    QTRY_VERIFY(!m_pane->roundsPopover());
    QVERIFY(!m_pane->isShowingRoundsPopover());
    // The click has to reach the model as an override, not just change the button's text.
    QCOMPARE(model.webReview().webReviewRoundOverride(), std::optional<qint64>(2));
    QCOMPARE(buttonText(*m_pane), u"Round 2"_qs);

    popover = open();
    QVERIFY(popover);
    QVERIFY(popover->filterField()->text().isEmpty());
    // The selected row follows the override in the model, and the hover that round 3 had in the
    // first opening must not have been carried over.
    QVERIFY(popover->roundRow(2)->isSelected());
    QVERIFY(!popover->newRoundRow()->isSelected());
    QVERIFY(!popover->roundRow(3)->isHovered());
    // These keys go straight to the field through Qt, not through the X server. With no match the
    // new round's row and header vanish too, leaving the history header and the notice.
    QTest::keyClicks(popover->filterField(), u"zzz"_qs);
    QCOMPARE(RoundsTesting::shownItems(*popover), (QStringList{u"historyHeader"_qs, u"noMatchingRounds"_qs}));

    // A click elsewhere in the window closes it and chooses nothing.
    QVERIFY(realClick(m_window.get(), QPoint(30, m_window->height() - 30)));
    QTRY_VERIFY(!m_pane->roundsPopover());
    QVERIFY(!m_pane->isShowingRoundsPopover());
    QCOMPARE(model.webReview().webReviewRoundOverride(), std::optional<qint64>(2));

    popover = open();
    QVERIFY(popover);
    QVERIFY(popover->filterField()->text().isEmpty());
    // All six items are back, so the filter typed before the last closing no longer applies.
    QCOMPARE(RoundsTesting::shownItems(*popover).size(), 6);
    QVERIFY(realClick(popover->newRoundRow()));
    QTRY_VERIFY(!m_pane->roundsPopover());
    // The new round is stored as no override at all, not as the number 4, though the button names
    // Round 4.
    QCOMPARE(model.webReview().webReviewRoundOverride(), std::nullopt);
    QCOMPARE(buttonText(*m_pane), u"New Round (Round 4)"_qs);
}

// Covers the two ways of closing that choose nothing: a second click on the button, and Escape.
void RoundsPopoverOnScreenTest::theButtonClosesTheOpenPopover()
{
    QVERIFY(open());
    QVERIFY(realClick(m_pane->roundsButton()));
    QTRY_VERIFY(!m_pane->roundsPopover());
    // The closing click is not handed on to the button, which would open the popover again.
    QTest::qWait(300);
    // Checked once more after the wait, since a reopened popover would show up only after the
    // first check had already passed.
    QVERIFY(!m_pane->roundsPopover());
    QVERIFY(!m_pane->isShowingRoundsPopover());

    QVERIFY(open());
    QTest::keyClick(m_pane->roundsPopover(), Qt::Key_Escape);
    QTRY_VERIFY(!m_pane->isShowingRoundsPopover());
}

void RoundsPopoverOnScreenTest::importClosesThePopoverThenOpensThePicker()
{
    ConverterModel &model = m_fixture->model();
    // Being local, the presenter is destroyed at the end of this function, before cleanup() takes
    // away the window and the model it refers to.
    FilePickerPresenter presenter(model.requests(), *m_window, FilePickerPresenter::PresentsWhen::reviewOpen);
    // Three states: empty while no picker was requested, true when the popover was still up at the
    // request, false when it was gone. The comparison with false below therefore fails in both of
    // the other cases.
    std::optional<bool> popoverUpAtRequest;
    // Both objects live in one thread, so the lambda runs inside the signal's emission and sees
    // the popover as it is at that very moment. Looking after the click would not show which came
    // first.
    connect(&model.requests(), &Model::WindowRequests::activePickerChanged, this, [this, &model, &popoverUpAtRequest] {
        // Only a change to a picker is recorded. The change back to none, after the dialog is
        // rejected, must not overwrite the answer.
        if (model.requests().activePicker())
            popoverUpAtRequest = m_pane->roundsPopover() && m_pane->roundsPopover()->isVisible();
    });

    RoundsPopover *popover = open();
    QVERIFY(popover);
    QVERIFY(realClick(popover->importRow()));
    QTRY_COMPARE(model.requests().activePicker(), std::optional(Model::FilePickerKind::webReviewReply));
    QCOMPARE(popoverUpAtRequest, std::optional(false));
    QVERIFY(!m_pane->isShowingRoundsPopover());
    QTRY_VERIFY(presenter.dialog() && presenter.dialog()->isVisible());
    // Rejecting the dialog must also clear the request in the model, not just hide the dialog.
    presenter.dialog()->reject();
    QTRY_COMPARE(model.requests().activePicker(), std::nullopt);
}

VELLUMAR_WINDOW_TEST_MAIN(RoundsPopoverOnScreenTest)
#include "tst_gl_roundspopover.moc"
