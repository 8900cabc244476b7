/*
 * Forwards the GL callbacks of a QOpenGLWidget to a GLPainter, behind an interface free of
 * QOpenGLWidget.
 */
#include "views/glsurface.h"

#include <QOpenGLWidget>

namespace {

class Surface final : public QOpenGLWidget, public Views::GLSurface
{
public:
    Surface(Views::GLPainter &painter, QWidget *parent) : QOpenGLWidget(parent), m_painter(painter) {}

    QWidget *widget() override { return this; }
    QOpenGLContext *context() const override { return QOpenGLWidget::context(); }
    void makeCurrent() override { QOpenGLWidget::makeCurrent(); }
    void doneCurrent() override { QOpenGLWidget::doneCurrent(); }
    QImage grabFramebuffer() override { return QOpenGLWidget::grabFramebuffer(); }

protected:
    void initializeGL() override { m_painter.initializeGL(); }
    // The widget renders into a framebuffer object of its own, not framebuffer 0, so a painter
    // that binds others needs this number to come back.
    void paintGL() override { m_painter.paintGL(defaultFramebufferObject()); }

private:
    // Not owned; it has to outlive the surface.
    Views::GLPainter &m_painter;
};

} // namespace

extern "C" Views::GLSurface *vellumarMakeGLSurface(Views::GLPainter &painter, QWidget *parent)
{
    return new Surface(painter, parent);
}
