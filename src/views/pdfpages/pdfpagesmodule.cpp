#include "views/pdfpages.h"

#include <QPdfDocument>
#include <QPdfView>

namespace {

class Pages final : public QPdfView, public Views::PdfPages
{
public:
    explicit Pages(QWidget *parent) : QPdfView(parent), m_document(new QPdfDocument(this))
    {
        setDocument(m_document);
        setPageMode(QPdfView::PageMode::MultiPage);
        setZoomMode(QPdfView::ZoomMode::FitToWidth);
    }

    // The document, a child, is deleted after the view's own part of this object is gone; the
    // view lets go of it first, so its end reaches no view.
    ~Pages() override { setDocument(nullptr); }

    QWidget *widget() override { return this; }
    void load(const QString &path) override { m_document->load(path); }

private:
    QPdfDocument *m_document;
};

} // namespace

extern "C" Views::PdfPages *vellumarMakePdfPages(QWidget *parent)
{
    return new Pages(parent);
}
