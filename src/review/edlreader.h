#pragma once

#include "review/framerate.h"
#include "review/readertext.h"
#include "review/reviewcomment.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// Marker EDLs: every marker is an event line whose record-in timecode is its position, followed
// by a comment line carrying the note and the |C: colour, |M: name and |D: duration fields.
namespace EDLReader {

struct Marker {
    /// The record-in timecode as written.
    QString timecode;
    /// The comment line's text before its first "|", trimmed.
    QString note;
    std::optional<QString> name;
    std::optional<QString> color;
    std::optional<qint64> durationFrames;

    bool operator==(const Marker &) const = default;
};

/// The markers of an EDL in file order: each event line directly followed by a comment line with an
/// M field. Every other line is passed over.
[[nodiscard]] QList<Marker> parse(QStringView text);

} // namespace EDLReader

namespace CommentParser {

/// The markers of a marker EDL (decoded as UTF-8 or else as Latin-1) as comments before a rate
/// and start timecode apply; each record's index is its marker's place in the file.
[[nodiscard]] ReaderText::TimelineRecords edlRecords(const QByteArray &data);

/// A marker EDL, decoded as UTF-8 or else as Latin-1. Frames count from the start timecode
/// (00:00:00:00 when it is not valid). Throws ParseError::noComments when no marker has a
/// valid timecode.
[[nodiscard]] CommentSource parseEDL(const QByteArray &data, const QString &fallbackName, const FrameRate &rate,
                                     std::optional<qint64> knownTotal, QStringView startTimecode);

} // namespace CommentParser
