#pragma once

#include <QPointer>
#include <QWidget>

class QPropertyAnimation;

namespace Window {

/// The tinted rounded border shown while files are dragged over the window: laid over the
/// whole content 5 pixels inside its edges, never taking the mouse, fading in and out.
class DropHighlight final : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)

public:
    static constexpr int inset = 5;
    static constexpr int fadeMilliseconds = 120;

    explicit DropHighlight(QWidget *parent);

    /// Fades in or out; `isTargeted` is the end state at once.
    void setTargeted(bool targeted);
    [[nodiscard]] bool isTargeted() const { return m_targeted; }
    [[nodiscard]] qreal opacity() const { return m_opacity; }
    void setOpacity(qreal opacity);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fit();

    bool m_targeted = false;
    qreal m_opacity = 0;
    QPointer<QPropertyAnimation> m_fade;
};

} // namespace Window
