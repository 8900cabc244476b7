#pragma once

#include "review/readmonitor.h"
#include "review/reviewcomment.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace CommentParser {

/// A Frame.io export as read from its bytes. It carries its own rate, length and picture size,
/// so no reading setting changes what it gives.
struct FrameIORecords {
    /// The asset's name when the file gives one.
    std::optional<QString> name;
    /// Rate, length, size and the comments with a frame, in file order, not yet finished.
    CommentSource source;
    /// Comments without a usable frame.
    qint64 frameless = 0;

    bool operator==(const FrameIORecords &) const = default;
};

/// Throws ParseError::malformedJSON as parseFrameIO does, and ReadStopped when the monitor stops it.
[[nodiscard]] FrameIORecords frameIORecords(const QByteArray &data, const ReadMonitor &monitor = {});

/// The finished comment set of the records. Throws ParseError::noComments without a comment.
[[nodiscard]] CommentSource frameIOSource(const FrameIORecords &records, const QString &fallbackName);

/// A Frame.io JSON export. Rate, length and picture size come from the file itself. Throws
/// ParseError::malformedJSON when the root is not an object with an "asset" object, and
/// ParseError::noComments when no comment carries a frame, and ReadStopped when the monitor
/// stops it.
[[nodiscard]] CommentSource parseFrameIO(const QByteArray &data, const QString &fallbackName,
                                         const ReadMonitor &monitor = {});

} // namespace CommentParser
