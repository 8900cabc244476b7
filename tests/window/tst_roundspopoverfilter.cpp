// The rounds popover's filter rules: the query, the New Round row, the round match and the
// order of the list.

#include "window/roundspopoverfilter.h"

#include <QTest>

using namespace Window::RoundsFilter;

// Lets QVariant, and with it the test data columns, hold a RoundFacts. The macro has to stand
// outside every namespace, hence the full name.
Q_DECLARE_METATYPE(Window::RoundsFilter::RoundFacts)

namespace {
using Items = QList<Item>;

Item roundItem(qint64 number)
{
    return {ItemKind::round, number};
}

const Item nextHeader{ItemKind::nextHeader};
const Item newRound{ItemKind::newRound};
const Item historyHeader{ItemKind::historyHeader};

/// Round 1 without note, date or replies; round 2 with a note and a December date and one
/// reply; round 12 with three replies and a date that did not parse.
QList<RoundFacts> logged()
{
    // Oldest first, the order listItems is given. The last entry sets the next round, 13 here,
    // while the expected lists run newest first.
    return {{1, std::nullopt, std::nullopt, 0},
            {2, u"After Grading"_qs, u"Dec 3, 2025, 10:00 AM"_qs, 1},
            {12, u""_qs, std::nullopt, 3}};
}
} // namespace

class RoundsPopoverFilterTest final : public QObject
{
    Q_OBJECT

private slots:
    void queryTrimsSpacesAndTabsOnly_data();
    void queryTrimsSpacesAndTabsOnly();
    void newRoundRowStays_data();
    void newRoundRowStays();
    void roundMatches_data();
    void roundMatches();
    void listComposition_data();
    void listComposition();
};

void RoundsPopoverFilterTest::queryTrimsSpacesAndTabsOnly_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("query");
    QTest::newRow("leading space") << u" 3"_qs << u"3"_qs;
    // Spaces and tabs go in any mix at both ends, and capitals are lowered. The matching relies on
    // that, as the upper-case row of roundMatches_data shows.
    QTest::newRow("tabs and capitals") << u"\tROUND 3 \t"_qs << u"round 3"_qs;
    // Only the trailing space goes. QString::trimmed() would take the line break too, so it can't
    // stand in for the query's own trimming.
    QTest::newRow("line break stays") << u"\n3 "_qs << u"\n3"_qs;
    QTest::newRow("inner spaces stay") << u"  new  round"_qs << u"new  round"_qs;
    // Nothing is left, so blanks alone act like an empty field and keep the whole list.
    QTest::newRow("spaces alone") << u"   "_qs << QString();
}

void RoundsPopoverFilterTest::queryTrimsSpacesAndTabsOnly()
{
    QFETCH(QString, typed);
    QFETCH(QString, query);
    // The full name is needed because the fetched variable hides the function of the same name.
    QCOMPARE(Window::RoundsFilter::query(typed), query);
}

void RoundsPopoverFilterTest::newRoundRowStays_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("shown");
    // The next round is 4.
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("new") << u"new"_qs << true;
    // Any stretch of "new round" counts, even one that crosses the space between the words.
    QTest::newRow("part of new round") << u"w ro"_qs << true;
    QTest::newRow("round and next number") << u"round 4"_qs << true;
    QTest::newRow("next number alone") << u"4"_qs << true;
    QTest::newRow("round word alone") << u"round"_qs << true;
    QTest::newRow("another round") << u"round 3"_qs << false;
    // The query has to lie within the row's text and not the other way round: 14 contains 4, but 4
    // does not contain 14.
    QTest::newRow("a longer number") << u"14"_qs << false;
    // "new round" and "round 4" are matched as two separate texts, so a query that spans both
    // finds neither.
    QTest::newRow("new round 4 is no text of it") << u"new round 4"_qs << false;
    QTest::newRow("zzz") << u"zzz"_qs << false;
}

void RoundsPopoverFilterTest::newRoundRowStays()
{
    QFETCH(QString, query);
    QFETCH(bool, shown);
    QCOMPARE(showsNewRoundOption(query, 4), shown);
}

