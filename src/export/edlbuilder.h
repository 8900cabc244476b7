#pragma once

#include "export/markerlabels.h"
#include "review/reviewcomment.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// The DaVinci Resolve marker list: a CMX3600-style edit decision list with one one-frame event
// per commented frame and a comment line carrying the marker's text, colour and name.
namespace EDLBuilder {

/// The Resolve marker colours, in the order the colour picker lists them.
enum class MarkerColor {
    blue,
    cyan,
    green,
    yellow,
    red,
    pink,
    purple,
    fuschia,
    rose,
    lavender,
    sky,
    mint,
    lemon,
    sand,
    cocoa,
    cream,
};

/// Every colour, in picker order.
[[nodiscard]] const QList<MarkerColor> &allMarkerColors();
/// The stored name of the colour ("Blue", …; the eighth is stored as "Fuschia").
[[nodiscard]] QString rawValue(MarkerColor color);
/// The colour with this stored name, compared exactly; "Fuchsia" is read as the eighth too.
[[nodiscard]] std::optional<MarkerColor> markerColorFromRawValue(QStringView rawValue);
/// The colour's name after "ResolveColor" in the file, as Resolve spells it ("Fuchsia").
[[nodiscard]] QString resolveColorName(MarkerColor color);

/// The EDL text. startFrame, at the comment set's rate, is added to every comment's frame.
[[nodiscard]] QString build(const CommentSource &source, IncludeCommenter includeCommenter,
                            MarkerColor color, qint64 startFrame);

} // namespace EDLBuilder
