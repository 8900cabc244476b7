#include "views/playerview.h"

#include "media/videoplayercontroller.h"
#include "views/playercontrols.h"

#include <QMouseEvent>
#include <QOpenGLContext>
#include <QPainter>
#include <QPainterPath>

#include "media/mpvlibrary.h"

namespace {

// How long the pointer rests before the controls hide during playback.
constexpr int controlsRestMs = 3000;
constexpr int controlsMargin = 12;
constexpr int controlsHeight = 32;
constexpr int controlsMaxWidth = 560;

void *procAddress(void *, const char *name)
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void *>(context->getProcAddress(QByteArray(name))) : nullptr;
}

} // namespace

PlayerView::PlayerView(VideoPlayerController *controller, qreal cornerRadius, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_cornerRadius(cornerRadius),
      m_surface(Views::makeGLSurface(*this, this)), m_controls(new PlayerControls(this))
{
    setMinimumSize(64, 36);
    setMouseTracking(true);
    // The pointer is over the view, not the surface, which only shows the picture.
    if (m_surface)
        m_surface->widget()->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_controls->raise();
    m_controls->installEventFilter(this);
    m_pointerRest.setSingleShot(true);
    m_pointerRest.setInterval(controlsRestMs);
    connect(&m_pointerRest, &QTimer::timeout, this, &PlayerView::updateControlsVisibility);
    followController();
}

bool PlayerView::canShow(const VideoPlayerController &controller)
{
    if (!controller.handle())
        return false;
    char *output = Mpv::api().mpv_get_property_string(controller.handle(), "options/vo");
    const bool drawn = output && qstrcmp(output, "libmpv") == 0;
    Mpv::api().mpv_free(output);
    return drawn;
}

PlayerView::~PlayerView()
{
    disconnect(m_contextGone);
    releaseRenderContext();
}

void PlayerView::releaseRenderContext()
{
    if (!m_surface)
        return;
    // mpv frees its GL objects, so our context must be current while it does.
    m_surface->makeCurrent();
    freeRenderContext();
    m_surface->doneCurrent();
}

QImage PlayerView::grabFramebuffer()
{
    return m_surface ? m_surface->grabFramebuffer() : QImage();
}

void PlayerView::redraw()
{
    if (m_surface)
        m_surface->widget()->update();
    else
        update();
}

void PlayerView::setController(VideoPlayerController *controller)
{
    if (controller == m_controller)
        return;
    if (m_surface && m_surface->context()) {
        m_surface->makeCurrent();
        freeRenderContext();
        m_controller = controller;
        createRenderContext();
        m_surface->doneCurrent();
    } else {
        m_controller = controller;
    }
    followController();
    redraw();
}

void PlayerView::followController()
{
    for (const auto &connection : std::as_const(m_following))
        disconnect(connection);
    m_following.clear();
    m_controls->setController(m_controller);
    if (m_controller) {
        m_following = {
            connect(m_controller, &VideoPlayerController::isPlayingChanged, this,
                    &PlayerView::updateControlsVisibility),
            connect(m_controller, &VideoPlayerController::heldPictureChanged, this, &PlayerView::redraw),
            // The controls go with the player.
            connect(m_controller, &QObject::destroyed, this, &PlayerView::followController),
        };
    }
    updateControlsVisibility();
}

void PlayerView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_surface)
        m_surface->widget()->setGeometry(rect());
    placeControls();
}

void PlayerView::placeControls()
{
    // Centred over the lower part of the picture, clear of the rounded corners.
    const int margin = std::max(controlsMargin, qRound(m_cornerRadius));
    const int width = std::min(controlsMaxWidth, this->width() - 2 * margin);
    const int height = std::min(controlsHeight, this->height() - 2 * controlsMargin);
    m_controls->setGeometry((this->width() - width) / 2, this->height() - controlsMargin - height, width, height);
}

void PlayerView::pointerMoved()
{
    m_pointerRest.start();
    updateControlsVisibility();
}

void PlayerView::mouseMoveEvent(QMouseEvent *event)
{
    pointerMoved();
    QWidget::mouseMoveEvent(event);
}

void PlayerView::enterEvent(QEnterEvent *event)
{
    pointerMoved();
    QWidget::enterEvent(event);
}

