#include "window/heightglide.h"

#include "views/viewstyle.h"

#include <QGraphicsOpacityEffect>
#include <QVariantAnimation>
#include <QWidget>

namespace Window {

HeightGlide::HeightGlide(QWidget &target, std::chrono::milliseconds duration, QEasingCurve curve, Motion motion)
    : QObject(&target), m_target(target), m_motion(motion), m_animation(new QVariantAnimation(this)),
      m_wasShown(!target.isHidden())
{
    m_animation->setDuration(int(duration.count()));
    m_animation->setEasingCurve(curve);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { step(value.toReal()); });
    connect(m_animation, &QVariantAnimation::finished, this, [this] { settle(); });
}

bool HeightGlide::isRunning() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

std::chrono::milliseconds HeightGlide::duration() const
{
    return std::chrono::milliseconds(m_animation->duration());
}

QEasingCurve HeightGlide::easingCurve() const
{
    return m_animation->easingCurve();
}

int HeightGlide::naturalHeight() const
{
    const int height = m_target.hasHeightForWidth() && m_target.width() > 0 ? m_target.heightForWidth(m_target.width())
                                                                            : m_target.sizeHint().height();
    return qMax(height, m_target.minimumHeight());
}

void HeightGlide::follow()
{
    // Read before anything moves: a glide that runs goes on from where it stands; otherwise the
    // widget's geometry still holds the height it had, since layouts settle on a later turn.
    const int from = isRunning() ? m_target.maximumHeight() : (m_wasShown ? m_target.height() : 0);
    m_animation->stop();
    const bool shows = !m_target.isHidden();
    const bool moves = m_motion == Motion::always || Views::animationsEnabled();
    const QWidget *parent = m_target.parentWidget();
    const bool onScreen = parent && parent->isVisible();
    m_folding = !shows;
    if (!moves || !onScreen || (!shows && from == 0)) {
        settle();
        return;
    }
    m_from = from;
    if (m_folding) {
        // Its owner hid it: it stays up, with what it showed, while it folds away.
        m_target.show();
        if (!m_fade || m_target.graphicsEffect() != m_fade) {
            m_fade = new QGraphicsOpacityEffect(&m_target);
            m_target.setGraphicsEffect(m_fade);
        }
    }
    step(0.0);
    m_animation->start();
}

void HeightGlide::step(qreal progress)
{
    // The end is read at each step: a content whose owner settles after this glide started
    // (a label that shows itself on the same change) is still reached.
    const int to = m_folding ? 0 : naturalHeight();
    m_target.setMaximumHeight(qMax(0, qRound(m_from + (to - m_from) * progress)));
    // A fold that was taken back fades in again from where it stood.
    if (m_fade && m_target.graphicsEffect() == m_fade)
        m_fade->setOpacity(m_folding ? 1.0 - progress : qMax(m_fade->opacity(), progress));
}

void HeightGlide::settle()
{
    if (m_folding)
        m_target.hide();
    m_folding = false;
    if (m_fade && m_target.graphicsEffect() == m_fade)
        m_target.setGraphicsEffect(nullptr);
    m_target.setMaximumHeight(QWIDGETSIZE_MAX);
    m_wasShown = !m_target.isHidden();
}

} // namespace Window
