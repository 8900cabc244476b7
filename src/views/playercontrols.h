#pragma once

#include <QPointer>
#include <QWidget>

class QAccessibleInterface;
class QLabel;
class QToolButton;
class VideoPlayerController;

/// A horizontal track with a knob for a whole number from 0 to a maximum. The track's width is
/// split into maximum + 1 equal cells; pressing or dragging over a cell asks for its number.
class TrackSlider : public QWidget
{
    Q_OBJECT

public:
    explicit TrackSlider(QWidget *parent = nullptr);

    [[nodiscard]] qint64 maximum() const { return m_maximum; }
    void setMaximum(qint64 maximum);
    [[nodiscard]] qint64 value() const { return m_value; }
    /// Moves the knob without asking for anything; ignored while the knob is dragged.
    void setValue(qint64 value);
    /// The number of the cell under a horizontal position in the widget.
    [[nodiscard]] qint64 valueAt(int x) const;

    [[nodiscard]] QSize sizeHint() const override;

signals:
    /// The pointer pressed or dragged over the cell of `value`.
    void valueRequested(qint64 value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void request(int x);

    qint64 m_maximum = 0;
    qint64 m_value = 0;
    bool m_dragging = false;
};

/// A track slider to assistive technology: a slider whose value can be read and asked for.
[[nodiscard]] QAccessibleInterface *trackSliderAccessible(const QString &className, QObject *object);

/// The bar that floats over the lower part of a player view: play and pause, a scrubber over
/// the whole video with the elapsed and remaining time, and the volume with mute.
class PlayerControls : public QWidget
{
    Q_OBJECT

public:
    explicit PlayerControls(QWidget *parent = nullptr);

    /// Follows and drives another controller's player, or none.
    void setController(VideoPlayerController *controller);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showFrame(qint64 frame);
    void showPlaying(bool playing);
    void showSound();

    QPointer<VideoPlayerController> m_controller;
    QList<QMetaObject::Connection> m_connections;
    QToolButton *m_playPause;
    TrackSlider *m_scrubber;
    QLabel *m_elapsed;
    QLabel *m_remaining;
    QToolButton *m_mute;
    TrackSlider *m_volume;
};
