/*
 * Numbers web review rounds, converts their times for storage and display, and prepares a reply's
 * comments for merging into the open review. replyComments brings frames inside the video through
 * moveFramesInside and stamps each comment with the reply's round; replyStatus then joins the
 * counts of moved frames with a warning such as replyWarning gives. The functions share no
 * changing state and return new values, except moveFramesInside, which edits the list it is given.
 */
#include "model/webreviewrounds.h"

#include "export/exportfilename.h"
#include "review/textrules.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <set>

namespace Model {

namespace {

// Translations are looked up by context and text together, so changing this context name would
// lose them.
QString translated(const char *text)
{
    return QCoreApplication::translate("ConverterModel", text);
}

/// The pieces of a date-time format: quoted literals kept whole, so that a letter inside
/// quotes ('de' in Spanish) is never taken for a field.
struct FormatPiece {
    QString text;
    bool literal = false;
};

// Cuts the format into runs without losing a character: "d 'de' MMMM" gives "d", " ", "'de'", " ",
// "MMMM". Each pass takes at least one character, so the loop ends.
QList<FormatPiece> formatPieces(const QString &format)
{
    QList<FormatPiece> pieces;
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format[i];
        qsizetype end = i + 1;
        if (c == u'\'') {
            while (end < format.size() && format[end] != u'\'')
                ++end;
            // Steps past the closing quote; the limit covers a quote that is never closed, whose
            // piece then runs to the end of the format.
            end = std::min(end + 1, format.size());
            pieces.append({format.sliced(i, end - i), true});
        } else if (c.isLetter()) {
            while (end < format.size() && format[end] == c)
                ++end;
            pieces.append({format.sliced(i, end - i), false});
        } else {
            while (end < format.size() && format[end] != u'\'' && !format[end].isLetter())
                ++end;
            pieces.append({format.sliced(i, end - i), true});
        }
        i = end;
    }
    return pieces;
}

/// The long date format without its weekday and with the month's name abbreviated; Qt has no
/// medium date style of its own.
QString mediumDateFormat(const QLocale &locale)
{
    QList<FormatPiece> pieces = formatPieces(locale.dateFormat(QLocale::LongFormat));
    const auto isWeekday = [](const FormatPiece &piece) {
        // Three or four d's stand for the weekday's name, while "d" and "dd" are the day of the
        // month and must stay.
        return !piece.literal && piece.text.startsWith(u'd') && piece.text.size() >= 3;
    };
    const auto isSeparator = [](const FormatPiece &piece) {
        return piece.literal && !piece.text.startsWith(u'\'');
    };
    // "dddd, MMMM d, yyyy" loses "dddd" and ", " and ends as "MMM d, yyyy". In "d MMMM yyyy, dddd"
    // the separator before the weekday goes instead. The loop stops after the first weekday found.
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (!isWeekday(pieces[i]))
            continue;
        // The weekday goes with the separator that ties it to the rest of the date.
        if (i + 1 < pieces.size() && isSeparator(pieces[i + 1]))
            pieces.remove(i, 2);
        else if (i > 0 && isSeparator(pieces[i - 1]))
            pieces.remove(i - 1, 2);
        else
            pieces.remove(i);
        break;
    }
    QString format;
    for (const FormatPiece &piece : pieces)
        format += !piece.literal && piece.text == u"MMMM" ? u"MMM"_qs : piece.text;
    return format.trimmed();
}

} // namespace

QString title(WebReviewVideoMode mode)
{
    switch (mode) {
    case WebReviewVideoMode::downloadLink:
        return translated("Download");
    case WebReviewVideoMode::vimeo:
        return u"Vimeo"_qs;
    case WebReviewVideoMode::localFile:
        return translated("Local");
    }
    return {};
}

// Gives one more than the largest accepted number from the log, the comments and the floor. With 1
// and 3 in the log, 4 on a comment and a floor of 2, the next round is 5; gaps are not filled.
// Numbers that are not accepted are ignored, and with none left the answer is 1.
qint64 nextReviewRound(const WebReviewRounds &log, const QList<qint64> &commentRounds, qint64 legacyFloor)
{
    qint64 largest = isAcceptedReviewRound(legacyFloor) ? legacyFloor : 0;
    for (const VellumarDocument::WebReviewRound &round : log) {
        if (isAcceptedReviewRound(round.number))
            largest = std::max(largest, round.number);
    }
    for (const qint64 round : commentRounds) {
        if (isAcceptedReviewRound(round))
            largest = std::max(largest, round);
    }
    return largest + 1;
}

