#pragma once

// A widget that OpenGL draws into. The widget itself (a QOpenGLWidget) lives in the module
// vellumar_glsurface, opened when the first one is made, so that a process start does not load
// Qt's OpenGL libraries.

#include <QImage>

class QOpenGLContext;
class QWidget;

namespace Views {

/// What a surface draws; called by the surface with its GL context current.
class GLPainter
{
public:
    /// The surface's context was made (again, after the window changed).
    virtual void initializeGL() = 0;
    /// Draws the surface into `framebuffer`, the GL framebuffer the surface shows.
    virtual void paintGL(unsigned framebuffer) = 0;

protected:
    ~GLPainter() = default;
};

class GLSurface
{
public:
    virtual ~GLSurface() = default;
    [[nodiscard]] virtual QWidget *widget() = 0;
    /// Null until the surface is first shown.
    [[nodiscard]] virtual QOpenGLContext *context() const = 0;
    virtual void makeCurrent() = 0;
    virtual void doneCurrent() = 0;
    /// What the surface shows, in device pixels.
    [[nodiscard]] virtual QImage grabFramebuffer() = 0;
};

/// A surface drawn by `painter`, a child of `parent` that its parent deletes; null, logged,
/// when the module cannot be opened.
[[nodiscard]] GLSurface *makeGLSurface(GLPainter &painter, QWidget *parent);

} // namespace Views

/// The module's entry: `makeGLSurface` once the module is open.
extern "C" Views::GLSurface *vellumarMakeGLSurface(Views::GLPainter &painter, QWidget *parent);
