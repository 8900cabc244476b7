/*
 * Sends mouse, key and hover events to the comment list pane and compares what the model, the
 * selection and the painted rows end up as. Many of the tests call show(), which opens twelve
 * comments in the fixture's model and puts a CommentListPane with its CommentCommands into a bare
 * host widget; others build the host themselves or use a whole DocumentWindow, because they need
 * other comments or a real splitter. A test changes one side, the widgets or model().editing(),
 * and then reads the other. The widgets refer to the fixture's model, so cleanup() destroys the
 * host before the fixture.
 */
#include "commentlisttesting.h"
#include "model/commentediting.h"
#include "model/commentlistmodel.h"
#include "model/webreviewsession.h"
#include "model/windowrequests.h"
#include "views/textfields.h"
#include "views/viewstyle.h"
#include "window/commentcommands.h"
#include "window/commenthoverfade.h"
#include "window/commentlistpane.h"
#include "window/commentlistview.h"
#include "window/commentrowdelegate.h"
#include "window/documentwindow.h"
#include "window/elidingcombobox.h"
#include "window/tabsizing.h"
#include "windowfixture.h"

#include <QAccessible>
#include <QAction>
#include <QPushButton>
#include <QVBoxLayout>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QToolTip>
#include <QUndoStack>

#include <algorithm>

using namespace CommentListTesting;

namespace {

// Sends a move with no button held straight to the viewport, so the hover changes without the real
// cursor. sendEvent() delivers before it returns, which lets callers check the hovered comment on
// the very next line.
void moveTo(Window::CommentListView *list, const QPoint &position)
{
    QMouseEvent move(QEvent::MouseMove, position, list->viewport()->mapToGlobal(position), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &move);
}

} // namespace

// Qt Test calls init() before and cleanup() after every test function, and again for each data
// row, so no test sees the model or widgets of another.
class CommentListTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void summaryComparesCounts();
    void roundMenuComesWithRounds();
    void roundMenuTakesTheHeadersRoom();
    void searchKeys();
    void listKeys();
    void listKeysIgnoreAHiddenSelection();
    void contextMenuActsOnTheRowUnderThePointer();
    void rowsToggleHoverAndExplain();
    void rowsReadAsTheyShow();
    void hoverHighlightFades();
    void rowsFollowTheirTextHeight();
    void rowsFollowTheColumnWidth();
    void rowsFollowTheApplicationFont();
    void longListKeepsItsPlace();
    // Paired with longListShowsItsRows() by its _data suffix: that test runs once for each row
    // added here.
    void longListShowsItsRows_data();
    void longListShowsItsRows();
    void emptyStates();
    void fillsTheDocumentWindowsCommentColumn();

private:
    void show(Rounds rounds = Rounds::none);
    [[nodiscard]] ConverterModel &model() { return m_fixture->model(); }
    // In viewport coordinates, as the mouse events and makeContextMenu() take them.
    [[nodiscard]] QPoint rowCentre(int row) const;
    [[nodiscard]] QString undoTitle();
    // The comments that pass the search and round filters, in the order of the list's rows, so an
    // index here is a row number. Each call asks the model again: after a filter, a deletion or a
    // new source the same index can mean another comment.
    [[nodiscard]] QList<ReviewComment> shown() { return model().editing().visibleComments(); }

    // Declared before m_host, so that member destruction too would take the widgets down before
    // the model they refer to.
    std::unique_ptr<WindowFixture> m_fixture;
    std::unique_ptr<QWidget> m_host;
    // Belongs to m_host, like m_pane. Both are set only by tests that build the host and are valid
    // until cleanup() resets it; tests on a DocumentWindow use the window's own pane and commands.
    Window::CommentCommands *m_commands = nullptr;
    Window::CommentListPane *m_pane = nullptr;
};

void CommentListTest::init()
{
    m_fixture = std::make_unique<WindowFixture>();
}

void CommentListTest::cleanup()
{
    // The animation switch is global and a failed check leaves its test at once, so it is turned
    // off here, where it is reached either way, and not at the end of the test that turned it on.
    Views::setAnimationsEnabled(false);
    // The pane and commands hold on to the model, so they go before the fixture.
    m_host.reset();
    m_fixture.reset();
}

// Opens the twelve comments and shows the pane for them in an active window. Tests that need other
// comments either open a second source afterwards or build the host themselves.
void CommentListTest::show(Rounds rounds)
{
    open(model(), twelveComments(rounds));
    m_host = std::make_unique<QWidget>();
    // Built before the pane, which takes the commands by reference.
    m_commands = new Window::CommentCommands(model().editing(), m_host.get());
    m_pane = new Window::CommentListPane(model(), *m_commands, m_host.get());
    auto *layout = new QVBoxLayout(m_host.get());
    // Without margins the pane is exactly as wide as the host, so a test that resizes the host
    // sets the pane's width.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pane);
    m_host->resize(340, 720);
    m_host->show();
    m_host->activateWindow();
    // Keyboard focus goes only to an active window; the key tests depend on this wait.
    QVERIFY(QTest::qWaitForWindowActive(m_host.get()));
}

