/*
 * Draws a rounded accent-coloured outline over its parent and fades it through an animated opacity
 * property. setTargeted starts a fade, whose steps pass through setOpacity and so repaint the
 * outline, while an event filter on the parent keeps the overlay fitted to its size.
 */
#include "window/drophighlight.h"

#include "views/viewstyle.h"

#include <QEvent>
#include <QPainter>
#include <QPropertyAnimation>

namespace Window {

DropHighlight::DropHighlight(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dropHighlight"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    // A parent is required: its events are filtered here and fit() reads its rectangle.
    parent->installEventFilter(this);
    fit();
    hide();
}

void DropHighlight::setTargeted(bool targeted)
{
    if (m_targeted == targeted)
        return;
    m_targeted = targeted;
    if (m_fade)
        m_fade->stop();
    fit();
    raise();
    show();
    auto *fade = new QPropertyAnimation(this, "opacity", this);
    fade->setDuration(fadeMilliseconds);
    fade->setEasingCurve(QEasingCurve::OutCubic);
    // Starting from the present opacity lets a fade reversed at 0.4 carry on from 0.4 without a
    // jump.
    fade->setStartValue(m_opacity);
    fade->setEndValue(targeted ? 1.0 : 0.0);
    // The target is read when the fade ends, so the widget is hidden only after a fade to 0.
    connect(fade, &QPropertyAnimation::finished, this, [this] {
        if (!m_targeted)
            hide();
    });
    m_fade = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void DropHighlight::setOpacity(qreal opacity)
{
    m_opacity = opacity;
    update();
}

void DropHighlight::fit()
{
    setGeometry(parentWidget()->rect().adjusted(inset, inset, -inset, -inset));
}

bool DropHighlight::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        fit();
    return QWidget::eventFilter(watched, event);
}

void DropHighlight::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    // Stroked inside the outline: the 2-pixel line stays within the inset rectangle.
    painter.setPen(QPen(Views::accentColor(palette()), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
}

} // namespace Window