QString isoTimestamp(const QDateTime &time)
{
    // Qt::ISODate writes whole seconds and "Z" for UTC.
    return time.toUTC().toString(Qt::ISODate);
}

std::optional<QDateTime> parseISOTimestamp(const QString &text)
{
    // A time without a zone would be read as local time, which no writer of these texts means.
    static const QRegularExpression shape(
        uR"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d{1,3})?(Z|[+-]\d{2}:\d{2})$)"_qs);
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    // The pattern checks only the shape, so 30 February gets this far and is refused by isValid.
    const QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    return time.isValid() ? std::optional<QDateTime>(time) : std::nullopt;
}

QString mediumDateTime(const QDateTime &time, const QLocale &locale, const QTimeZone &zone)
{
    // Converted before the date and time are split, since the zone can change the day: 23:30 UTC
    // is 01:30 on the next day at +02:00.
    const QDateTime local = time.toTimeZone(zone);
    return locale.toString(local.date(), mediumDateFormat(locale)) + u", "
        + locale.toString(local.time(), QLocale::ShortFormat);
}

// Recording a number again replaces its entry instead of adding a second. The log comes in by
// value, so the caller's own list changes only if it takes the result.
WebReviewRounds withRecordedRound(WebReviewRounds log, const VellumarDocument::WebReviewRound &round)
{
    log.removeIf([&round](const VellumarDocument::WebReviewRound &entry) { return entry.number == round.number; });
    log.append(round);
    std::stable_sort(log.begin(), log.end(), [](const auto &a, const auto &b) { return a.number < b.number; });
    return log;
}

WebReviewRounds allReviewRounds(const WebReviewRounds &log, const QList<ReviewComment> &comments)
{
    // The map keeps one entry per number and yields them in ascending order. If the log repeats a
    // number, its later entry wins.
    std::map<qint64, VellumarDocument::WebReviewRound> rounds;
    for (const VellumarDocument::WebReviewRound &round : log)
        rounds[round.number] = round;
    for (const ReviewComment &comment : comments) {
        // The log takes precedence over the comments. For a round the log lacks, the first comment
        // carrying it supplies the date and note, and later comments of that round add nothing.
        if (comment.reviewRound() && !rounds.contains(*comment.reviewRound())) {
            rounds[*comment.reviewRound()] = {*comment.reviewRound(), comment.reviewRoundDate().value_or(QString()),
                                            comment.reviewRoundNote()};
        }
    }
    WebReviewRounds all;
    for (const auto &[number, round] : rounds)
        all.append(round);
    return all;
}