// Asks the view for the row's current rectangle, so the point is right only until the next scroll
// or layout change.
QPoint CommentListTest::rowCentre(int row) const
{
    Window::CommentListView *list = m_pane->list();
    return list->visualRect(list->model()->index(row, 0)).center();
}

// The stack's own undo action joins the prefix to the text of the command on top, for example
// "Undo" and "Delete Comment". That shows which command was pushed last without undoing it.
QString CommentListTest::undoTitle()
{
    std::unique_ptr<QAction> undo(model().undoStack()->createUndoAction(nullptr, u"Undo"_qs));
    return undo->text();
}

void CommentListTest::summaryComparesCounts()
{
    // Two of the twelve comments start left out, hence 10 of 12 chosen.
    show();
    QLabel *summary = m_pane->summary();
    QCOMPARE(summary->text(), u"10 of 12 comments → 9 markers"_qs);
    // While a search hides comments, the first number counts those shown and the chosen count
    // still covers the whole source: 4 shown, 10 chosen.
    model().editing().setSearch(u"colour"_qs);
    QCOMPARE(summary->text(), u"4 of 12 · 10 chosen"_qs);
    // A search that keeps every comment is no filter for the summary.
    model().editing().setSearch(u"shot"_qs);
    QCOMPARE(summary->text(), u"10 of 12 comments → 9 markers"_qs);
    model().editing().setSearch({});
    // Leaving out row 1 takes the chosen count from 10 to 9, and the part about markers is
    // expected to go from the text.
    model().editing().setIncluded(false, shown().at(1));
    QCOMPARE(summary->text(), u"9 of 12 comments"_qs);
    WindowTest::grabForReview(*m_host, u"commentlist"_qs);
}

// The round menu shows only while some comment carries a round. One pane is kept throughout, so it
// has to follow each newly opened source.
void CommentListTest::roundMenuComesWithRounds()
{
    show();
    QComboBox *round = m_pane->roundMenu();
    QVERIFY(round->isHidden());

    open(model(), twelveComments(Rounds::some));
    QVERIFY(round->isVisible());
    QCOMPARE(round->accessibleName(), u"Round"_qs);
    QCOMPARE(QAccessible::queryAccessibleInterface(round)->text(QAccessible::Name), u"Round"_qs);
    QCOMPARE(QAccessible::queryAccessibleInterface(round)->text(QAccessible::Value), u"All Rounds"_qs);
    QVERIFY(round->maximumWidth() <= 160);
    // "All Rounds" and the one round in use, round 2, which two comments carry.
    QCOMPARE(round->count(), 2);
    QCOMPARE(round->itemText(0), u"All Rounds"_qs);
    QCOMPARE(round->itemText(1), model().webReview().reviewRoundTitle(2));
    WindowTest::grabForReview(*m_host, u"commentlist-rounds"_qs);
    // Setting the index from code does not emit activated(), which QComboBox keeps for a choice by
    // the user; the next line emits it in the user's place.
    round->setCurrentIndex(1);
    emit round->activated(1);
    QCOMPARE(model().editing().selectedReviewRound(), std::optional<qint64>(2));
    QCOMPARE(shown().size(), 2);

    // A round filter set while no comment carries a round: the menu stays away, the filter
    // stays in force.
    open(model(), twelveComments());
    QVERIFY(round->isHidden());
    // Set through the model, since the hidden menu cannot offer it. The filter matches no comment
    // here, so the pane has to show its "noResults" body.
    model().editing().setSelectedReviewRound(2);
    QVERIFY(round->isHidden());
    QCOMPARE(model().editing().selectedReviewRound(), std::optional<qint64>(2));
    QVERIFY(shown().isEmpty());
    QCOMPARE(m_pane->shownBody()->objectName(), u"noResults"_qs);
}

// Checks how the round menu and the summary share the header: the menu gives way and elides its
// text, the summary keeps its full width.
void CommentListTest::roundMenuTakesTheHeadersRoom()
{
    show(Rounds::some);
    auto *round = qobject_cast<Window::ElidingComboBox *>(m_pane->roundMenu());
    QVERIFY(round);
    QLabel *summary = m_pane->summary();
    // Opens the source again with the given note on comments 2 and 3, the two of round 2, so that
    // the round's title carries it. The round is then selected to make that title the menu's
    // current text, and the event loop runs once so that pending layout work is done before widths
    // are read.
    const auto withNote = [this](const QString &note) {
        CommentSource source = twelveComments(Rounds::some);
        source.comments[2].setReviewRoundNote(note);
        source.comments[3].setReviewRoundNote(note);
        open(model(), source);
        model().editing().setSelectedReviewRound(2);
        QApplication::processEvents();
    };

    // A long title takes the menu's whole 160 where the header has room, and ends in "…".
    withNote(u"after the colour grading pass and the new music"_qs);
    m_host->resize(380, 720);
    QTRY_COMPARE(round->width(), Window::CommentListPane::roundMenuMaximumWidth);
    QVERIFY(round->shownText().endsWith(u'…'));
    // chopped(1) takes off the "…"; what is left must be the beginning of the full title, so the
    // text was cut at its end and nowhere else.
    QVERIFY(round->currentText().startsWith(round->shownText().chopped(1)));
    WindowTest::grabForReview(*m_host, u"commentlist-round-long"_qs);

    // A short one is shown whole, in a menu no wider than it needs.
    withNote(u"fixes"_qs);
    QTRY_COMPARE(round->width(), round->sizeHint().width());
    QVERIFY(round->width() < Window::CommentListPane::roundMenuMaximumWidth);
    QCOMPARE(round->shownText(), round->currentText());

    // A narrow column (the pane inside the Document window's narrowest one) shortens the menu
    // beside the summary, never the summary.
    withNote(u"after the colour grading pass and the new music"_qs);
    m_host->resize(Window::DocumentWindow::commentColumnMinimum - 2 * 12, 720);
    QTRY_VERIFY(round->width() < Window::CommentListPane::roundMenuMaximumWidth);
    QVERIFY(round->shownText().endsWith(u'…'));
    // At its size hint the summary's text is whole.
    QCOMPARE(summary->width(), summary->sizeHint().width());
    // QRect::right() is the last pixel inside the rectangle, so a strict comparison means that
    // menu and summary share no pixel.
    QVERIFY(round->x() > summary->geometry().right());
    QVERIFY(round->geometry().right() < m_pane->width());
    WindowTest::grabForReview(*m_host, u"commentlist-round-narrow"_qs);
}

