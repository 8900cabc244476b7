#pragma once

#include "model/modeltypes.h"
#include "review/reviewcomment.h"
#include "review/vellumardocument.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringView>
#include <QTimeZone>
#include <QUrl>

#include <optional>

// The rules of web review rounds and replies, as pure functions: numbering and the round log,
// dates for display, the link check, and what merging a reply adds and says.
namespace Model {

using WebReviewRounds = QList<VellumarDocument::WebReviewRound>;

/// Round numbers a reply may name and that count for the numbering: a round number read from
/// a file outside this range is damage, never a reason to hand out a larger number.
inline constexpr qint64 firstReviewRound = 1;
inline constexpr qint64 lastReviewRound = 9999;
[[nodiscard]] constexpr bool isAcceptedReviewRound(qint64 round)
{
    return round >= firstReviewRound && round <= lastReviewRound;
}

/// A built web review page: its bytes, its round and its file name without extension.
struct WebReviewPage {
    QByteArray html;
    qint64 round = 0;
    QString fileName;

    bool operator==(const WebReviewPage &) const = default;
};

/// The round a reply repeats, and the reviewer whose comments of it are already here.
struct RepeatedRound {
    qint64 round = 0;
    QString commenter;

    bool operator==(const RepeatedRound &) const = default;
};

/// The segment label of the mode: "Download", "Vimeo" (never translated), "Local".
[[nodiscard]] QString title(WebReviewVideoMode mode);

/// 1 + the largest of the log's numbers, the rounds the comments carry and the floor (0 for
/// each that has none); numbers outside the accepted range are left out, so the result stays small.
[[nodiscard]] qint64 nextReviewRound(const WebReviewRounds &log, const QList<qint64> &commentRounds,
                                     qint64 legacyFloor);

/// The time in UTC as ISO 8601 with a "Z" and whole seconds ("2025-01-02T10:00:00Z").
[[nodiscard]] QString isoTimestamp(const QDateTime &time);
/// A date, a time of whole or fractional seconds and a zone ("Z" or ±hh:mm); none otherwise.
[[nodiscard]] std::optional<QDateTime> parseISOTimestamp(const QString &text);
/// The medium date and short time of the locale, in the zone: the long date without its weekday
/// and with the month's name abbreviated, ", ", the short time ("Jan 2, 2025, 10:00 AM").
[[nodiscard]] QString mediumDateTime(const QDateTime &time, const QLocale &locale, const QTimeZone &zone);

/// The log with round `number` recorded anew: any entry of that number replaced, ascending.
[[nodiscard]] WebReviewRounds withRecordedRound(WebReviewRounds log, const VellumarDocument::WebReviewRound &round);
/// The log (a later entry of a number wins), then one entry per round that only comments carry,
/// from the first such comment (its date text or "", its note); ascending by number.
[[nodiscard]] WebReviewRounds allReviewRounds(const WebReviewRounds &log, const QList<ReviewComment> &comments);

/// The typed download link trimmed of white space and line breaks, when it is an http or https
/// address with a host; none for anything else.
[[nodiscard]] std::optional<QUrl> validatedDownloadURL(const QString &typed);

/// The page's file name without extension: the name's export base, "_R", the round in at least
/// two digits and "_Review".
[[nodiscard]] QString webReviewFileName(const QString &sourceName, qint64 round);

/// A reply's round, when it names one, lies in the accepted range.
[[nodiscard]] bool hasAcceptedRound(const VellumarDocument &reply);

/// How many frames a move into the video took from past its end and from before its start.
struct FrameMoves {
    qint64 toEnd = 0;
    qint64 toStart = 0;

    bool operator==(const FrameMoves &) const = default;
};
/// Moves every frame past a video of `totalFrames` frames onto its last frame and every frame
/// before the start onto frame 0.
FrameMoves moveFramesInside(QList<ReviewComment> &comments, qint64 totalFrames);
/// The sentences that tell the moves, joined by a space; none when nothing moved.
[[nodiscard]] std::optional<QString> frameMovesStatus(const FrameMoves &moves);

/// The comments a reply adds: in reply order, indexes from `firstIndex` downwards, frames kept
/// inside a video of `totalFrames` frames, tagged with the reply's round (no tags without one).
struct ReplyComments {
    QList<ReviewComment> comments;
    /// Frames past the last frame, moved onto it.
    qint64 movedToEnd = 0;
    /// Frames before the first frame, moved onto it.
    qint64 movedToStart = 0;
};
[[nodiscard]] ReplyComments replyComments(const VellumarDocument &reply, const CommentSource &replySource,
                                          qint64 totalFrames, qint64 firstIndex);

/// The one warning a reply earns against the open set: its rate (a different numerator or
/// denominator) before its name; none when both agree.
[[nodiscard]] std::optional<QString> replyWarning(const CommentSource &replySource, const CommentSource &open);
/// "Round 03 · Ann · Bob · 3 comments": the round when there is one, the distinct commenters
/// trimmed and sorted (blank ones left out), the count.
[[nodiscard]] QString replyNotice(std::optional<qint64> round, const QList<ReviewComment> &comments);
/// The moves, then the warning, joined by a space; none when there is nothing to say.
[[nodiscard]] std::optional<QString> replyStatus(const ReplyComments &merged, const std::optional<QString> &warning);

} // namespace Model
