// The rounds popover's list on a real review: what a typed filter leaves, the rows' texts, and
// the clear button.

#include "model/webreviewsession.h"
#include "roundspopovertesting.h"
#include "window/roundspopover.h"
#include "windowfixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include "views/viewstyle.h"

using Window::RoundsPopover;

// Each test builds its own WindowFixture and popover, so neither a round override nor typed text
// carries over from one test or data row to the next.
class RoundsPopoverTest final : public QObject
{
    Q_OBJECT

private slots:
    void filter_data();
    void filter();
    void rowsShowRepliesNotesAndDates();
    void clearButtonEmptiesTheFilter();
};

// The expected lists are compared as a whole, so every row checks the order of the items as well
// as which of them the filter leaves.
void RoundsPopoverTest::filter_data()
{
    QTest::addColumn<bool>("withRounds");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("shown");
    const QString next = u"nextHeader"_qs;
    const QString newRound = u"newRoundRow"_qs;
    const QString history = u"historyHeader"_qs;
    const QString noMatch = u"noMatchingRounds"_qs;
    QTest::newRow("new review") << false << QString() << QStringList{next, newRound};
    // With nothing logged the next round is 1, so this text still matches the New Round row. No
    // history header is expected, as there is no history to head.
    QTest::newRow("new review, round 1") << false << u"round 1"_qs << QStringList{next, newRound};
    QTest::newRow("zzz without rounds") << false << u"zzz"_qs << QStringList{u"noRoundsLogged"_qs};
    QTest::newRow("all rounds newest first")
        << true << QString()
        << QStringList{next, newRound, history, u"roundRow_3"_qs, u"roundRow_2"_qs, u"roundRow_1"_qs};
    // The 3 finds round 3 by its number. The New Round row goes because the next round is 4, and
    // rounds 1 and 2 have no 3 in their dates, notes or reply counts.
    QTest::newRow("leading space") << true << u" 3"_qs << QStringList{history, u"roundRow_3"_qs};
    QTest::newRow("capitals") << true << u"ROUND 3"_qs << QStringList{history, u"roundRow_3"_qs};
    // Rounds 2 and 1 have replies and round 3 has none, so the word leaves out the newest round.
    QTest::newRow("replies") << true << u"replies"_qs << QStringList{history, u"roundRow_2"_qs, u"roundRow_1"_qs};
    QTest::newRow("zzz with rounds") << true << u"zzz"_qs << QStringList{history, noMatch};
    // The text matches the New Round row but no logged round, so both headers stay and the message
    // stands in for the rounds.
    QTest::newRow("new") << true << u"new"_qs << QStringList{next, newRound, history, noMatch};
    // 4 is the next round and in round 1's date.
    QTest::newRow("next number") << true << u"4"_qs << QStringList{next, newRound, history, u"roundRow_1"_qs};
    // The review's dates name their month, so a month finds its rounds.
    QTest::newRow("month name") << true << u"Nov"_qs << QStringList{history, u"roundRow_1"_qs};
    // Typed in lower case, the month still finds "Dec" in the dates of rounds 3 and 2.
    QTest::newRow("another month") << true << u"dec"_qs << QStringList{history, u"roundRow_3"_qs, u"roundRow_2"_qs};
    QTest::newRow("note") << true << u"grading"_qs << QStringList{history, u"roundRow_2"_qs};
}

void RoundsPopoverTest::filter()
{
    QFETCH(bool, withRounds);
    QFETCH(QString, typed);
    QFETCH(QStringList, shown);
    WindowFixture fixture;
    if (withRounds)
        QVERIFY(RoundsTesting::openRoundsDocument(fixture));
    RoundsPopover popover(RoundsTesting::areas(fixture));
    popover.show();
    // Real key events go to the field, so the list has to follow the typing itself and not a
    // direct call to the filter.
    QTest::keyClicks(popover.filterField(), typed);
    QCOMPARE(RoundsTesting::shownItems(popover), shown);
    // A filter such as "zzz" leaves no New Round row to look at. Where the row is there it has to
    // be selected, because no override was set.
    if (Window::RoundsPopoverRow *row = popover.newRoundRow())
        QVERIFY(row->isSelected());
}

void RoundsPopoverTest::rowsShowRepliesNotesAndDates()
{
    WindowFixture fixture;
    QVERIFY(RoundsTesting::openRoundsDocument(fixture));
    // Set before the popover exists, so the selection checked below has to be picked up while the
    // popover is being built.
    fixture.webReview().setWebReviewRoundOverride(2);
    RoundsPopover popover(RoundsTesting::areas(fixture));
    popover.show();

    // Gives reply count, note and date in that order. A missing label yields a null string, which
    // equals an empty one, so round 3 passes below whether its note label is absent or blank.
    const auto texts = [&popover](qint64 round) {
        QStringList found;
        for (const char *name : {"replyCount", "roundNote", "roundDate"}) {
            const auto *label = popover.roundRow(round)->findChild<QLabel *>(QLatin1String(name));
            found.append(label ? label->text() : QString());
        }
        return found;
    };
    QCOMPARE(texts(1), (QStringList{u"1 back"_qs, u"first cut"_qs, u"Nov 24, 2025, 10:00 AM"_qs}));
    QCOMPARE(texts(2), (QStringList{u"2 back"_qs, u"after grading"_qs, u"Dec 8, 2025, 10:00 AM"_qs}));
    QCOMPARE(texts(3), (QStringList{u"no replies"_qs, QString(), u"Dec 15, 2025, 10:00 AM"_qs}));

    const QColor accent = Views::accentColor(popover.palette());
    const auto colour = [&popover](qint64 round) {
        return popover.roundRow(round)->findChild<QLabel *>(u"replyCount"_qs)->palette().color(QPalette::WindowText);
    };
    QCOMPARE(colour(1), accent);
    QVERIFY(colour(3) != accent);
    // The selected row follows the override, whoever sets it.
    QVERIFY(popover.roundRow(2)->isSelected());
    QVERIFY(!popover.newRoundRow()->isSelected());
    // Without an override the selection goes back to the New Round row, and the popover that is
    // already open has to follow.
    fixture.webReview().setWebReviewRoundOverride(std::nullopt);
    QVERIFY(!popover.roundRow(2)->isSelected());
    QVERIFY(popover.newRoundRow()->isSelected());
    WindowTest::grabForReview(popover, u"roundspopover_offscreen"_qs);
}

void RoundsPopoverTest::clearButtonEmptiesTheFilter()
{
    WindowFixture fixture;
    QVERIFY(RoundsTesting::openRoundsDocument(fixture));
    RoundsPopover popover(RoundsTesting::areas(fixture));
    // A child widget reports itself visible only inside a shown window, so the button checks mean
    // nothing before this call.
    popover.show();
    QVERIFY(!popover.clearButton()->isVisible());
    QTest::keyClicks(popover.filterField(), u"zzz"_qs);
    QVERIFY(popover.clearButton()->isVisible());
    QTest::mouseClick(popover.clearButton(), Qt::LeftButton);
    QVERIFY(popover.filterField()->text().isEmpty());
    QVERIFY(!popover.clearButton()->isVisible());
    // The six items are two headers, the New Round row and three rounds: the click brought back
    // the whole list and did more than blank the field.
    QCOMPARE(RoundsTesting::shownItems(popover).size(), 6);
}

VELLUMAR_WINDOW_TEST_MAIN(RoundsPopoverTest)
#include "tst_roundspopover.moc"
