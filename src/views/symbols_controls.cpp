// The symbols of the option panes, the rounds popover, the video area's status line, the help
// and the Settings window's tabs.

#include "views/symbols_drawings.h"
#include "views/symbols_pen.h"

#include <QtMath>

namespace Views::SymbolDrawings {

namespace {

using namespace Pen;

// Leaves its pen set on the painter; the symbols built on this circle draw their inner lines with
// it.
void circleOutline(QPainter &p, const QRectF &r, const QColor &color)
{
    outlinePen(p, r, color);
    p.drawEllipse(box(r, 0.07, 0.07, 0.93, 0.93));
}

// With a side of 0.34 the squares run from 0.1 to 0.44 and from 0.56 to 0.9, which leaves equal
// margins of 0.1 and a gap of 0.12.
void squareGrid(QPainter &p, const QRectF &r, const QColor &color)
{
    outlinePen(p, r, color);
    const qreal radius = r.width() * 0.07;
    for (qreal left : {0.1, 0.56})
        for (qreal top : {0.1, 0.56})
            p.drawRoundedRect(box(r, left, top, left + 0.34, top + 0.34), radius, radius);
}

// Ten corners 36 degrees apart alternate between the outer radius 0.44 and the inner 0.19. The
// first is at -90 degrees, which is the top because y grows downward. The centre lies at 0.54 so
// that the star looks centred: its top tip is at 0.54 - 0.44 = 0.1 and its two lowest tips are
// near 0.9.
void star(QPainter &p, const QRectF &r, const QColor &color)
{
    outlinePen(p, r, color);
    QPainterPath path;
    for (int point = 0; point < 10; ++point) {
        const qreal radius = point % 2 == 0 ? 0.44 : 0.19;
        const qreal angle = qDegreesToRadians(-90.0 + point * 36.0);
        const QPointF corner = at(r, 0.5 + radius * qCos(angle), 0.54 + radius * qSin(angle));
        if (point == 0)
            path.moveTo(corner);
        else
            path.lineTo(corner);
    }
    path.closeSubpath();
    p.drawPath(path);
}

void xmarkCircleOutline(QPainter &p, const QRectF &r, const QColor &color)
{
    circleOutline(p, r, color);
    line(p, r, 0.35, 0.35, 0.65, 0.65);
    line(p, r, 0.65, 0.35, 0.35, 0.65);
}

// A quadratic curve passes halfway between its chord and its control point, so the controls at
// 0.02 and 0.98 give lids that peak at 0.26 and 0.74.
QPainterPath almond(const QRectF &r)
{
    QPainterPath path;
    path.moveTo(at(r, 0.04, 0.5));
    path.quadTo(at(r, 0.5, 0.02), at(r, 0.96, 0.5));
    path.quadTo(at(r, 0.5, 0.98), at(r, 0.04, 0.5));
    return path;
}

void eye(QPainter &p, const QRectF &r, const QColor &color)
{
    outlinePen(p, r, color);
    p.drawPath(almond(r));
    fillOnly(p, color);
    p.drawEllipse(at(r, 0.5, 0.5), r.width() * 0.13, r.height() * 0.13);
}

void eyeSlash(QPainter &p, const QRectF &r, const QColor &color)
{
    eye(p, r, color);
    // The slash sits on a gap cleared along it, so that it reads across the eye.
    cutting(p, r, 0.2);
    line(p, r, 0.16, 0.1, 0.84, 0.9);
    // Ends the clearing before the slash itself is drawn; without this the second line would not
    // show in the symbol's colour.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    outlinePen(p, r, color);
    line(p, r, 0.16, 0.1, 0.84, 0.9);
}

void questionmarkVideo(QPainter &p, const QRectF &r, const QColor &color)
{
    outlinePen(p, r, color);
    p.drawRoundedRect(box(r, 0.04, 0.24, 0.7, 0.76), r.width() * 0.1, r.height() * 0.1);
    // The lens: its narrow side lies on the body's right edge at 0.7 and it widens towards 0.96.
    p.drawPath(closed(r, {{0.7, 0.44}, {0.96, 0.3}, {0.96, 0.7}, {0.7, 0.56}}));
    outlinePen(p, r, color, 0.06);
    QPainterPath mark;
    mark.moveTo(at(r, 0.28, 0.4));
    mark.cubicTo(at(r, 0.28, 0.3), at(r, 0.48, 0.3), at(r, 0.48, 0.4));
    mark.cubicTo(at(r, 0.48, 0.48), at(r, 0.37, 0.47), at(r, 0.37, 0.56));
    p.drawPath(mark);
    // A point drawn with a round cap is a disc as wide as the pen, here 0.08 of the symbol; a flat
    // cap would make it square.
    p.setPen(QPen(color, r.width() * 0.08, Qt::SolidLine, Qt::RoundCap));
    p.drawPoint(at(r, 0.37, 0.66));
}

void checkmark(QPainter &p, const QRectF &r, const QColor &color)
{
    outlinePen(p, r, color, 0.11);
    p.drawPath(polyline(r, {{0.16, 0.54}, {0.4, 0.78}, {0.86, 0.24}}));
}

void clockArrowCirclepath(QPainter &p, const QRectF &r, const QColor &color)
{
    outlinePen(p, r, color);
    // Most of a circle, open at the upper left where its arrow turns back.
    QPainterPath path;
    const QRectF ring = box(r, 0.1, 0.1, 0.9, 0.9);
    // Qt counts arc angles anticlockwise from three o'clock. The arc starts at 150 degrees, about
    // (0.15, 0.3), and the negative sweep runs 300 degrees clockwise to 210, leaving 60 degrees
    // open.
    path.arcMoveTo(ring, 150);
    path.arcTo(ring, 150, -300);
    p.drawPath(path);
    // The arrow's corner sits at the start of the arc, so a change to the ring or the start angle
    // has to move it too.
    p.drawPath(polyline(r, {{0.06, 0.2}, {0.15, 0.32}, {0.28, 0.24}}));
    // The hands.
    p.drawPath(polyline(r, {{0.5, 0.3}, {0.5, 0.52}, {0.64, 0.62}}));
}

void decreasingLinesCircle(QPainter &p, const QRectF &r, const QColor &color)
{
    circleOutline(p, r, color);
    line(p, r, 0.28, 0.36, 0.72, 0.36);
    line(p, r, 0.35, 0.5, 0.65, 0.5);
    line(p, r, 0.43, 0.64, 0.57, 0.64);
}

void shareArrowDown(QPainter &p, const QRectF &r, const QColor &color)
{
    outlinePen(p, r, color);
    // The tray's outline stops at 0.36 and resumes at 0.64, leaving its top edge open for the
    // arrow's shaft.
    p.drawPath(polyline(r, {{0.36, 0.4}, {0.2, 0.4}, {0.2, 0.92}, {0.8, 0.92}, {0.8, 0.4}, {0.64, 0.4}}));
    line(p, r, 0.5, 0.08, 0.5, 0.64);
    p.drawPath(polyline(r, {{0.34, 0.48}, {0.5, 0.64}, {0.66, 0.48}}));
}

void boltFill(QPainter &p, const QRectF &r, const QColor &color)
{
    // A thin stroke in the fill's own colour rounds the bolt's sharp corners and widens it by half
    // the pen, 0.02 on each side.
    p.setPen(QPen(color, r.width() * 0.04, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(color);
    p.drawPath(closed(r, {{0.58, 0.04}, {0.18, 0.56}, {0.46, 0.56}, {0.4, 0.96}, {0.82, 0.42}, {0.54, 0.42}}));
}

void filmStackFill(QPainter &p, const QRectF &r, const QColor &color)
{
    // The frames behind, as two edges above the film in front.
    outlinePen(p, r, color, 0.06);
    line(p, r, 0.22, 0.08, 0.78, 0.08);
    line(p, r, 0.14, 0.18, 0.86, 0.18);
    fillOnly(p, color);
    p.drawRoundedRect(box(r, 0.06, 0.28, 0.94, 0.94), r.width() * 0.08, r.height() * 0.08);
    // From here on the strokes clear the filled film instead of adding to it: two rails, then
    // three short bars on each side as perforations. The mode is still set on return;
    // SymbolEngine::paint() saves and restores the painter around each drawing.
    cutting(p, r, 0.05);
    line(p, r, 0.26, 0.28, 0.26, 0.94);
    line(p, r, 0.74, 0.28, 0.74, 0.94);
    for (qreal y : {0.46, 0.62, 0.78}) {
        line(p, r, 0.08, y, 0.2, y);
        line(p, r, 0.8, y, 0.92, y);
    }
}

void tableCells(QPainter &p, const QRectF &r, const QColor &color)
{
    outlinePen(p, r, color);
    p.drawRoundedRect(box(r, 0.06, 0.14, 0.94, 0.86), r.width() * 0.08, r.height() * 0.08);
    // The lines at 0.38 and 0.62 cut the height from 0.14 to 0.86 into three rows of 0.24.
    line(p, r, 0.06, 0.38, 0.94, 0.38);
    line(p, r, 0.06, 0.62, 0.94, 0.62);
    line(p, r, 0.36, 0.14, 0.36, 0.86);
    line(p, r, 0.64, 0.14, 0.64, 0.86);
}

void command(QPainter &p, const QRectF &r, const QColor &color)
{
    // The command key's sign: a square whose corners run out into four loops.
    outlinePen(p, r, color, 0.07);
    p.drawRect(box(r, 0.36, 0.36, 0.64, 0.64));
    const qreal loop = 0.13;
    // A loop centred at 0.23 with radius 0.13 spans 0.1 to 0.36, so its bounding box meets the
    // square at one corner.
    for (const QPointF &corner : {QPointF(0.23, 0.23), QPointF(0.77, 0.23), QPointF(0.23, 0.77), QPointF(0.77, 0.77)})
        p.drawEllipse(at(r, corner.x(), corner.y()), r.width() * loop, r.height() * loop);
}

void gearshape(QPainter &p, const QRectF &r, const QColor &color)
{
    // Eight square teeth round a wheel, with the hub left open.
    outlinePen(p, r, color, 0.07);
    QPainterPath wheel;
    // Taking off 90 degrees puts 0 at the top, and angles then grow clockwise on the screen.
    const auto point = [&](qreal degrees, qreal radius) {
        const qreal angle = qDegreesToRadians(degrees - 90.0);
        return at(r, 0.5 + radius * qCos(angle), 0.5 + radius * qSin(angle));
    };
    for (int tooth = 0; tooth < 8; ++tooth) {
        const qreal middle = tooth * 45.0;
        // Each tooth rises from radius 0.34 to 0.45, runs flat for 18 degrees and falls again. The
        // tooth at 45 degrees has its corners at 29, 36, 54 and 61; the line from 16, where the
        // tooth before it ends, to 29 forms the valley.
        for (const auto &[offset, radius] : {std::pair(-16.0, 0.34), std::pair(-9.0, 0.45), std::pair(9.0, 0.45),
                                             std::pair(16.0, 0.34)}) {
            // The path is empty only at the first corner of the first tooth; the later corners
            // join on to it.
            if (wheel.elementCount() == 0)
                wheel.moveTo(point(middle + offset, radius));
            else
                wheel.lineTo(point(middle + offset, radius));
        }
    }
    wheel.closeSubpath();
    p.drawPath(wheel);
    p.drawEllipse(at(r, 0.5, 0.5), r.width() * 0.13, r.height() * 0.13);
}

void bubblesLeftAndRight(QPainter &p, const QRectF &r, const QColor &color)
{
    // Two smaller bubbles, one talking back to the other: the left one with lines of text.
    outlinePen(p, r, color, 0.07);
    const QRectF left = box(r, 0.0, 0.0, 0.68, 0.68);
    p.drawPath(bubble(left));
    // These positions are fractions of the left bubble's own square, not of the whole symbol.
    line(p, left, 0.3, 0.34, 0.7, 0.34);
    line(p, left, 0.3, 0.5, 0.58, 0.5);
    QTransform mirror;
    // The steps apply to a point from last to first: shift to the origin, flip, shift back to the
    // far edge. With r starting at 10 and 100 wide, x = 10 becomes 110 and 110 becomes 10. The
    // right bubble's box, laid out from 0 to 0.68, thus ends up from 0.32 to 1.
    mirror.translate(r.x() + r.width(), 0).scale(-1, 1).translate(-r.x(), 0);
    const QRectF right = box(r, 0.0, 0.32, 0.68, 1.0);
    // The right bubble is cut out where the left one lies over it.
    const QPainterPath behind = mirror.map(bubble(right)).subtracted(bubble(left));
    p.drawPath(behind);
}

void folder(QPainter &p, const QRectF &r, const QColor &color)
{
    outlinePen(p, r, color);
    // The tab is the upper edge from 0.06 to 0.38, standing 0.1 above the body and sloping down to
    // it at 0.46.
    p.drawPath(closed(r, {{0.06, 0.22}, {0.38, 0.22}, {0.46, 0.32}, {0.94, 0.32}, {0.94, 0.82}, {0.06, 0.82}}));
    line(p, r, 0.06, 0.42, 0.94, 0.42);
}

void arrowsTriangleCirclepath(QPainter &p, const QRectF &r, const QColor &color)
{
    // Two arcs chasing each other round, each ending in a filled arrowhead.
    outlinePen(p, r, color);
    const QRectF ring = box(r, 0.14, 0.14, 0.86, 0.86);
    // The arcs cover 20 to 145 and 200 to 325 degrees, which leaves two gaps of 55 degrees for the
    // arrowheads.
    for (const qreal start : {20.0, 200.0}) {
        QPainterPath arc;
        arc.arcMoveTo(ring, start);
        arc.arcTo(ring, start, 125.0);
        p.drawPath(arc);
    }
    fillOnly(p, color);
    // These are the arcs' start angles plus their sweep of 125 degrees; a change to either must be
    // made here as well.
    for (const qreal end : {145.0, 325.0}) {
        const qreal angle = qDegreesToRadians(end);
        // The sine is subtracted because arc angles run anticlockwise while y grows downward; 0.36
        // is the ring's radius. For 145 degrees this gives about (0.21, 0.29).
        const QPointF tip(0.5 + 0.36 * qCos(angle), 0.5 - 0.36 * qSin(angle));
        // The head points along the arc, turning anticlockwise.
        const QPointF along(-qSin(angle), -qCos(angle));
        // The unit vector pointing outward from the centre; the head's base reaches 0.12 along it
        // to either side of the arc's end, and its point lies 0.16 ahead.
        const QPointF across(qCos(angle), -qSin(angle));
        const QPointF point = tip + along * 0.16;
        p.drawPath(closed(r, {point, tip + across * 0.12, tip - across * 0.12}));
    }
}

} // namespace

// Adds this group's drawings to the shared table under the names symbolIcon() looks up; a name
// found nowhere in the table gets the placeholder there. The map's insert() keeps an entry that
// already exists, so a drawing added earlier under the same name stays in force.
void addControlDrawings(std::map<QString, Drawing> &drawings)
{
    drawings.insert({
        {u"square.grid.2x2"_qs, squareGrid},
        {u"star"_qs, star},
        {u"xmark.circle"_qs, xmarkCircleOutline},
        {u"eye"_qs, eye},
        {u"eye.slash"_qs, eyeSlash},
        {u"questionmark.video"_qs, questionmarkVideo},
        {u"checkmark"_qs, checkmark},
        {u"clock.arrow.circlepath"_qs, clockArrowCirclepath},
        {u"line.3.horizontal.decrease.circle"_qs, decreasingLinesCircle},
        {u"square.and.arrow.down"_qs, shareArrowDown},
        {u"bolt.fill"_qs, boltFill},
        {u"film.stack.fill"_qs, filmStackFill},
        {u"tablecells"_qs, tableCells},
        {u"command"_qs, command},
        {u"gearshape"_qs, gearshape},
        {u"bubble.left.and.text.bubble.right"_qs, bubblesLeftAndRight},
        {u"folder"_qs, folder},
        {u"arrow.triangle.2.circlepath"_qs, arrowsTriangleCirclepath},
    });
}

} // namespace Views::SymbolDrawings