void CommentListTest::searchKeys()
{
    show();
    SearchField *search = m_pane->searchField();
    // The request goes through the model, and the pane has to turn it into keyboard focus, perhaps
    // only after some events, hence the waiting checks.
    model().requests().requestSearchFocus();
    QTRY_VERIFY(search->hasFocus());
    // The trigger has to drop back once the focus has arrived.
    QTRY_VERIFY(!search->focusTrigger());

    QTest::keyClicks(search, u"shot"_qs);
    QCOMPARE(model().editing().search(), u"shot"_qs);
    // Both keys select the first comment shown and leave the focus in the field, so that typing
    // can go on.
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Return}) {
        // Cleared before each key; otherwise Return would pass on the selection that Down had
        // made.
        model().editing().setSelectedCommentID(std::nullopt);
        QTest::keyClick(search, key);
        QCOMPARE(model().editing().selectedCommentID(), std::optional<QUuid>(shown().first().id));
        QVERIFY(search->hasFocus());
        QVERIFY(m_pane->list()->selectionModel()->isSelected(m_pane->list()->model()->index(0, 0)));
    }

    // With No Results, Down changes nothing.
    const QUuid kept = shown().at(3).id;
    model().editing().setSelectedCommentID(kept);
    QTest::keyClicks(search, u"zzz"_qs);
    QCOMPARE(m_pane->shownBody()->objectName(), u"noResults"_qs);
    QTest::keyClick(search, Qt::Key_Down);
    QCOMPARE(model().editing().selectedCommentID(), std::optional<QUuid>(kept));

    // Escape works in two steps: with text in the field it clears the search and keeps the focus,
    // and with the field empty it gives the focus up.
    QTest::keyClick(search, Qt::Key_Escape);
    QCOMPARE(model().editing().search(), QString());
    QCOMPARE(shown().size(), 12);
    QVERIFY(search->hasFocus());
    QTest::keyClick(search, Qt::Key_Escape);
    QVERIFY(!search->hasFocus());
}

void CommentListTest::listKeys()
{
    show();
    Window::CommentListView *list = m_pane->list();
    list->setFocus();

    // Return with nothing selected travels on.
    QKeyEvent unselected(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // The event is made by hand because QTest::keyClick() does not give back its accepted flag. Qt
    // offers an ignored key to the parent widgets, so a flag still unset means that neither the
    // list nor a parent took it.
    QApplication::sendEvent(list, &unselected);
    QVERIFY(!unselected.isAccepted());
    QVERIFY(!model().editing().commentDraft());

    model().editing().setSelectedCommentID(shown().at(2).id);
    QTest::keyClick(list, Qt::Key_Return);
    QVERIFY(model().editing().commentDraft());
    // Ends the draft that Return opened, so that the deletions below start without one.
    model().editing().setCommentDraft(std::nullopt);

    for (const Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace}) {
        // Count and id are read afresh in each pass, because after the first deletion another
        // comment stands at row 2: 12 comments become 11, then 10.
        const qsizetype before = shown().size();
        const QUuid gone = shown().at(2).id;
        model().editing().setSelectedCommentID(gone);
        QTest::keyClick(list, key);
        QCOMPARE(shown().size(), before - 1);
        QCOMPARE(list->model()->rowCount(), before - 1);
        QCOMPARE(undoTitle(), u"Undo Delete Comment"_qs);
    }
}