std::optional<QUrl> validatedDownloadURL(const QString &typed)
{
    // Strict mode makes a malformed address invalid instead of repairing it. An address typed
    // without http or https is refused below, as is one with no host.
    const QUrl url(typed.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return std::nullopt;
    return url;
}

QString webReviewFileName(const QString &sourceName, qint64 round)
{
    // The number is padded to at least two digits: round 3 gives "_R03_Review" and round 100 gives
    // "_R100_Review".
    return sanitizedFileName(sourceName) + u"_R" + u"%1"_qs.arg(round, 2, 10, QChar(u'0')) + u"_Review";
}

// A reply without a round number passes; only a number that is present can be refused.
bool hasAcceptedRound(const VellumarDocument &reply)
{
    return !reply.roundNumber || isAcceptedReviewRound(*reply.roundNumber);
}

FrameMoves moveFramesInside(QList<ReviewComment> &comments, qint64 totalFrames)
{
    FrameMoves moves;
    // With 100 frames the last is 99, so frame 100 becomes 99 and frame -5 becomes 0. The lower
    // limit keeps a total of 0 from giving -1, and all comments then land on frame 0.
    const qint64 lastFrame = std::max<qint64>(totalFrames - 1, 0);
    for (ReviewComment &comment : comments) {
        if (comment.frame > lastFrame) {
            comment.frame = lastFrame;
            ++moves.toEnd;
        } else if (comment.frame < 0) {
            // A frame before the start would reach the writers as a marker before the video.
            comment.frame = 0;
            ++moves.toStart;
        }
    }
    return moves;
}

std::optional<QString> frameMovesStatus(const FrameMoves &moves)
{
    QStringList parts;
    if (moves.toEnd > 0) {
        parts.append(translated("%1 landed past the end of the video and were clamped to the last frame.")
                         .arg(moves.toEnd));
    }
    if (moves.toStart > 0) {
        parts.append(translated("%1 landed before the start of the video and were moved to the first frame.")
                         .arg(moves.toStart));
    }
    // None, rather than empty text, tells the caller that no comment was moved.
    return parts.isEmpty() ? std::nullopt : std::optional<QString>(parts.join(u' '));
}

ReplyComments replyComments(const VellumarDocument &reply, const CommentSource &replySource, qint64 totalFrames,
                            qint64 firstIndex)
{
    ReplyComments merged;
    std::optional<QString> note;
    // A note counts only together with a round number, and one made of spaces and tabs alone is
    // treated as no note.
    if (reply.roundNumber && reply.roundNote) {
        const QStringView trimmed = TextRules::trimmed(*reply.roundNote, TextRules::TrimSet::spacesAndTabs);
        if (!trimmed.isEmpty())
            note = trimmed.toString();
    }
    QList<ReviewComment> comments = replySource.comments;
    const FrameMoves moves = moveFramesInside(comments, totalFrames);
    merged.movedToEnd = moves.toEnd;
    merged.movedToStart = moves.toStart;
    qint64 index = firstIndex;
    for (ReviewComment comment : comments) {
        // Indexes count down from firstIndex: three comments starting at 7 get 7, 6 and 5, in the
        // reply's order.
        comment.index = index--;
        // The reply's own round replaces what its comments carried. Without a round number, the
        // round, note and date are all passed as none.
        comment.setReviewRound(reply.roundNumber);
        comment.setReviewRoundNote(reply.roundNumber ? note : std::nullopt);
        comment.setReviewRoundDate(reply.roundNumber ? reply.roundDate : std::nullopt);
        merged.comments.append(comment);
    }
    return merged;
}

std::optional<QString> replyWarning(const CommentSource &replySource, const CommentSource &open)
{
    // Only one warning is given, and a differing frame rate comes before a differing name. The
    // rates are compared as fractions, so 30 and 30000/1001 count as different.
    if (replySource.frameRate.framesPerSecond() != open.frameRate.framesPerSecond()) {
        return translated("This review was generated at %1; the open project is %2, so its timecodes may be off "
                          "by a frame or more.")
            .arg(replySource.frameRate.label(), open.frameRate.label());
    }
    if (replySource.name != open.name) {
        return translated("This review names a different video (%1) than the one open here \u2014 double-check "
                          "before relying on its timecodes.")
            .arg(replySource.name);
    }
    return std::nullopt;
}

QString replyNotice(std::optional<qint64> round, const QList<ReviewComment> &comments)
{
    QStringList parts;
    if (round)
        parts.append(translated("Round %1").arg(*round, 2, 10, QChar(u'0')));
    // The set lists each trimmed name once and in sorted order, not in the order of the comments.
    // A reply of round 2 with three comments by one person reads as "Round 02", the name and "3
    // comments", with dots between.
    std::set<QString> commenters;
    for (const ReviewComment &comment : comments) {
        const QString commenter = comment.commenter.trimmed();
        if (!commenter.isEmpty())
            commenters.insert(commenter);
    }
    for (const QString &commenter : commenters)
        parts.append(commenter);
    parts.append(comments.size() == 1 ? translated("1 comment")
                                      : translated("%1 comments").arg(comments.size()));
    return parts.join(u" \u00b7 ");
}

std::optional<QString> replyStatus(const ReplyComments &merged, const std::optional<QString> &warning)
{
    // Moved frames are reported before the warning, and with neither there is no status at all.
    QStringList parts;
    if (const std::optional<QString> moved = frameMovesStatus({merged.movedToEnd, merged.movedToStart}))
        parts.append(*moved);
    if (warning)
        parts.append(*warning);
    return parts.isEmpty() ? std::nullopt : std::optional<QString>(parts.join(u' '));
}

} // namespace Model
