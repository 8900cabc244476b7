/*
 * Looks up the module's entry on the first call and keeps the result, even null, for later ones.
 */
#include "views/glsurface.h"

#include "platform/modules.h"

namespace Views {

GLSurface *makeGLSurface(GLPainter &painter, QWidget *parent)
{
    static auto *const make =
        Platform::moduleFunction<decltype(vellumarMakeGLSurface)>(u"vellumar_glsurface"_qs, "vellumarMakeGLSurface");
    return make ? make(painter, parent) : nullptr;
}

} // namespace Views