// A search can hide the selected comment while the model still keeps its id. Keys and commands
// must follow the list's visible selection, or Delete would remove a comment that the user cannot
// see.
void CommentListTest::listKeysIgnoreAHiddenSelection()
{
    show();
    Window::CommentListView *list = m_pane->list();
    list->setFocus();
    model().editing().setSelectedCommentID(shown().at(1).id);
    const QUuid hidden = shown().at(1).id;
    model().editing().setSearch(u"colour"_qs);
    QCOMPARE(model().editing().selectedCommentID(), std::optional<QUuid>(hidden));
    QVERIFY(list->selectionModel()->selectedIndexes().isEmpty());

    QTest::keyClick(list, Qt::Key_Delete);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(list, &enter);
    QVERIFY(!enter.isAccepted());
    // Counted in the source and not in the filtered list, which would not show the loss of a
    // hidden comment.
    QCOMPARE(model().source()->comments.size(), 12);
    QVERIFY(!model().editing().commentDraft());
    QVERIFY(!m_commands->deleteAction()->isEnabled());
    QVERIFY(!m_commands->editAction()->isEnabled());
    // With no comment to act on, the action falls back to its plain title.
    QCOMPARE(m_commands->doneAction()->text(), u"Mark as Done"_qs);

    // The filter lifted, the kept selection is the list's again.
    model().editing().setSearch({});
    // value(0) yields an invalid index with row -1 when nothing is selected, so the comparison
    // fails instead of reading past the end of the list.
    QCOMPARE(list->selectionModel()->selectedIndexes().value(0).row(), 1);
    QVERIFY(m_commands->deleteAction()->isEnabled());
}

// The menu's commands belong to the comment under the pointer when the menu was made, whatever is
// selected then and whatever the filter does later.
void CommentListTest::contextMenuActsOnTheRowUnderThePointer()
{
    show(Rounds::some);
    Window::CommentListView *list = m_pane->list();
    const QUuid selected = shown().at(0).id;
    model().editing().setSelectedCommentID(selected);

    // Row 2 is done and not selected; the right press leaves the selection alone.
    QTest::mousePress(list->viewport(), Qt::RightButton, {}, rowCentre(2));
    QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, rowCentre(2));
    QCOMPARE(model().editing().selectedCommentID(), std::optional<QUuid>(selected));
    // The caller owns the returned menu. It is made directly and never popped up, since an open
    // menu would hold up the test.
    std::unique_ptr<QMenu> menu(list->makeContextMenu(rowCentre(2)));
    QVERIFY(menu);
    QStringList titles;
    for (const QAction *action : menu->actions())
        titles.append(action->isSeparator() ? u"-"_qs : action->text());
    // The separators count as positions: below, 1 is the done command, 2 is Delete, 4 is Check All
    // and 5 is Uncheck All.
    QCOMPARE(titles, (QStringList{u"Edit Comment…"_qs, u"Mark as Not Done"_qs, u"Delete Comment"_qs, u"-"_qs,
                                  u"Check All"_qs, u"Uncheck All"_qs, u"-"_qs, u"Delete All Comments…"_qs}));
    // Changes row 2, although row 0 is the selected one.
    menu->actions().at(1)->trigger();
    QVERIFY(!model().source()->comments.at(2).completed);
    QCOMPARE(model().editing().selectedCommentID(), std::optional<QUuid>(selected));
    QCOMPARE(undoTitle(), u"Undo Mark as Not Done"_qs);

    // Filtered to comments that are all included.
    model().editing().setSearch(u"colour"_qs);
    menu.reset(list->makeContextMenu(rowCentre(1)));
    const QList<QAction *> actions = menu->actions();
    QCOMPARE(actions.last()->text(), u"Delete Shown Comments…"_qs);
    // The comments shown are all included already, so checking all has nothing to do and
    // unchecking all has.
    QVERIFY(!actions.at(4)->isEnabled());
    QVERIFY(actions.at(5)->isEnabled());
    QVERIFY(!m_commands->checkAllAction()->isEnabled());
    QCOMPARE(m_commands->checkAllAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_A));
    // Only the window's command carries the shortcut. Qt treats one shortcut on two active actions
    // as ambiguous and triggers neither.
    QVERIFY(actions.at(4)->shortcut().isEmpty());

    // A target gone by the time its command runs does nothing.
    const QUuid target = shown().at(1).id;
    menu.reset(list->makeContextMenu(rowCentre(1)));
    // Lifting the search puts another comment at row 1. A menu that remembered the row and not the
    // comment would now delete the wrong one.
    model().editing().setSearch({});
    const qsizetype count = model().source()->comments.size();
    // Found by id, because the row number no longer fits; the loop stops right after the deletion,
    // as the list it walks has changed.
    for (const ReviewComment &comment : model().source()->comments) {
        if (comment.id == target) {
            model().editing().deleteComment(comment);
            break;
        }
    }
    menu->actions().at(2)->trigger();
    // One comment fewer, by the direct deletion above; the menu's Delete took none.
    QCOMPARE(model().source()->comments.size(), count - 1);
}

