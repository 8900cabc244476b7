#pragma once

// What the review rounds popover lists for a typed filter, as pure functions: the query, whether
// the New Round row stays, which logged rounds match, and the order of the list's items.

#include <QList>
#include <QString>

#include <optional>

namespace Window::RoundsFilter {

/// The filter text trimmed of spaces and tabs at both ends (line breaks stay), lower-cased.
[[nodiscard]] QString query(const QString &filterText);

/// The New Round row stays for an empty query, or one found in "new round", in "round " and the
/// next number, or in that number alone.
[[nodiscard]] bool showsNewRoundOption(const QString &query, qint64 nextRound);

/// What a logged round can be found by.
struct RoundFacts {
    qint64 number = 0;
    std::optional<QString> note;
    /// The date as the review shows it; none when its time does not parse.
    std::optional<QString> displayDate;
    qint64 replies = 0;

    bool operator==(const RoundFacts &) const = default;
};

/// A round matches when the (lower-case) query is found in "round " and its number, its note,
/// its date, its reply count, or, once it has replies, in the word "replies".
[[nodiscard]] bool matches(const RoundFacts &round, const QString &query);

/// The rounds newest first; for a non-empty query only those that match.
[[nodiscard]] QList<RoundFacts> filteredRounds(const QList<RoundFacts> &ascending, const QString &query);

enum class ItemKind { nextHeader, newRound, historyHeader, round, noMatchingRounds, noRoundsLogged };

struct Item {
    ItemKind kind;
    /// The round of a round item.
    qint64 number = 0;

    bool operator==(const Item &) const = default;
};

/// The list top to bottom: "Next" and the New Round row when that row stays; "History" and the
/// matching rounds (or the no-match line) when any round is logged; the empty-log line when
/// neither section shows.
[[nodiscard]] QList<Item> listItems(const QString &query, qint64 nextRound, const QList<RoundFacts> &ascending);

} // namespace Window::RoundsFilter