void RoundsPopoverFilterTest::roundMatches_data()
{
    QTest::addColumn<RoundFacts>("round");
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("matches");
    const QList<RoundFacts> rounds = logged();
    // References into the local list are enough here, since each row stores its own copy of the
    // value.
    const RoundFacts &plain = rounds[0];
    const RoundFacts &graded = rounds[1];
    const RoundFacts &twelve = rounds[2];
    QTest::newRow("round and number") << graded << u"round 2"_qs << true;
    // Round 12 has three replies and no date, so only the 2 in its number can match.
    QTest::newRow("number inside a longer number") << twelve << u"2"_qs << true;
    QTest::newRow("round 1 is found in round 12") << twelve << u"round 1"_qs << true;
    QTest::newRow("note without case") << graded << u"grading"_qs << true;
    QTest::newRow("month of the date") << graded << u"dec"_qs << true;
    QTest::newRow("year of the date") << graded << u"2025"_qs << true;
    // The number 12 has no 3 in it, so this match comes from the reply count alone.
    QTest::newRow("reply count") << twelve << u"3"_qs << true;
    // Round 1 has neither date nor note, so the 0 can only come from its reply count.
    QTest::newRow("no replies is a count of 0") << plain << u"0"_qs << true;
    // One reply is enough for the plural word to match; a round with none is not found by it, as a
    // later row shows.
    QTest::newRow("replies with one") << graded << u"replies"_qs << true;
    QTest::newRow("part of replies") << twelve << u"repl"_qs << true;
    QTest::newRow("replies without any") << plain << u"replies"_qs << false;
    QTest::newRow("no date, no month") << twelve << u"dec"_qs << false;
    // Only the round's texts are lowered for the comparison. The caller has to pass a query
    // already in lower case, which query() delivers.
    QTest::newRow("upper-case query never matches") << graded << u"Round 2"_qs << false;
    QTest::newRow("other round") << plain << u"round 3"_qs << false;
    QTest::newRow("zzz") << graded << u"zzz"_qs << false;
}

void RoundsPopoverFilterTest::roundMatches()
{
    QFETCH(RoundFacts, round);
    QFETCH(QString, query);
    QFETCH(bool, matches);
    // Qualified because the expected value, a local variable, has the function's name.
    QCOMPARE(Window::RoundsFilter::matches(round, query), matches);
}

void RoundsPopoverFilterTest::listComposition_data()
{
    QTest::addColumn<QList<RoundFacts>>("rounds");
    QTest::addColumn<QString>("query");
    QTest::addColumn<Items>("items");
    const QList<RoundFacts> none;
    QTest::newRow("new review") << none << QString() << Items{nextHeader, newRound};
    // With nothing logged the next round is 1, so the query matches the New Round row. An empty
    // history gets no header.
    QTest::newRow("new review, matching query") << none << u"1"_qs << Items{nextHeader, newRound};
    QTest::newRow("zzz without rounds") << none << u"zzz"_qs << Items{{ItemKind::noRoundsLogged}};
    QTest::newRow("history newest first")
        << logged() << QString() << Items{nextHeader, newRound, historyHeader, roundItem(12), roundItem(2), roundItem(1)};
    QTest::newRow("zzz with rounds") << logged() << u"zzz"_qs << Items{historyHeader, {ItemKind::noMatchingRounds}};
    QTest::newRow("new with rounds")
        << logged() << u"new"_qs << Items{nextHeader, newRound, historyHeader, {ItemKind::noMatchingRounds}};
    QTest::newRow("replies") << logged() << u"replies"_qs << Items{historyHeader, roundItem(12), roundItem(2)};
    // Round 13 follows 12, so the New Round row matches. No logged round has 13 in its number,
    // date or reply count, so the history shows its message.
    QTest::newRow("next number and a round") << logged() << u"13"_qs << Items{nextHeader, newRound, historyHeader,
                                                                                {ItemKind::noMatchingRounds}};
}

void RoundsPopoverFilterTest::listComposition()
{
    QFETCH(QList<RoundFacts>, rounds);
    QFETCH(QString, query);
    QFETCH(Items, items);
    // An empty log starts at round 1. Otherwise the next number follows the last entry, which has
    // to be the highest: 12 gives 13, whatever gaps lie before it.
    const qint64 next = rounds.isEmpty() ? 1 : rounds.constLast().number + 1;
    QCOMPARE(listItems(query, next, rounds), items);
}

// The filter works on plain values, so these tests run without an application object.
QTEST_APPLESS_MAIN(RoundsPopoverFilterTest)
#include "tst_roundspopoverfilter.moc"