void CommentListTest::rowsToggleHoverAndExplain()
{
    show(Rounds::some);
    Window::CommentListView *list = m_pane->list();
    const QRect row11 = list->visualRect(list->model()->index(11, 0));
    // The delegate is asked where it puts the box, so the click does not depend on the style's
    // measures.
    const QPoint box = Window::CommentRowDelegate::checkBoxRect(row11, list).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box);
    QVERIFY(!model().editing().excluded().contains(11));
    // Row 11 was one of the two left out: including it makes 10 chosen comments 11, and 9 markers
    // 10.
    QCOMPARE(m_pane->summary()->text(), u"11 of 12 comments → 10 markers"_qs);
    QCOMPARE(undoTitle(), u"Undo Change Selection"_qs);
    // A click on the check box toggles it without selecting the row.
    QVERIFY(!model().editing().selectedCommentID());

    // The round badge reads R2 and names the round.
    const QModelIndex two = list->model()->index(2, 0);
    const auto badges = Window::CommentRowDelegate::badges(list->visualRect(two), two, list);
    const auto round = std::find_if(badges.cbegin(), badges.cend(), [](const auto &badge) {
        return badge.kind == Window::CommentRowDelegate::BadgeKind::round;
    });
    QVERIFY(round != badges.cend());
    QCOMPARE(round->text, u"R2"_qs);
    QCOMPARE(round->toolTip, model().webReview().reviewRoundTitle(2));
    // Sent by hand in place of resting the pointer on the badge, which would take the tooltip
    // delay.
    QHelpEvent help(QEvent::ToolTip, round->rect.center(), list->viewport()->mapToGlobal(round->rect.center()));
    QApplication::sendEvent(list->viewport(), &help);
    QTRY_COMPARE(QToolTip::text(), model().webReview().reviewRoundTitle(2));

    // Hover: entering B after A leaves B hovered; leaving the list clears it.
    moveTo(list, rowCentre(4));
    QCOMPARE(model().editing().hoveredCommentID(), std::optional<QUuid>(shown().at(4).id));
    moveTo(list, rowCentre(5));
    QCOMPARE(model().editing().hoveredCommentID(), std::optional<QUuid>(shown().at(5).id));
    // Moving the pointer off the list sends no further move to the viewport, so only the leave
    // event can clear the hover.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(list->viewport(), &leave);
    QVERIFY(!model().editing().hoveredCommentID());
    WindowTest::grabForReview(*m_host, u"commentlist-rows"_qs);
}

// Reads the rows as a screen reader gets them: the name is the row's display text, the checked
// state tells whether it is included, and the description carries what the row otherwise shows
// only as box, badges and tag.
void CommentListTest::rowsReadAsTheyShow()
{
    show(Rounds::some);
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(m_pane->list());
    QCOMPARE(list->text(QAccessible::Name), u"Comments"_qs);
    QCOMPARE(list->childCount(), 12);
    const QString roundTitle = model().webReview().reviewRoundTitle(2);
    // The parts of a description come in a fixed order: the box's label, the time, then done,
    // drawing and round where they apply. Row 2 has them all, row 3 only the round, and rows 0 and
    // 11 none.
    const struct {
        int row;
        bool included;
        QString description;
    } rows[] = {
        {0, true, u"Include this comment, 00:00:00:10"_qs},
        {2, true, u"Include this comment, 00:00:00:20, Marked complete in the review, Has a drawing, "_qs + roundTitle},
        {3, true, u"Include this comment, 00:00:01:06, "_qs + roundTitle},
        {11, false, u"Include this comment, 00:00:04:14"_qs},
    };
    for (const auto &row : rows) {
        QAccessibleInterface *item = list->child(row.row);
        QVERIFY(item);
        QCOMPARE(item->role(), QAccessible::ListItem);
        QCOMPARE(item->text(QAccessible::Name), m_pane->list()->model()->index(row.row, 0).data().toString());
        QCOMPARE(item->state().checked, row.included);
        QCOMPARE(item->text(QAccessible::Description), row.description);
    }
    // Checking the box is heard at once.
    model().editing().setIncluded(true, shown().at(11));
    // The child is asked for again with no event loop pass in between, so the state must come from
    // the model and not from a copy brought up to date later.
    QVERIFY(list->child(11)->state().checked);
}

// Takes pictures of row 4 with the highlight fully off and fully on while animations are off, then
// turns them on and checks that each fade ends in exactly those pictures.
void CommentListTest::hoverHighlightFades()
{
    show();
    Window::CommentListView *list = m_pane->list();
    const Window::CommentHoverFade *fade = list->hoverFade();
    const QUuid a = shown().at(4).id;
    const QUuid b = shown().at(5).id;
    const QRect rowA = list->visualRect(list->model()->index(4, 0));
    // Pending events are handled first so that the picture shows the present state. The rectangle
    // is taken once, which holds because hovering changes no row's height.
    const auto picture = [list, rowA] {
        QApplication::processEvents();
        return list->viewport()->grab(rowA).toImage();
    };
    // Without animations the highlight switches: these are the two ends of every fade.
    const QImage plain = picture();
    moveTo(list, rowCentre(4));
    QCOMPARE(fade->level(a), 1.0);
    const QImage lit = picture();
    // Without this difference the later comparisons with either picture would prove nothing.
    QVERIFY(lit != plain);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(list->viewport(), &leave);
    QCOMPARE(fade->level(a), 0.0);

    Views::setAnimationsEnabled(true);
    moveTo(list, rowCentre(4));
    QVERIFY(fade->isFading());
    // Read right after the move: a fade has begun and has not jumped to its end.
    QVERIFY(fade->level(a) < 1.0);
    QTRY_VERIFY(!fade->isFading());
    QCOMPARE(fade->level(a), 1.0);
    QCOMPARE(picture(), lit);

    // Moving on to B: A fades out while B fades in, and each ends where the switch would.
    moveTo(list, rowCentre(5));
    // The fade out starts from the full level, so just after the pointer has moved on A still has
    // some highlight left.
    QVERIFY(fade->level(a) > 0.0);
    QTRY_VERIFY(!fade->isFading());
    QCOMPARE(fade->level(a), 0.0);
    QCOMPARE(fade->level(b), 1.0);
    // Row A must match pixel for pixel, so a finished fade leaves no trace of the highlight.
    QCOMPARE(picture(), plain);
}

