#pragma once

#include "review/reviewcomment.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// The Avid Media Composer locator file: one tab-separated locator line per commented frame,
// with Windows line ends.
namespace AvidTXTBuilder {

/// The locator colours, in the order the colour picker lists them.
enum class MarkerColor {
    red,
    green,
    blue,
    cyan,
    magenta,
    yellow,
    black,
    white,
};

/// Every colour, in picker order.
[[nodiscard]] const QList<MarkerColor> &allMarkerColors();
/// The stored name of the colour, which is also the name written into the file ("Red", …).
[[nodiscard]] QString rawValue(MarkerColor color);
/// The colour with this stored name, compared exactly.
[[nodiscard]] std::optional<MarkerColor> markerColorFromRawValue(QStringView rawValue);

/// The locator text; empty without comments. startFrame, at the comment set's rate, is added
/// to every comment's frame; a blank track is written as "V1".
[[nodiscard]] QString build(const CommentSource &source, MarkerColor color, const QString &track,
                            qint64 startFrame);

} // namespace AvidTXTBuilder
