#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QPointer>

#include <chrono>

class QGraphicsOpacityEffect;
class QVariantAnimation;
class QWidget;

namespace Window {

/// Eases one widget of the Document window's main column from the height it had to the height
/// its new content asks for, so that the column around it moves instead of jumping. A widget its
/// owner has just hidden stays up while it folds away and fades out, then hides. Its owner
/// changes the content and the visibility; `follow()` is called after each such change.
class HeightGlide final : public QObject
{
    Q_OBJECT

public:
    /// Whether the glide follows the house animation switch or always runs.
    enum class Motion { followsSetting, always };

    HeightGlide(QWidget &target, std::chrono::milliseconds duration, QEasingCurve curve, Motion motion);

    void follow();
    [[nodiscard]] bool isRunning() const;
    [[nodiscard]] std::chrono::milliseconds duration() const;
    [[nodiscard]] QEasingCurve easingCurve() const;

private:
    /// The height the content asks for at the widget's width.
    [[nodiscard]] int naturalHeight() const;
    void step(qreal progress);
    void settle();

    QWidget &m_target;
    Motion m_motion;
    QVariantAnimation *m_animation;
    QPointer<QGraphicsOpacityEffect> m_fade;
    int m_from = 0;
    bool m_wasShown = false;
    bool m_folding = false;
};

} // namespace Window