void CommentListTest::rowsFollowTheirTextHeight()
{
    show();
    Window::CommentListView *list = m_pane->list();
    const auto rowRect = [list](int row) { return list->visualRect(list->model()->index(row, 0)); };
    // Measured before the edit, as the height to outgrow.
    const int oneLine = rowRect(3).height();

    // A longer text wraps onto more lines: the row grows and the rows below move down.
    model().editing().editComment(shown().at(3));
    model().editing().setDraftText(u"A much longer note that cannot fit on one line of the comment column, so it "
                         "wraps onto a second and a third line of the row"_qs);
    model().editing().commitCommentDraft();
    QTRY_VERIFY(rowRect(3).height() > oneLine);
    // QRect::bottom() is the last pixel row inside, so the next row starts one below it, with
    // neither gap nor overlap.
    QCOMPARE(rowRect(4).top(), rowRect(3).bottom() + 1);

    // Leaving it out changes no height and moves no row.
    const QRect grown = rowRect(3);
    const QRect below = rowRect(4);
    model().editing().setIncluded(false, shown().at(3));
    QApplication::processEvents();
    QCOMPARE(rowRect(3), grown);
    QCOMPARE(rowRect(4), below);
}

// Moves the splitter of a real Document window to three column widths and checks at each that the
// rows have been wrapped again for it.
void CommentListTest::rowsFollowTheColumnWidth()
{
    // Texts of several lengths: some wrap in the narrowest column and not in the widest. The
    // tag of a comment with a drawing is part of its text and wraps with it.
    CommentSource source = twelveComments(Rounds::some);
    source.comments[1].text = u"Hold the wide shot two beats longer so that the reveal lands on the music"_qs;
    source.comments[2].text = u"Sky looks flat in this shot, lift the blues a touch"_qs;
    source.comments[5].text = u"The cut to the close-up comes a little early; let the line finish, then cut on the "
                              "look back to camera so the reaction reads"_qs;
    open(model(), source);
    // Declared before the window that is handed it, so it outlives the window.
    Window::TabSizingMemory memory;
    Window::DocumentWindow window(model(), [](std::function<void(bool)> done) { done(false); }, memory);
    window.resize(1400, 900);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Window::CommentListView *list = qobject_cast<Window::CommentListPane *>(window.commentList())->list();
    QSplitter *splitter = window.splitter();

    QMap<int, int> listHeights;
    for (const int width : {Window::DocumentWindow::commentColumnDefault, Window::DocumentWindow::commentColumnMinimum,
                            Window::DocumentWindow::commentColumnMaximum}) {
        const QList<int> sizes = splitter->sizes();
        // The two sizes keep their sum, so the splitter moves its handle and has no need to
        // rescale: with 1000 and 400, a width of 300 gives 1100 and 300.
        splitter->setSizes({sizes.at(0) + sizes.at(1) - width, width});
        QTRY_COMPARE(window.commentColumn()->width(), width);
        QApplication::processEvents();
        int total = 0;
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QModelIndex index = list->model()->index(row, 0);
            const QRect rect = list->visualRect(index);
            // Carries the row's own rectangle, so that sizeHint() wraps the text at the width the
            // list really gave it.
            QStyleOptionViewItem option;
            option.widget = list;
            option.rect = rect;
            // Each row is as tall as its text wrapped at this width, and the next row starts
            // right under it.
            QCOMPARE(rect.height(), list->itemDelegate()->sizeHint(option, index).height());
            if (row + 1 < list->model()->rowCount())
                QCOMPARE(list->visualRect(list->model()->index(row + 1, 0)).top(), rect.bottom() + 1);
            total += rect.height();
        }
        // The check after the loop looks up 300 and 560, so these have to match the column's
        // minimum and maximum; QMap::value() gives 0 for a width that was not inserted.
        listHeights.insert(width, total);
        WindowTest::grabForReview(window, u"commentlist-column-%1"_qs.arg(width));
    }
    // The widths made a difference: the narrowest column wraps more.
    QVERIFY(listHeights.value(300) > listHeights.value(560));
}

