#pragma once

// The pen and the shapes the symbol drawings share: coordinates are fractions of the square.

#include <QPainter>
#include <QPainterPath>

#include <initializer_list>

namespace Views::SymbolDrawings::Pen {

// The house line: a stroke a twelfth of the square wide, round at its ends and corners. Outlines
// are stroked; a ".fill" symbol is filled and its marks are cut out of the fill, so that they
// read on any background.
inline constexpr qreal lineWidth = 0.08;

inline QPointF at(const QRectF &r, qreal x, qreal y)
{
    return {r.x() + x * r.width(), r.y() + y * r.height()};
}

/// A rectangle given by its corners as fractions of the square.
inline QRectF box(const QRectF &r, qreal left, qreal top, qreal right, qreal bottom)
{
    return {at(r, left, top), at(r, right, bottom)};
}

/// An open path through points given as fractions of the square.
inline QPainterPath polyline(const QRectF &r, std::initializer_list<QPointF> points)
{
    QPainterPath path;
    for (const QPointF &point : points) {
        if (path.elementCount() == 0)
            path.moveTo(at(r, point.x(), point.y()));
        else
            path.lineTo(at(r, point.x(), point.y()));
    }
    return path;
}

inline QPainterPath closed(const QRectF &r, std::initializer_list<QPointF> points)
{
    QPainterPath path = polyline(r, points);
    path.closeSubpath();
    return path;
}

inline void outlinePen(QPainter &p, const QRectF &r, const QColor &color, qreal width = lineWidth)
{
    p.setPen(QPen(color, r.width() * width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
}

inline void fillOnly(QPainter &p, const QColor &color)
{
    p.setPen(Qt::NoPen);
    p.setBrush(color);
}

/// Switches to cutting marks out of what was drawn so far, with a pen of the given width.
inline void cutting(QPainter &p, const QRectF &r, qreal width)
{
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.setPen(QPen(Qt::black, r.width() * width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
}

inline void line(QPainter &p, const QRectF &r, qreal x1, qreal y1, qreal x2, qreal y2)
{
    p.drawLine(at(r, x1, y1), at(r, x2, y2));
}

// --- shapes shared by several symbols -------------------------------------------------------

/// A speech bubble: a rounded body over a tail at the lower left.
inline QPainterPath bubble(const QRectF &r)
{
    QPainterPath body;
    const QRectF rect = box(r, 0.08, 0.12, 0.92, 0.72);
    body.addRoundedRect(rect, r.width() * 0.16, r.height() * 0.16);
    const QPainterPath tail = closed(r, {{0.24, 0.68}, {0.2, 0.92}, {0.46, 0.68}});
    return body.united(tail).simplified();
}

/// A sheet of paper with its upper right corner folded.
inline QPainterPath sheet(const QRectF &r)
{
    return closed(r, {{0.2, 0.06}, {0.58, 0.06}, {0.8, 0.28}, {0.8, 0.94}, {0.2, 0.94}});
}

inline void sheetOutline(QPainter &p, const QRectF &r, const QColor &color)
{
    outlinePen(p, r, color);
    p.drawPath(sheet(r));
    p.drawPath(polyline(r, {{0.58, 0.06}, {0.58, 0.28}, {0.8, 0.28}}));
}

/// A disc inset a little from the square, filled; later marks are cut out of it.
inline void disc(QPainter &p, const QRectF &r, const QColor &color, qreal penWidth)
{
    fillOnly(p, color);
    p.drawEllipse(r.adjusted(r.width() * 0.05, r.height() * 0.05, -r.width() * 0.05, -r.height() * 0.05));
    cutting(p, r, penWidth);
}

} // namespace Views::SymbolDrawings::Pen
