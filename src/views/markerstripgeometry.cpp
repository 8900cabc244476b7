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
    // The dots' x grows with the frame: the nearest dot on either side is found by halving.
    const auto xAt = [&](qsizetype index) { return xOfFrame(comments[index].frame, totalFrames, width); };
    const auto firstWhere = [&](qsizetype from, auto &&beyond) {
        qsizetype low = from;
        qsizetype high = comments.size();
        while (low < high) {
            const qsizetype middle = low + (high - low) / 2;
            if (beyond(xAt(middle)))
                high = middle;
            else
                low = middle + 1;
        }
        return low;
    };
    const qsizetype right = firstWhere(0, [x](double dotX) { return dotX >= x; });
    std::optional<qsizetype> nearest;
    double nearestDistance = 0.0;
    // Left of x: the last dot there, the top one of its place.
    if (right > 0) {
        nearest = right - 1;
        nearestDistance = x - xAt(right - 1);
    }
    if (right < comments.size()) {
        // At or right of x: the last dot on that place, which is drawn on top; it wins a tie too.
        const double rightX = xAt(right);
        const qsizetype top = firstWhere(right, [rightX](double dotX) { return dotX > rightX; }) - 1;
        if (!nearest || rightX - x <= nearestDistance) {
            nearest = top;
            nearestDistance = rightX - x;
        }
    }
    if (nearest && nearestDistance <= hoverReach)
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
