/*
 * Paints each symbol with a QPainter and hands the drawings out as a map keyed by symbol name,
 * built on the first call of table(). A drawing sets its own pen and brush and then works in
 * layers, so later steps cover or erase earlier ones. Those that cut marks out of a fill end in
 * CompositionMode_Clear, which needs a target with an alpha channel for the marks to become
 * transparent. No drawing restores the painter: pen, brush and composition mode stay changed, so a
 * caller that goes on painting must save and restore them.
 */
#include "views/symbols_drawings.h"
#include "views/symbols_pen.h"

#include <QPainter>
#include <QPainterPath>

#include <initializer_list>

namespace Views::SymbolDrawings {

namespace {

using namespace Pen;

// --- the symbols ----------------------------------------------------------------------------

void warningTriangle(QPainter &p, const QRectF &r, const QColor &color)
{
    // A stroke in the fill's colour rounds the corners and widens the triangle by half its width:
    // 0.03 on each side, so the base reaches from 0.0 to 1.0 of the square.
    p.setPen(QPen(color, r.width() * 0.06, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(color);
    p.drawPath(closed(r, {{0.5, 0.06}, {0.97, 0.9}, {0.03, 0.9}}));
    // Has to follow the fill, because it erases what is already there. Round caps add 0.055 to
    // each end: the bar runs from 0.305 to 0.655 and the dot from 0.705 to 0.815, which leaves
    // 0.05 of fill between them.
    cutting(p, r, 0.11);
    line(p, r, 0.5, 0.36, 0.5, 0.6);
    p.drawPoint(at(r, 0.5, 0.76));
}

void magnifyingGlass(QPainter &p, const QRectF &r, const QColor &color)
{
    outlinePen(p, r, color, 0.1);
    p.drawEllipse(box(r, 0.1, 0.1, 0.68, 0.68));
    // The handle starts inside the ring's stroke, so no gap shows: (0.62, 0.62) is about 0.325
    // from the centre (0.39, 0.39), and the stroke covers 0.24 to 0.34.
    line(p, r, 0.62, 0.62, 0.9, 0.9);
}

void xmarkCircle(QPainter &p, const QRectF &r, const QColor &color)
{
    // Leaves the painter in clear mode with the 0.1 pen, so both strokes below become holes in the
    // disc.
    disc(p, r, color, 0.1);
    line(p, r, 0.34, 0.34, 0.66, 0.66);
    line(p, r, 0.66, 0.34, 0.34, 0.66);
}

void checkmarkCircle(QPainter &p, const QRectF &r, const QColor &color)
{
    disc(p, r, color, 0.1);
    // Erased from the disc, not painted. With no brush set, only the stroke of the tick is cut,
    // not the area between its ends.
    p.drawPath(polyline(r, {{0.3, 0.52}, {0.45, 0.67}, {0.72, 0.36}}));
}

void infoCircle(QPainter &p, const QRectF &r, const QColor &color)
{
    outlinePen(p, r, color);
    p.drawEllipse(box(r, 0.07, 0.07, 0.93, 0.93));
    line(p, r, 0.5, 0.46, 0.5, 0.72);
    // The dot is a point drawn with a round cap, so the pen width is its diameter: 0.11, a little
    // more than the 0.08 stem.
    p.setPen(QPen(color, r.width() * 0.11, Qt::SolidLine, Qt::RoundCap));
    p.drawPoint(at(r, 0.5, 0.3));
}

void shareArrow(QPainter &p, const QRectF &r, const QColor &color)
{
    outlinePen(p, r, color);
    // Starts and ends on the top edge, leaving it open from 0.36 to 0.64 so that the arrow's shaft
    // passes through without touching the box.
    p.drawPath(polyline(r, {{0.36, 0.4}, {0.2, 0.4}, {0.2, 0.92}, {0.8, 0.92}, {0.8, 0.4}, {0.64, 0.4}}));
    line(p, r, 0.5, 0.08, 0.5, 0.62);
    p.drawPath(polyline(r, {{0.34, 0.24}, {0.5, 0.08}, {0.66, 0.24}}));
}

void plusBubble(QPainter &p, const QRectF &r, const QColor &color)
{
    outlinePen(p, r, color);
    p.drawPath(bubble(r));
    // The plus is centred on the bubble's body, not on the square: the body spans 0.12 to 0.72, so
    // its middle is 0.42.
    line(p, r, 0.5, 0.28, 0.5, 0.56);
    line(p, r, 0.36, 0.42, 0.64, 0.42);
}

void textBubble(QPainter &p, const QRectF &r, const QColor &color)
{
    outlinePen(p, r, color);
    p.drawPath(bubble(r));
    line(p, r, 0.28, 0.34, 0.72, 0.34);
    line(p, r, 0.28, 0.5, 0.58, 0.5);
}

void textBubbleFill(QPainter &p, const QRectF &r, const QColor &color)
{
    fillOnly(p, color);
    p.drawPath(bubble(r));
    // Cuts with the width that textBubble strokes with, at the same coordinates, so the two
    // variants match. Change the lines in both together.
    cutting(p, r, lineWidth);
    line(p, r, 0.28, 0.34, 0.72, 0.34);
    line(p, r, 0.28, 0.5, 0.58, 0.5);
}

void captionsBubble(QPainter &p, const QRectF &r, const QColor &color)
{
    outlinePen(p, r, color);
    p.drawPath(bubble(r));
    // Two caption lines of words of different lengths.
    line(p, r, 0.26, 0.34, 0.42, 0.34);
    line(p, r, 0.52, 0.34, 0.74, 0.34);
    line(p, r, 0.26, 0.5, 0.56, 0.5);
    line(p, r, 0.66, 0.5, 0.74, 0.5);
}

void arrowDownDoc(QPainter &p, const QRectF &r, const QColor &color)
{
    // Also leaves the outline pen set, which the arrow below relies on.
    sheetOutline(p, r, color);
    line(p, r, 0.5, 0.38, 0.5, 0.78);
    p.drawPath(polyline(r, {{0.37, 0.65}, {0.5, 0.78}, {0.63, 0.65}}));
}

void docRichText(QPainter &p, const QRectF &r, const QColor &color)
{
    sheetOutline(p, r, color);
    line(p, r, 0.34, 0.42, 0.66, 0.42);
    line(p, r, 0.34, 0.56, 0.66, 0.56);
    line(p, r, 0.52, 0.74, 0.66, 0.74);
    // A small picture beside the last line.
    fillOnly(p, color);
    // Without a pen the picture keeps its exact size and ends at 0.44. The last line's round cap
    // begins at 0.52 - 0.04 = 0.48, so a gap of 0.04 remains.
    p.drawRoundedRect(box(r, 0.32, 0.67, 0.44, 0.81), r.width() * 0.02, r.height() * 0.02);
}

void sidebarRight(QPainter &p, const QRectF &r, const QColor &color)
{
    outlinePen(p, r, color);
    p.drawRoundedRect(box(r, 0.06, 0.16, 0.94, 0.84), r.width() * 0.12, r.height() * 0.12);
    line(p, r, 0.64, 0.16, 0.64, 0.84);
    // A thinner pen for the rows, which are centred in the panel: (0.64 + 0.94) / 2 = 0.79, the
    // middle of 0.74 to 0.84.
    outlinePen(p, r, color, 0.06);
    line(p, r, 0.74, 0.32, 0.84, 0.32);
    line(p, r, 0.74, 0.44, 0.84, 0.44);
}

void personCheckmark(QPainter &p, const QRectF &r, const QColor &color)
{
    outlinePen(p, r, color);
    const QPointF centre = at(r, 0.44, 0.46);
    const qreal radius = r.width() * 0.38;
    p.drawEllipse(centre, radius, radius);
    p.drawEllipse(at(r, 0.44, 0.36), r.width() * 0.12, r.height() * 0.12);
    // The shoulders, cut off by the circle.
    QPainterPath shoulders;
    // Both ends lie on the big circle: (0.2, 0.76) is about 0.384 from its centre, against a
    // radius of 0.38. Moving or resizing the circle means moving these points too.
    shoulders.moveTo(at(r, 0.2, 0.76));
    shoulders.cubicTo(at(r, 0.26, 0.56), at(r, 0.62, 0.56), at(r, 0.68, 0.76));
    p.drawPath(shoulders);
    // The badge sits on a gap cleared around it.
    const QPointF badge = at(r, 0.76, 0.76);
    // Erases the circle and shoulders under the badge. Clear mode ignores the colour, so black is
    // arbitrary; radius 0.25 against the badge's 0.2 leaves a ring of 0.05.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    fillOnly(p, Qt::black);
    p.drawEllipse(badge, r.width() * 0.25, r.height() * 0.25);
    // Without this switch back, the badge itself would be erased instead of painted.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    fillOnly(p, color);
    p.drawEllipse(badge, r.width() * 0.2, r.height() * 0.2);
    cutting(p, r, 0.06);
    p.drawPath(polyline(r, {{0.67, 0.77}, {0.73, 0.83}, {0.85, 0.7}}));
}

void timelineSelection(QPainter &p, const QRectF &r, const QColor &color)
{
    // Clips on three tracks, and the selected range framed across them.
    fillOnly(p, color);
    const qreal radius = r.width() * 0.04;
    p.drawRoundedRect(box(r, 0.04, 0.24, 0.46, 0.36), radius, radius);
    p.drawRoundedRect(box(r, 0.36, 0.44, 0.96, 0.56), radius, radius);
    p.drawRoundedRect(box(r, 0.12, 0.64, 0.62, 0.76), radius, radius);
    // The frame has no brush, so the clips stay visible inside it.
    outlinePen(p, r, color, 0.06);
    p.drawRoundedRect(box(r, 0.28, 0.08, 0.76, 0.92), r.width() * 0.08, r.height() * 0.08);
}

void film(QPainter &p, const QRectF &r, const QColor &color)
{
    outlinePen(p, r, color);
    p.drawRoundedRect(box(r, 0.14, 0.08, 0.86, 0.92), r.width() * 0.08, r.height() * 0.08);
    line(p, r, 0.32, 0.08, 0.32, 0.92);
    line(p, r, 0.68, 0.08, 0.68, 0.92);
    line(p, r, 0.32, 0.5, 0.68, 0.5);
    // The perforations along both edges.
    outlinePen(p, r, color, 0.06);
    // The thin strokes at 0.5 continue the thicker bar of the centre column out to both edges.
    for (qreal y : {0.3, 0.5, 0.7}) {
        line(p, r, 0.14, y, 0.32, y);
        line(p, r, 0.68, y, 0.86, y);
    }
}

void paintPalette(QPainter &p, const QRectF &r, const QColor &color)
{
    outlinePen(p, r, color);
    QPainterPath palette;
    palette.moveTo(at(r, 0.5, 0.08));
    palette.cubicTo(at(r, 0.96, 0.08), at(r, 1.0, 0.6), at(r, 0.74, 0.62));
    palette.cubicTo(at(r, 0.56, 0.64), at(r, 0.58, 0.92), at(r, 0.42, 0.92));
    palette.cubicTo(at(r, 0.12, 0.92), at(r, 0.04, 0.66), at(r, 0.06, 0.46));
    // Ends at the starting point, which closes the outline. The control points on both sides of it
    // share y = 0.08, so the curve passes through without a corner.
    palette.cubicTo(at(r, 0.08, 0.22), at(r, 0.26, 0.08), at(r, 0.5, 0.08));
    p.drawPath(palette);
    // Four dabs of paint.
    fillOnly(p, color);
    const qreal dab = r.width() * 0.07;
    for (const QPointF &point : {QPointF(0.28, 0.36), QPointF(0.48, 0.24), QPointF(0.7, 0.32), QPointF(0.26, 0.6)})
        p.drawEllipse(at(r, point.x(), point.y()), dab, dab);
}

void playRectangle(QPainter &p, const QRectF &r, const QColor &color)
{
    outlinePen(p, r, color);
    p.drawRoundedRect(box(r, 0.06, 0.18, 0.94, 0.82), r.width() * 0.14, r.height() * 0.14);
    // The narrow stroke rounds the filled triangle's corners and adds 0.02 around it.
    p.setPen(QPen(color, r.width() * 0.04, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(color);
    p.drawPath(closed(r, {{0.42, 0.36}, {0.64, 0.5}, {0.42, 0.64}}));
}

void squaresBelowRectangle(QPainter &p, const QRectF &r, const QColor &color)
{
    outlinePen(p, r, color);
    p.drawRoundedRect(box(r, 0.08, 0.1, 0.92, 0.54), r.width() * 0.08, r.height() * 0.08);
    fillOnly(p, color);
    const qreal radius = r.width() * 0.04;
    // Gives squares at 0.08 to 0.32, 0.38 to 0.62 and 0.68 to 0.92: gaps of 0.06, with the outer
    // edges in line with the rectangle's path above.
    for (qreal left : {0.08, 0.38, 0.68})
        p.drawRoundedRect(box(r, left, 0.66, left + 0.24, 0.9), radius, radius);
}

void chevronUpDown(QPainter &p, const QRectF &r, const QColor &color)
{
    outlinePen(p, r, color, 0.1);
    p.drawPath(polyline(r, {{0.3, 0.38}, {0.5, 0.18}, {0.7, 0.38}}));
    // The upper chevron mirrored about the middle: each y becomes 1 - y, so 0.38 turns into 0.62.
    p.drawPath(polyline(r, {{0.3, 0.62}, {0.5, 0.82}, {0.7, 0.62}}));
}

void arrowDownCircle(QPainter &p, const QRectF &r, const QColor &color)
{
    outlinePen(p, r, color);
    p.drawEllipse(box(r, 0.07, 0.07, 0.93, 0.93));
    line(p, r, 0.5, 0.26, 0.5, 0.72);
    p.drawPath(polyline(r, {{0.33, 0.56}, {0.5, 0.72}, {0.67, 0.56}}));
}

void plusCircle(QPainter &p, const QRectF &r, const QColor &color)
{
    outlinePen(p, r, color);
    p.drawEllipse(box(r, 0.07, 0.07, 0.93, 0.93));
    line(p, r, 0.5, 0.28, 0.5, 0.72);
    line(p, r, 0.28, 0.5, 0.72, 0.5);
}

void internalDrive(QPainter &p, const QRectF &r, const QColor &color)
{
    // A drive seen from the front: a flat case with its light at the right.
    outlinePen(p, r, color);
    p.drawRoundedRect(box(r, 0.06, 0.3, 0.94, 0.7), r.width() * 0.1, r.height() * 0.1);
    // Drops the outline pen, which would otherwise enlarge the light by 0.04 all round.
    fillOnly(p, color);
    p.drawEllipse(at(r, 0.76, 0.5), r.width() * 0.06, r.height() * 0.06);
}

} // namespace

void placeholder(QPainter &p, const QRectF &r, const QColor &color)
{
    using namespace Pen;
    fillOnly(p, color);
    p.drawEllipse(box(r, 0.3, 0.3, 0.7, 0.7));
}

const std::map<QString, Drawing> &table()
{
    // Built once; later calls return the same map, so references to it stay valid until the
    // program's statics are destroyed. The lambda allows the map to be extended before it becomes
    // const.
    static const std::map<QString, Drawing> drawings = [] {
        std::map<QString, Drawing> all = {
            {u"exclamationmark.triangle.fill"_qs, warningTriangle},
            {u"magnifyingglass"_qs, magnifyingGlass},
            {u"xmark.circle.fill"_qs, xmarkCircle},
            {u"checkmark.circle.fill"_qs, checkmarkCircle},
            {u"info.circle"_qs, infoCircle},
            {u"square.and.arrow.up"_qs, shareArrow},
            {u"plus.bubble"_qs, plusBubble},
            {u"text.bubble"_qs, textBubble},
            {u"text.bubble.fill"_qs, textBubbleFill},
            {u"captions.bubble"_qs, captionsBubble},
            {u"arrow.down.doc"_qs, arrowDownDoc},
            {u"doc.richtext"_qs, docRichText},
            {u"sidebar.right"_qs, sidebarRight},
            {u"person.crop.circle.badge.checkmark"_qs, personCheckmark},
            {u"timeline.selection"_qs, timelineSelection},
            {u"film"_qs, film},
            {u"paintpalette"_qs, paintPalette},
            {u"play.rectangle"_qs, playRectangle},
            {u"squares.below.rectangle"_qs, squaresBelowRectangle},
            {u"chevron.up.chevron.down"_qs, chevronUpDown},
            {u"arrow.down.circle"_qs, arrowDownCircle},
            {u"plus.circle"_qs, plusCircle},
            {u"internaldrive"_qs, internalDrive},
        };
        // Runs while the static is still being initialised, so this function must not call table()
        // itself.
        addControlDrawings(all);
        return all;
    }();
    return drawings;
}

} // namespace Views::SymbolDrawings
