#pragma once

#include "review/readmonitor.h"
#include "review/reviewcomment.h"

#include <QByteArray>
#include <QString>

namespace CommentParser {

/// A Frame.io JSON export. Rate, length and picture size come from the file itself. Throws
/// ParseError::malformedJSON when the root is not an object with an "asset" object, and
/// ParseError::noComments when no comment carries a frame, and ReadStopped when the monitor
/// stops it.
[[nodiscard]] CommentSource parseFrameIO(const QByteArray &data, const QString &fallbackName,
                                         const ReadMonitor &monitor = {});

} // namespace CommentParser
