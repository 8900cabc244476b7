#pragma once

#include "review/framerate.h"
#include "review/reviewcomment.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// Text rules shared by the line-based readers (Avid locators and marker EDL): how lines and
// timecode-like tokens are recognised, and how a list of comments on timeline frames becomes
// a finished comment set.
namespace ReaderText {

/// The lines of a text, split at LF, VT, FF, CR, CR LF, NEL, U+2028 and U+2029; empty lines are
/// dropped. The views point into `text`.
[[nodiscard]] QList<QStringView> nonEmptyLines(QStringView text);

/// True when the text is not empty and every code point is a Unicode number (0-9 and the digits,
/// letters and other numbers of other scripts).
[[nodiscard]] bool isNumeric(QStringView text);

/// Four pieces of numeric characters separated by colons (empty pieces dropped). Only the shape
/// is checked; the values may still be out of range for a timecode.
[[nodiscard]] bool looksLikeTimecode(QStringView token);

/// The frame of the start timecode, or 0 when it is not a valid timecode.
[[nodiscard]] qint64 startFrame(QStringView startTimecode, const FrameRate &rate);

/// The timecode's frame counted from the start frame (negative before it); none when the timecode
/// is invalid. The start frame is one of startFrame().
[[nodiscard]] std::optional<qint64> frameFromStart(QStringView timecode, const FrameRate &rate, qint64 start);

/// What a timeline reader found before finishing: the comments in file order and how many
/// markers it skipped for an unreadable timecode.
struct TimelineComments {
    QList<ReviewComment> comments;
    qint64 unreadable = 0;
};

/// The comment set of a timeline export without length or picture size: the unreadable-timecode
/// warning, the known or guessed length with its warning, 1920 x 1080, then the finishing step.
/// Throws ParseError::noComments when nothing was read.
[[nodiscard]] CommentSource finishTimeline(TimelineComments read, const QString &name, const FrameRate &rate,
                                           std::optional<qint64> knownTotal);

} // namespace ReaderText
