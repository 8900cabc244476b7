#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>

#include <optional>

// Stills go into the report as the JPEG bytes they came in. Qt's writer would decode each one
// and encode it again, larger and slower, so each is drawn as a one-pixel stand-in whose image
// object is then replaced by the JPEG itself: a PDF maps every image onto the box it is drawn
// in, whatever its size in pixels.
namespace PDFReportBuilder {

class PdfObjects;

/// What a PDF needs to know of a JPEG to show it as it is.
struct JpegHeader {
    int width = 0;
    int height = 0;
    int components = 0;
    /// An Adobe marker: four components then hold inverted CMYK.
    bool adobe = false;
};

/// The header of a baseline or progressive 8-bit JPEG of one, three or four components; none
/// for anything else.
[[nodiscard]] std::optional<JpegHeader> jpegHeader(const QByteArray &jpeg);

class JpegStills
{
public:
    /// The stand-in to draw for `jpeg`, the same one for the same bytes; a null image when the
    /// bytes are no JPEG a PDF can hold as it is.
    [[nodiscard]] QImage standIn(const QByteArray &jpeg);

    /// Replaces every stand-in's image object with its JPEG; false when the objects are not
    /// those of the stand-ins drawn.
    [[nodiscard]] bool writeInto(PdfObjects &document) const;

private:
    struct Picture {
        QByteArray jpeg;
        JpegHeader header;
        QImage standIn;
    };

    /// In the order they were first drawn, which is the order the writer adds their objects.
    QList<Picture> m_pictures;
    QHash<QByteArray, qsizetype> m_indexOfJpeg;
};

} // namespace PDFReportBuilder
