#include "views/symbols.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QIconEngine>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <functional>
#include <map>

namespace Views {

namespace {

using Drawing = std::function<void(QPainter &, const QRectF &, const QColor &)>;

/// A symbol drawn on a square of any size, scaling cleanly at every density.
class SymbolEngine final : public QIconEngine
{
public:
    SymbolEngine(Drawing drawing, QColor color) : m_drawing(std::move(drawing)), m_color(color) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        QColor color = m_color.isValid() ? m_color : QApplication::palette().color(QPalette::WindowText);
        if (mode == QIcon::Disabled)
            color.setAlphaF(0.35f);
        const qreal side = qMin(rect.width(), rect.height());
        const QRectF square(rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0, side,
                            side);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        m_drawing(*painter, square, color);
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        QPixmap pixmap(size * scale);
        pixmap.fill(Qt::transparent);
        pixmap.setDevicePixelRatio(scale);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return pixmap;
    }

    QIconEngine *clone() const override { return new SymbolEngine(m_drawing, m_color); }

private:
    Drawing m_drawing;
    QColor m_color;
};

QPointF at(const QRectF &r, qreal x, qreal y)
{
    return {r.x() + x * r.width(), r.y() + y * r.height()};
}

void warningTriangle(QPainter &p, const QRectF &r, const QColor &color)
{
    QPainterPath triangle;
    triangle.moveTo(at(r, 0.5, 0.06));
    triangle.lineTo(at(r, 0.97, 0.9));
    triangle.lineTo(at(r, 0.03, 0.9));
    triangle.closeSubpath();
    p.setPen(QPen(color, r.width() * 0.06, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(color);
    p.drawPath(triangle);
    // The mark is cut out of the fill, so it reads on any background.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.setPen(QPen(Qt::black, r.width() * 0.11, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(at(r, 0.5, 0.36), at(r, 0.5, 0.6));
    p.drawPoint(at(r, 0.5, 0.76));
}

void magnifyingGlass(QPainter &p, const QRectF &r, const QColor &color)
{
    p.setPen(QPen(color, r.width() * 0.1, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(at(r, 0.1, 0.1), at(r, 0.68, 0.68)));
    p.drawLine(at(r, 0.62, 0.62), at(r, 0.9, 0.9));
}

void xmarkCircle(QPainter &p, const QRectF &r, const QColor &color)
{
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(r.adjusted(r.width() * 0.05, r.height() * 0.05, -r.width() * 0.05, -r.height() * 0.05));
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.setPen(QPen(Qt::black, r.width() * 0.1, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(at(r, 0.34, 0.34), at(r, 0.66, 0.66));
    p.drawLine(at(r, 0.66, 0.34), at(r, 0.34, 0.66));
}

void checkmarkCircle(QPainter &p, const QRectF &r, const QColor &color)
{
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(r.adjusted(r.width() * 0.05, r.height() * 0.05, -r.width() * 0.05, -r.height() * 0.05));
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.setPen(QPen(Qt::black, r.width() * 0.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath tick;
    tick.moveTo(at(r, 0.3, 0.52));
    tick.lineTo(at(r, 0.45, 0.67));
    tick.lineTo(at(r, 0.72, 0.36));
    p.drawPath(tick);
}

void shareArrow(QPainter &p, const QRectF &r, const QColor &color)
{
    p.setPen(QPen(color, r.width() * 0.08, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath box;
    box.moveTo(at(r, 0.36, 0.4));
    box.lineTo(at(r, 0.2, 0.4));
    box.lineTo(at(r, 0.2, 0.92));
    box.lineTo(at(r, 0.8, 0.92));
    box.lineTo(at(r, 0.8, 0.4));
    box.lineTo(at(r, 0.64, 0.4));
    p.drawPath(box);
    p.drawLine(at(r, 0.5, 0.08), at(r, 0.5, 0.62));
    QPainterPath head;
    head.moveTo(at(r, 0.34, 0.24));
    head.lineTo(at(r, 0.5, 0.08));
    head.lineTo(at(r, 0.66, 0.24));
    p.drawPath(head);
}

void dot(QPainter &p, const QRectF &r, const QColor &color)
{
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QRectF(at(r, 0.3, 0.3), at(r, 0.7, 0.7)));
}

const std::map<QString, Drawing> &drawings()
{
    static const std::map<QString, Drawing> table = {
        {u"exclamationmark.triangle.fill"_qs, warningTriangle},
        {u"magnifyingglass"_qs, magnifyingGlass},
        {u"xmark.circle.fill"_qs, xmarkCircle},
        {u"checkmark.circle.fill"_qs, checkmarkCircle},
        {u"square.and.arrow.up"_qs, shareArrow},
    };
    return table;
}

} // namespace

QIcon symbolIcon(const QString &name, const QColor &color)
{
    const auto &table = drawings();
    const auto found = table.find(name);
    return QIcon(new SymbolEngine(found != table.end() ? found->second : Drawing(dot), color));
}

void setSymbol(QLabel *label, const QString &name, const QColor &color, int pixels)
{
    label->setPixmap(symbolIcon(name, color).pixmap(QSize(pixels, pixels), label->devicePixelRatioF()));
    label->setProperty(symbolProperty, name);
}

void setSymbol(QAbstractButton *button, const QString &name, const QColor &color)
{
    button->setIcon(symbolIcon(name, color));
    button->setProperty(symbolProperty, name);
}

void setSymbol(QAction *action, const QString &name, const QColor &color)
{
    action->setIcon(symbolIcon(name, color));
    action->setProperty(symbolProperty, name);
}

QString symbolOf(const QObject *object)
{
    return object->property(symbolProperty).toString();
}

} // namespace Views