void CommentListTest::rowsFollowTheApplicationFont()
{
    // The list keeps each row's wrapped lines: a new font must break them again.
    CommentSource source = twelveComments();
    // Lengthens the texts by zero to two phrases, by the remainder of the index: index 3 gets
    // none, 4 gets one and 5 gets two. The rows then differ in how they wrap.
    for (ReviewComment &comment : source.comments)
        comment.text += u" and hold the reveal a beat longer"_qs.repeated(int(comment.index % 3));
    open(model(), source);
    // Built by hand because show() would open its own twelve comments over these.
    m_host = std::make_unique<QWidget>();
    m_commands = new Window::CommentCommands(model().editing(), m_host.get());
    m_pane = new Window::CommentListPane(model(), *m_commands, m_host.get());
    auto *layout = new QVBoxLayout(m_host.get());
    layout->addWidget(m_pane);
    m_host->resize(300, 900);
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    Window::CommentListView *list = m_pane->list();
    // The heights of all rows from top to bottom, read after pending events so that a font change
    // has reached the layout.
    const auto heights = [list] {
        QApplication::processEvents();
        QList<int> out;
        for (int row = 0; row < list->model()->rowCount(); ++row)
            out.append(list->visualRect(list->model()->index(row, 0)).height());
        return out;
    };
    const QList<int> before = heights();

    // Kept for putting back below, since the font belongs to the application and would carry over
    // into later tests.
    const QFont applicationFont = QApplication::font();
    QFont wide = applicationFont;
    wide.setFamily(u"DejaVu Sans Mono"_qs);
    // Two extra pixels after each character widen the text even where the family is not installed
    // and Qt puts another in its place.
    wide.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    QApplication::setFont(wide);
    const QList<int> after = heights();
    QVERIFY(after != before);
    // As tall as a delegate that has kept nothing measures them.
    const Window::CommentRowDelegate fresh;
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        QStyleOptionViewItem option;
        option.widget = list;
        option.font = wide;
        option.rect = list->visualRect(list->model()->index(row, 0));
        QCOMPARE(after.at(row), fresh.sizeHint(option, list->model()->index(row, 0)).height());
    }
    QApplication::setFont(applicationFont);
    // The way back must break the lines again too, to exactly the first heights.
    QCOMPARE(heights(), before);
}

// Selects a comment far down a list of 900 and then narrows the column, to check that the list
// goes to the row at once and keeps its scroll position when the rows are measured again.
void CommentListTest::longListKeepsItsPlace()
{
    // Many more rows than one layout batch, of one to three lines.
    CommentSource source = twelveComments();
    // Well past the highest frame used, 899 * 10 = 8990.
    source.totalFrames = 24000;
    source.comments.clear();
    for (qint64 i = 0; i < 900; ++i) {
        ReviewComment comment;
        comment.index = i;
        comment.frame = i * 10;
        comment.commenter = u"Ana"_qs;
        // Adds the phrase 0, 2, 4 or 6 times in turn, so that heights vary and no row's position
        // follows from its number alone.
        comment.text = u"Trim shot %1"_qs.arg(i) + u" and hold the reveal"_qs.repeated(int(i % 4) * 2);
        source.comments.append(comment);
    }
    open(model(), source);
    Window::TabSizingMemory memory;
    Window::DocumentWindow window(model(), [](std::function<void(bool)> done) { done(false); }, memory);
    window.resize(1400, 900);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Window::CommentListView *list = qobject_cast<Window::CommentListPane *>(window.commentList())->list();
    // True as soon as any part of the row lies in the viewport.
    const auto rowShown = [list](int row) {
        return list->viewport()->rect().intersects(list->visualRect(list->model()->index(row, 0)));
    };

    // A comment far down, chosen elsewhere (the marker strip) at once: the list goes to it.
    model().editing().setSelectedCommentID(model().editing().visibleComments().at(800).id);
    QVERIFY(rowShown(800));
    QCOMPARE(list->currentIndex().row(), 800);

    // A narrower column wraps more; the list stays where it was rather than starting over.
    const int scrolled = list->verticalScrollBar()->value();
    // At zero, the comparison after the resize would also pass for a list that had jumped back to
    // its top.
    QVERIFY(scrolled > 0);
    QSplitter *splitter = window.splitter();
    const QList<int> sizes = splitter->sizes();
    splitter->setSizes({sizes.at(0) + sizes.at(1) - Window::DocumentWindow::commentColumnMinimum,
                        Window::DocumentWindow::commentColumnMinimum});
    QTRY_COMPARE(window.commentColumn()->width(), Window::DocumentWindow::commentColumnMinimum);
    QApplication::processEvents();
    QCOMPARE(list->verticalScrollBar()->value(), scrolled);
    // The last row lies far below the rows shown; its height must already fit the new width.
    const QModelIndex last = list->model()->index(899, 0);
    QStyleOptionViewItem option;
    option.widget = list;
    option.rect = list->visualRect(last);
    QCOMPARE(option.rect.height(), list->itemDelegate()->sizeHint(option, last).height());
}

void CommentListTest::longListShowsItsRows_data()
{
    QTest::addColumn<int>("rows");
    // A list laid out in batches to its end, and one whose layout is held past what is shown.
    QTest::newRow("batched") << 5000;
    QTest::newRow("held") << 30000;
}

