/*
 * Resolves the module's factory once, on the first call, and reuses the result, null included,
 * afterwards.
 */
#include "views/pdfpages.h"

#include "platform/modules.h"

namespace Views {

PdfPages *makePdfPages(QWidget *parent)
{
    static auto *const make =
        Platform::moduleFunction<decltype(vellumarMakePdfPages)>(u"vellumar_pdfpages"_qs, "vellumarMakePdfPages");
    return make ? make(parent) : nullptr;
}

} // namespace Views
