/*
 * A one-line label that keeps the full text and a shortened copy for drawing. Changes of text,
 * width or font all lead to elide(), which renews the copy and schedules a repaint; the size hints
 * are measured from the font.
 */
#include "window/elidinglabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

namespace Window {

ElidingLabel::ElidingLabel(Qt::TextElideMode mode, QWidget *parent) : QWidget(parent), m_mode(mode)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidingLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    // The layout is told of the new hint, but the width may stay the same and bring no resize
    // event, so the text is also elided directly.
    updateGeometry();
    elide();
}

QSize ElidingLabel::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    // One pixel more than the advance: a text measured exactly would be elided by rounding.
    return {metrics.horizontalAdvance(m_text) + 1, metrics.height()};
}

QSize ElidingLabel::minimumSizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    return {metrics.horizontalAdvance(QStringLiteral("…")) * 3, metrics.height()};
}

void ElidingLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, m_shown);
}

void ElidingLabel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    elide();
}

void ElidingLabel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // A new font changes both the hints and how much text fits the present width.
        updateGeometry();
        elide();
    }
}

void ElidingLabel::elide()
{
    m_shown = fontMetrics().elidedText(m_text, m_mode, width());
    update();
}

} // namespace Window
