/*
 * Paints one decoded picture inside a rounded frame and drives its visibility through an animated
 * opacity. setStill replaces the picture, setShown records the wanted state and starts a fade, and
 * the fade writes back through setOpacity, whose repaint lets paintEvent apply the new value.
 */
#include "views/hoverstill.h"

#include "views/markerstripgeometry.h"
#include "views/viewstyle.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

namespace {

constexpr double stillCornerRadius = 6.0;

} // namespace

HoverStill::HoverStill(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("hoverStill"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(0, 0, 0, 89));
    shadow->setBlurRadius(12.0);
    shadow->setOffset(0.0, 2.0);
    setGraphicsEffect(shadow);
    hide();
}

void HoverStill::setStill(const QByteArray &bytes)
{
    // Equal bytes skip the decoding, but only if they gave a picture; bytes that failed are
    // decoded again on each call.
    if (bytes == m_bytes && !m_image.isNull())
        return;
    m_bytes = bytes;
    m_image = QImage::fromData(bytes);
    update();
}

void HoverStill::setOpacity(qreal opacity)
{
    m_opacity = opacity;
    update();
}

void HoverStill::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    // The running fade is deleted mid-way without emitting finished, so a superseded fade-out
    // cannot hide the widget and two fades do not compete for the opacity.
    auto *running = findChild<QPropertyAnimation *>();
    delete running;
    if (!Views::animationsEnabled()) {
        m_opacity = 1.0;
        setVisible(shown);
        return;
    }
    auto *fade = new QPropertyAnimation(this, "opacity", this);
    fade->setDuration(MarkerStrip::hoverChangeMs);
    fade->setEasingCurve(QEasingCurve::OutCubic);
    // A reversal continues from the current opacity: shown again at 0.4 while still visible, it
    // runs from 0.4 to 1.0 without a jump.
    fade->setStartValue(shown && !isVisible() ? 0.0 : m_opacity);
    fade->setEndValue(shown ? 1.0 : 0.0);
    if (!shown)
        connect(fade, &QPropertyAnimation::finished, this, [this] {
            if (!m_shown)
                hide();
        });
    if (shown)
        show();
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void HoverStill::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(m_opacity);
    const QRectF frame = rect();
    QPainterPath outline;
    outline.addRoundedRect(frame, stillCornerRadius, stillCornerRadius);
    painter.setClipPath(outline);
    if (!m_image.isNull()) {
        // Fills the frame keeping its proportions; the clip takes what overflows.
        QRectF scaled(QPointF(), QSizeF(m_image.size()).scaled(frame.size(), Qt::KeepAspectRatioByExpanding));
        scaled.moveCenter(frame.center());
        painter.drawImage(scaled, m_image);
    }
    painter.setClipping(false);
    painter.setPen(QPen(QColor(255, 255, 255, 64), 1.0));
    painter.setBrush(Qt::NoBrush);
    // The half-pixel inset keeps the 1-pixel pen, which straddles its path, wholly inside the
    // widget.
    const QRectF inside = frame.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRoundedRect(inside, stillCornerRadius - 0.5, stillCornerRadius - 0.5);
}
