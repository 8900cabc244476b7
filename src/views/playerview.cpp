#include "views/playerview.h"

#include "media/videoplayercontroller.h"

#include <QOpenGLContext>
#include <QPainter>
#include <QPainterPath>

#include <mpv/client.h>
#include <mpv/render_gl.h>

namespace {

void *procAddress(void *, const char *name)
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void *>(context->getProcAddress(QByteArray(name))) : nullptr;
}

} // namespace

PlayerView::PlayerView(VideoPlayerController *controller, qreal cornerRadius, QWidget *parent)
    : QOpenGLWidget(parent), m_controller(controller), m_cornerRadius(cornerRadius)
{
    setMinimumSize(64, 36);
}

PlayerView::~PlayerView()
{
    disconnect(m_contextGone);
    releaseRenderContext();
}

void PlayerView::releaseRenderContext()
{
    // mpv frees its GL objects, so our context must be current while it does.
    makeCurrent();
    freeRenderContext();
    doneCurrent();
}

void PlayerView::setController(VideoPlayerController *controller)
{
    if (controller == m_controller)
        return;
    if (context()) {
        makeCurrent();
        freeRenderContext();
        m_controller = controller;
        createRenderContext();
        doneCurrent();
    } else {
        m_controller = controller;
    }
    update();
}

void PlayerView::initializeGL()
{
    // The render context belongs to this GL context and must go with it.
    m_contextGone = connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] { releaseRenderContext(); });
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
    if (mpv_render_context_create(&m_render, m_controller->handle(), params) < 0) {
        m_render = nullptr;
        return;
    }
    m_controller->attachRenderer();
    mpv_render_context_set_update_callback(
        m_render,
        [](void *self) {
            // Called on mpv's render thread: only ask the GUI thread to repaint.
            QMetaObject::invokeMethod(static_cast<PlayerView *>(self), qOverload<>(&QWidget::update),
                                      Qt::QueuedConnection);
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
    mpv_render_context_set_update_callback(m_render, nullptr, nullptr);
    mpv_render_context_free(m_render);
    m_render = nullptr;
}

void PlayerView::paintGL()
{
    const qreal ratio = devicePixelRatioF();
    const int pixelWidth = qRound(width() * ratio);
    const int pixelHeight = qRound(height() * ratio);
    if (m_render) {
        mpv_opengl_fbo fbo{static_cast<int>(defaultFramebufferObject()), pixelWidth, pixelHeight, 0};
        int flipY = 1;
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
            {MPV_RENDER_PARAM_FLIP_Y, &flipY},
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        mpv_render_context_render(m_render, params);
        ++m_framesDrawn;
    } else {
        QPainter(this).fillRect(rect(), Qt::black);
    }
    if (m_cornerRadius > 0) {
        // Cover what lies outside the rounded rectangle with the window's own background.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath outside;
        outside.addRect(rect());
        QPainterPath inside;
        inside.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
        painter.fillPath(outside.subtracted(inside), palette().window());
    }
}