// Runs with 5000 and with 30000 comments. What the user sees or asks for, be it the first rows,
// the row under the pointer or the end, must be right whether or not the layout has got that far.
void CommentListTest::longListShowsItsRows()
{
    QFETCH(int, rows);
    CommentSource source = twelveComments();
    // Ends past the last frame: 5000 rows reach frame 49990 of 50100. The cast comes before the
    // multiplication, so the product is computed in 64 bits.
    source.totalFrames = qint64(rows) * 10 + 100;
    source.comments.clear();
    source.comments.reserve(rows);
    for (qint64 i = 0; i < rows; ++i) {
        ReviewComment comment;
        comment.index = i;
        comment.frame = i * 10;
        comment.commenter = u"Ana"_qs;
        comment.text = u"Trim shot %1"_qs.arg(i) + u" and hold the reveal"_qs.repeated(int(i % 3));
        source.comments.append(comment);
    }
    open(model(), source);
    // The same host as in show(), which cannot be used here because it opens the twelve comments.
    m_host = std::make_unique<QWidget>();
    m_commands = new Window::CommentCommands(model().editing(), m_host.get());
    m_pane = new Window::CommentListPane(model(), *m_commands, m_host.get());
    auto *layout = new QVBoxLayout(m_host.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pane);
    m_host->resize(340, 720);
    m_host->show();
    m_host->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_host.get()));
    Window::CommentListView *list = m_pane->list();
    // Gives -1 where no row is found, which no check below would accept.
    const auto shownRow = [list](const QPoint &point) { return list->indexAt(point).row(); };

    // The first rows are found and painted at once, before the layout reaches the last row.
    QCOMPARE(shownRow(QPoint(5, 5)), 0);
    const QRect first = list->visualRect(list->model()->index(0, 0));
    QVERIFY(list->viewport()->rect().contains(first));
    const QImage painted = list->viewport()->grab(first).toImage();
    // A pixel near the row's top right corner stands for the background; the scan below stops at
    // the first pixel that differs from it, which is proof that something was painted.
    const QRgb background = painted.pixel(painted.width() - 2, 2);
    bool drawn = false;
    for (int y = 0; y < painted.height() && !drawn; ++y)
        for (int x = 0; x < painted.width() && !drawn; ++x)
            drawn = painted.pixel(x, y) != background;
    QVERIFY2(drawn, "the first row is blank");

    // A row further down is found under the pointer too.
    const QRect third = list->visualRect(list->model()->index(2, 0));
    QCOMPARE(shownRow(third.center()), 2);

    // The scroll range follows the rows measured, a good many screens rather than a first batch.
    QTRY_VERIFY(list->verticalScrollBar()->maximum() > 10 * list->viewport()->height());

    // A click selects the row under the pointer; the arrow keys and a page move on from it.
    list->setFocus();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, third.center());
    QCOMPARE(list->currentIndex().row(), 2);
    QVERIFY(list->selectionModel()->isSelected(list->model()->index(2, 0)));
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentIndex().row(), 3);
    QTest::keyClick(list, Qt::Key_PageDown);
    // From row 3 a page has to lead further than a few single steps would.
    QVERIFY(list->currentIndex().row() > 6);
    QVERIFY(list->viewport()->rect().intersects(list->visualRect(list->currentIndex())));

    // The end of the list shows its last rows.
    QTest::keyClick(list, Qt::Key_End);
    // Checked without waiting: the End key has to reach the last row even if the layout has not
    // yet come to it.
    QCOMPARE(list->currentIndex().row(), rows - 1);
    const QRect last = list->visualRect(list->model()->index(rows - 1, 0));
    // The whole row must be in view here, not just part of it.
    QVERIFY(list->viewport()->rect().contains(last));
    QCOMPARE(shownRow(last.center()), rows - 1);
}

void CommentListTest::emptyStates()
{
    show();
    CommentSource empty = twelveComments();
    empty.comments.clear();
    // Opened over the twelve comments, so the pane has to change from its list to the empty body.
    open(model(), empty);
    QCOMPARE(m_pane->shownBody()->objectName(), u"noComments"_qs);
    QCOMPARE(m_pane->summary()->text(), u"0 of 0 comments"_qs);
    auto *add = m_pane->shownBody()->findChild<QPushButton *>(u"addComment"_qs);
    // findChild() returns null when no button has that name, so the pointer is tested first.
    QVERIFY(add && add->isEnabled());
    WindowTest::grabForReview(*m_host, u"commentlist-empty"_qs);
}

// The pane that DocumentWindow builds for itself must show the same summary and rows as the one in
// the bare host.
void CommentListTest::fillsTheDocumentWindowsCommentColumn()
{
    Window::TabSizingMemory memory;
    open(model(), twelveComments());
    Window::DocumentWindow window(model(), [](std::function<void(bool)> done) { done(false); }, memory);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *pane = qobject_cast<Window::CommentListPane *>(window.commentList());
    QVERIFY(pane);
    QVERIFY(pane->isVisible());
    QCOMPARE(pane->summary()->text(), u"10 of 12 comments → 9 markers"_qs);
    QCOMPARE(pane->list()->model()->rowCount(), 12);
    QVERIFY(window.commentCommands());
    WindowTest::grabForReview(window, u"commentlist-documentwindow"_qs);
}

VELLUMAR_WINDOW_TEST_MAIN(CommentListTest)
#include "tst_commentlist.moc"
