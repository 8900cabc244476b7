// The one use of QtPdf outside the preview sheet, kept out of the executable (platform/modules.h).

#include "export/pdfreportbuilder.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfDocument>

#include <cmath>

namespace PDFReportBuilder {

// Draws page 0 onto a white image at twice the asked width. Each early return leaves the caller
// without a thumbnail rather than with a blank one.
std::optional<Thumbnail> firstPageThumbnail(const QByteArray &pdf, qreal width)
{
    // Declared before the document, which reads from it, so that it is destroyed after it.
    QBuffer buffer;
    buffer.setData(pdf);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() < 1)
        return std::nullopt;
    const QSizeF bounds = document.pagePointSize(0);
    // The height below is divided by this width.
    if (bounds.width() <= 0)
        return std::nullopt;

    // For a width of 200 and a page of 595 by 842 points, the image is 400 by 566 pixels.
    const qreal w = width * 2;
    const QSize size(static_cast<int>(std::lround(w)),
                     static_cast<int>(std::lround(bounds.height() * w / bounds.width())));
    // Catches a width of zero or less, and a page so flat that its height rounds to 0.
    if (size.isEmpty())
        return std::nullopt;
    const QImage page = document.render(0, size);
    if (page.isNull())
        return std::nullopt;
    // The page is rendered without a background; paper is white.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawImage(0, 0, page);
    painter.end();
    return Thumbnail{std::move(image), document.pageCount()};
}

} // namespace PDFReportBuilder

extern "C" bool vellumarFirstPageThumbnail(const QByteArray &pdf, qreal width, PDFReportBuilder::Thumbnail &thumbnail)
{
    // On false the caller's thumbnail is left untouched.
    std::optional<PDFReportBuilder::Thumbnail> drawn = PDFReportBuilder::firstPageThumbnail(pdf, width);
    if (drawn)
        thumbnail = std::move(*drawn);
    return drawn.has_value();
}
