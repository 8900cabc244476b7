#pragma once

// Where the marker strip puts things and what a pointer at x means, kept apart from the widget
// so the rules can be checked on their own.

#include "review/reviewcomment.h"

#include <QList>

#include <optional>

namespace MarkerStrip {

/// The strip's height; also the diameter of a dot's hit circle.
inline constexpr int height = 16;
/// How far a dot at the track's end reaches past it: half the halo.
inline constexpr int overhang = height / 2;
/// A dot is hovered while the pointer is at most this far from it across.
inline constexpr double hoverReach = 8.0;
inline constexpr int stillHeight = 76;
/// The still's width when the picture's proportions are unknown.
inline constexpr int fallbackStillWidth = 135;
/// How far the still's top sits above the strip's top: 12 pixels between still and strip.
inline constexpr int stillRise = 88;
/// How long the still fades and a dot grows or shrinks when the hovered comment changes.
inline constexpr int hoverChangeMs = 120;

/// The x of a frame: width × frame ÷ totalFrames, held within 0 … width; 0 for every frame while
/// totalFrames is below 1.
[[nodiscard]] double xOfFrame(qint64 frame, qint64 totalFrames, double width);

/// The frame under x: totalFrames × x ÷ width (held within 0 … 1 first), rounded half away from
/// zero; 0 while width is not above 0. The right end asks for frame totalFrames itself.
[[nodiscard]] qint64 frameAt(double x, double width, qint64 totalFrames);

/// The comment nearest x across, when it is at most hoverReach away; of equally near ones the
/// later in the list, which is drawn on top (several on one frame: the last of them). The
/// comments are in frame order; the lookup takes logarithmic time.
[[nodiscard]] std::optional<qsizetype> hoveredComment(const QList<ReviewComment> &comments, double x,
                                                      qint64 totalFrames, double width);

/// The comment whose dot's hit circle holds the point, the later in the list where dots overlap
/// (it is drawn on top).
[[nodiscard]] std::optional<qsizetype> commentAtPoint(const QList<ReviewComment> &comments, double x, double y,
                                                      qint64 totalFrames, double width);

/// The still's width: aspectRatio × stillHeight rounded half away from zero while the ratio is
/// above 0 and finite, else fallbackStillWidth.
[[nodiscard]] int stillWidth(double aspectRatio);

/// The still's left edge across the strip: centred over the dot, pushed inside both ends, and at
/// 0 when the strip is narrower than the still.
[[nodiscard]] double stillOffset(double dotX, double stillWidth, double width);

} // namespace MarkerStrip
