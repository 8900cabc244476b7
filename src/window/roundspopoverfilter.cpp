/*
 * Decides which rows the rounds popover lists and in what order, working on plain data without
 * widgets. query() trims and lower-cases the typed text, and the other functions rely on that
 * form, since they lower-case the notes and dates but not the query. listItems joins the New Round
 * part and the history.
 */
#include "window/roundspopoverfilter.h"

#include "review/textrules.h"

#include <algorithm>

namespace Window::RoundsFilter {

namespace {
// Search words, like the numbers, are matched as typed in English: they name the list's
// structure, not its translated texts.
QString roundWord(qint64 number)
{
    return QStringLiteral("round ") + QString::number(number);
}
} // namespace

QString query(const QString &filterText)
{
    return TextRules::trimmed(filterText, TextRules::TrimSet::spacesAndTabs).toString().toLower();
}

// Matches by substring: with 12 as the next round, "w ro", "round 1" and "2" each show the option.
bool showsNewRoundOption(const QString &query, qint64 nextRound)
{
    return query.isEmpty() || QStringLiteral("new round").contains(query) || roundWord(nextRound).contains(query)
           || QString::number(nextRound).contains(query);
}

// The word "replies" counts for rounds that have some; a round without replies is still found by
// "0".
bool matches(const RoundFacts &round, const QString &query)
{
    return roundWord(round.number).contains(query) || (round.note && round.note->toLower().contains(query))
           || (round.displayDate && round.displayDate->toLower().contains(query))
           || QString::number(round.replies).contains(query)
           || (round.replies >= 1 && QStringLiteral("replies").contains(query));
}

// Walks the input backwards, so newest first holds just when the input is ascending.
QList<RoundFacts> filteredRounds(const QList<RoundFacts> &ascending, const QString &query)
{
    QList<RoundFacts> newestFirst;
    std::copy_if(ascending.crbegin(), ascending.crend(), std::back_inserter(newestFirst),
                 [&query](const RoundFacts &round) { return query.isEmpty() || matches(round, query); });
    return newestFirst;
}

QList<Item> listItems(const QString &query, qint64 nextRound, const QList<RoundFacts> &ascending)
{
    QList<Item> items;
    const bool showsNewRound = showsNewRoundOption(query, nextRound);
    if (showsNewRound)
        items += {{ItemKind::nextHeader}, {ItemKind::newRound}};
    if (!ascending.isEmpty()) {
        items.append({ItemKind::historyHeader});
        const QList<RoundFacts> shown = filteredRounds(ascending, query);
        for (const RoundFacts &round : shown)
            items.append({ItemKind::round, round.number});
        if (shown.isEmpty())
            items.append({ItemKind::noMatchingRounds});
    } else if (!showsNewRound) {
        // Needed just when the New Round option is filtered out too; otherwise that option keeps
        // the list from being empty.
        items.append({ItemKind::noRoundsLogged});
    }
    return items;
}

} // namespace Window::RoundsFilter