void PlayerView::leaveEvent(QEvent *event)
{
    m_pointerRest.stop();
    updateControlsVisibility();
    QWidget::leaveEvent(event);
}

bool PlayerView::eventFilter(QObject *watched, QEvent *event)
{
    // The pointer moving over the controls (or their buttons) is still over the picture.
    if (watched == m_controls && event->type() == QEvent::MouseMove)
        pointerMoved();
    return QWidget::eventFilter(watched, event);
}

void PlayerView::updateControlsVisibility()
{
    const bool playing = m_controller && m_controller->isPlaying();
    const bool pointerActive = underMouse() && (m_pointerRest.isActive() || m_controls->underMouse());
    m_controls->setVisible(m_controller && (!playing || pointerActive));
}

void PlayerView::initializeGL()
{
    // The render context belongs to this GL context and must go with it.
    m_contextGone =
        connect(m_surface->context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] { releaseRenderContext(); });
    createRenderContext();
}

void PlayerView::createRenderContext()
{
    if (m_render || !m_controller || !m_controller->handle())
        return;
    mpv_opengl_init_params glInit{&procAddress, nullptr};
    int advanced = 0;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_OPENGL)},
        {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glInit},
        {MPV_RENDER_PARAM_ADVANCED_CONTROL, &advanced},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (Mpv::api().mpv_render_context_create(&m_render, m_controller->handle(), params) < 0) {
        m_render = nullptr;
        return;
    }
    m_controller->attachRenderer();
    Mpv::api().mpv_render_context_set_update_callback(
        m_render,
        [](void *self) {
            // Called on mpv's render thread: only ask the GUI thread to repaint.
            QMetaObject::invokeMethod(static_cast<PlayerView *>(self), &PlayerView::redraw, Qt::QueuedConnection);
        },
        this);
    // The mpv core must outlive its render context: free ours before the controller closes it.
    m_closing = connect(m_controller, &VideoPlayerController::aboutToClose, this, [this] { releaseRenderContext(); });
}

void PlayerView::freeRenderContext()
{
    disconnect(m_closing);
    if (!m_render)
        return;
    if (m_controller)
        m_controller->detachRenderer();
    Mpv::api().mpv_render_context_set_update_callback(m_render, nullptr, nullptr);
    Mpv::api().mpv_render_context_free(m_render);
    m_render = nullptr;
}

void PlayerView::paintGL(unsigned framebuffer)
{
    QWidget *surface = m_surface->widget();
    const qreal ratio = devicePixelRatioF();
    const int pixelWidth = qRound(width() * ratio);
    const int pixelHeight = qRound(height() * ratio);
    if (m_render) {
        mpv_opengl_fbo fbo{static_cast<int>(framebuffer), pixelWidth, pixelHeight, 0};
        int flipY = 1;
        // Never wait here for the picture's time: the GUI thread answers input and assistive
        // technology meanwhile. The player hands each picture over when it is due.
        int waitForTime = 0;
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
            {MPV_RENDER_PARAM_FLIP_Y, &flipY},
            {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &waitForTime},
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        // Drawn even under a held picture: the player waits for each of its pictures to be drawn.
        Mpv::api().mpv_render_context_render(m_render, params);
        ++m_framesDrawn;
    } else {
        QPainter(surface).fillRect(rect(), Qt::black);
    }
    if (const QImage held = m_controller ? m_controller->heldPicture() : QImage(); !held.isNull()) {
        // In the player's place, fitted inside the view as the player fits its own.
        QPainter painter(surface);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.fillRect(rect(), Qt::black);
        const QSizeF fitted = QSizeF(held.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
        const QRectF place(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
        painter.drawImage(place, held);
    }
    if (m_cornerRadius > 0) {
        // Cover what lies outside the rounded rectangle with the window's own background.
        QPainter painter(surface);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath outside;
        outside.addRect(rect());
        QPainterPath inside;
        inside.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
        painter.fillPath(outside.subtracted(inside), palette().window());
    }
}

void PlayerView::paintEvent(QPaintEvent *)
{
    // The surface covers the view; only without it does the view draw itself.
    if (m_surface)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.setPen(Qt::white);
    painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap,
                     tr("The video can't be shown: Vellumar's OpenGL module could not be opened."));
}
