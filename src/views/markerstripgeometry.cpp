#include "views/markerstripgeometry.h"

#include <algorithm>
#include <cmath>

namespace MarkerStrip {

double xOfFrame(qint64 frame, qint64 totalFrames, double width)
{
    if (totalFrames < 1)
        return 0.0;
    const double fraction = static_cast<double>(frame) / static_cast<double>(totalFrames);
    return width * std::min(std::max(fraction, 0.0), 1.0);
}

qint64 frameAt(double x, double width, qint64 totalFrames)
{
    if (!(width > 0.0))
        return 0;
    const double fraction = std::min(std::max(x / width, 0.0), 1.0);
    return static_cast<qint64>(std::llround(static_cast<double>(totalFrames) * fraction));
}

std::optional<qsizetype> hoveredComment(const QList<ReviewComment> &comments, double x, qint64 totalFrames,
                                        double width)
{
    if (comments.isEmpty())
        return std::nullopt;
    qsizetype nearest = 0;
    double nearestDistance = std::abs(xOfFrame(comments[0].frame, totalFrames, width) - x);
    for (qsizetype i = 1; i < comments.size(); ++i) {
        const double distance = std::abs(xOfFrame(comments[i].frame, totalFrames, width) - x);
        if (distance < nearestDistance) {
            nearest = i;
            nearestDistance = distance;
        }
    }
    if (nearestDistance <= hoverReach)
        return nearest;
    return std::nullopt;
}

std::optional<qsizetype> commentAtPoint(const QList<ReviewComment> &comments, double x, double y,
                                        qint64 totalFrames, double width)
{
    const double radius = height / 2.0;
    const double dy = y - radius;
    for (qsizetype i = comments.size() - 1; i >= 0; --i) {
        const double dx = x - xOfFrame(comments[i].frame, totalFrames, width);
        if (dx * dx + dy * dy <= radius * radius)
            return i;
    }
    return std::nullopt;
}

int stillWidth(double aspectRatio)
{
    if (!(aspectRatio > 0.0) || !std::isfinite(aspectRatio))
        return fallbackStillWidth;
    // Held to a width a screen can show, so an absurd picture size cannot overflow the int.
    return static_cast<int>(std::llround(std::min(aspectRatio * stillHeight, 100000.0)));
}

double stillOffset(double dotX, double stillWidth, double width)
{
    return std::min(std::max(width - stillWidth, 0.0), std::max(dotX - stillWidth / 2.0, 0.0));
}

} // namespace MarkerStrip
