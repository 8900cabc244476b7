/*
 * Paints a rounded background whose colour is looked up in the widget's palette at each paint, so
 * a changed palette shows with the next repaint.
 */
#include "views/roundedbox.h"

#include <QPainter>

namespace Views {

RoundedBox::RoundedBox(Shade fill, int radius, Outline outline, QWidget *parent)
    : QWidget(parent), m_fill(fill), m_radius(radius), m_outline(outline)
{
}

// Setting m_fillRole is what makes paintEvent() pass over m_fill, which keeps its default shade
// here.
RoundedBox::RoundedBox(QPalette::ColorRole fill, int radius, Outline outline, QWidget *parent)
    : QWidget(parent), m_fillRole(fill), m_radius(radius), m_outline(outline)
{
}

void RoundedBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(m_fillRole ? palette().color(*m_fillRole) : shadeColor(palette(), m_fill));
    if (m_outline == Outline::separator) {
        painter.setPen(QPen(palette().color(QPalette::Mid), 1));
        // The line is centred on the half pixel so it stays one pixel wide.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
        return;
    }
    // With no pen there is no line to keep inside, so the fill takes the full rectangle.
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(rect(), m_radius, m_radius);
}

} // namespace Views
