#pragma once

#include "media/videoplayercontroller.h"
#include "views/glsurface.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

class PlayerControls;
struct mpv_render_context;

/// Shows a controller's player: mpv draws each frame into a GL surface filling the view
/// (views/glsurface.h) at the screen's real pixel size, inside rounded corners. Floating
/// controls over the lower part of the picture show while the pointer is over it or the video
/// is paused, and hide a few seconds after the pointer stops moving during playback. Without
/// the GL module the view says that it cannot show the video.
class PlayerView : public QWidget, private Views::GLPainter
{
    Q_OBJECT

public:
    explicit PlayerView(VideoPlayerController *controller = nullptr, qreal cornerRadius = 12,
                        QWidget *parent = nullptr);
    ~PlayerView() override;

    /// The player draws its pictures for a view; one that decodes without drawing (tests,
    /// previews) has nothing a view could show.
    [[nodiscard]] static bool canShow(const VideoPlayerController &controller);

    [[nodiscard]] VideoPlayerController *controller() const { return m_controller; }
    /// Switches to another controller's player; the same one again changes nothing.
    void setController(VideoPlayerController *controller);
    [[nodiscard]] qreal cornerRadius() const { return m_cornerRadius; }
    /// Frames drawn since the view was made (one per mpv update that reached the screen).
    [[nodiscard]] quint64 framesDrawn() const { return m_framesDrawn; }
    [[nodiscard]] PlayerControls *controls() const { return m_controls; }
    /// What the view shows, in device pixels; null without the GL module.
    [[nodiscard]] QImage grabFramebuffer();

protected:
    void initializeGL() override;
    void paintGL(unsigned framebuffer) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createRenderContext();
    void freeRenderContext();
    void releaseRenderContext();
    void placeControls();
    void pointerMoved();
    void updateControlsVisibility();
    void followController();
    void redraw();

    QPointer<VideoPlayerController> m_controller;
    qreal m_cornerRadius = 12;
    mpv_render_context *m_render = nullptr;
    QMetaObject::Connection m_closing;
    QMetaObject::Connection m_contextGone;
    quint64 m_framesDrawn = 0;
    /// Null when the GL module cannot be opened.
    Views::GLSurface *m_surface;
    PlayerControls *m_controls;
    QList<QMetaObject::Connection> m_following;
    /// Runs from the pointer's last move; when it ends during playback the controls hide.
    QTimer m_pointerRest;
};
