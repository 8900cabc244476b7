#pragma once

#include <QImage>
#include <QWidget>

/// The picture of the hovered comment's frame, floating over the video: rounded, with a thin
/// light border and a shadow; it fades in and out and never takes the pointer.
class HoverStill final : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)

public:
    explicit HoverStill(QWidget *parent = nullptr);

    /// Bytes that are not a picture leave the frame, border and shadow without a picture.
    void setStill(const QByteArray &bytes);
    [[nodiscard]] const QImage &image() const { return m_image; }
    [[nodiscard]] qreal opacity() const { return m_opacity; }
    void setOpacity(qreal opacity);
    /// Shows or hides it, fading when animations are on; `isVisible` is the end state at once.
    void setShown(bool shown);
    [[nodiscard]] bool isShown() const { return m_shown; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    QByteArray m_bytes;
    qreal m_opacity = 1.0;
    bool m_shown = false;
};
