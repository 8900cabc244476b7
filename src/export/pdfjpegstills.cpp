#include "export/pdfjpegstills.h"

#include "export/pdfobjects.h"

namespace PDFReportBuilder {

std::optional<JpegHeader> jpegHeader(const QByteArray &jpeg)
{
    const auto byte = [&jpeg](qsizetype at) { return static_cast<uchar>(jpeg[at]); };
    const auto word = [&](qsizetype at) { return (byte(at) << 8) | byte(at + 1); };
    if (jpeg.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8)
        return std::nullopt;
    std::optional<JpegHeader> header;
    bool adobe = false;
    qsizetype at = 2;
    while (at + 4 <= jpeg.size()) {
        if (byte(at) != 0xFF)
            return std::nullopt;
        // Fill bytes may come before a marker, so FF FF C0 is read as C0.
        while (at < jpeg.size() && byte(at) == 0xFF)
            ++at;
        if (at + 3 > jpeg.size())
            return std::nullopt;
        const uchar marker = byte(at++);
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        const int length = word(at);
        if (length < 2 || at + length > jpeg.size())
            return std::nullopt;
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
            // Huffman coded, baseline, extended or progressive: what every PDF reader decodes.
            if (length < 8 || byte(at + 2) != 8)
                return std::nullopt;
            // With `at` on the segment's length, the precision is at +2, the height at +3, the
            // width at +5 and the component count at +7: height comes before width.
            header = JpegHeader{word(at + 5), word(at + 3), byte(at + 7), false};
        } else if ((marker & 0xF0) == 0xC0 && marker != 0xC4 && marker != 0xCC) {
            // C4 and CC hold tables, not frames, and are skipped like other segments; the other
            // frame types end the search.
            return std::nullopt;
        } else if (marker == 0xEE && length >= 7 && jpeg.mid(at + 2, 5) == "Adobe") {
            adobe = true;
        } else if (marker == 0xDA) {
            if (!header || header->width <= 0 || header->height <= 0 ||
                (header->components != 1 && header->components != 3 && header->components != 4))
                return std::nullopt;
            // Added only at the scan, since the Adobe segment may stand before or after the frame
            // header.
            header->adobe = adobe;
            return header;
        }
        at += length;
    }
    return std::nullopt;
}

QImage JpegStills::standIn(const QByteArray &jpeg)
{
    if (const auto known = m_indexOfJpeg.constFind(jpeg); known != m_indexOfJpeg.cend())
        return m_pictures[*known].standIn;
    const std::optional<JpegHeader> header = jpegHeader(jpeg);
    if (!header)
        return {};
    // A picture of its own for each still, so the writer gives each its own object.
    QImage image(1, 1, QImage::Format_RGB32);
    image.fill(Qt::gray);
    m_indexOfJpeg.insert(jpeg, m_pictures.size());
    m_pictures.append(Picture{jpeg, *header, image});
    return image;
}

bool JpegStills::writeInto(PdfObjects &document) const
{
    QList<qsizetype> images;
    for (const qsizetype object : document.numbers()) {
        const std::optional<QByteArray> dictionary = document.dictionary(object);
        if (dictionary && entryOf(*dictionary, "Subtype") == "/Image" && entryOf(*dictionary, "Width") == "1" &&
            entryOf(*dictionary, "Height") == "1")
            images.append(object);
    }
    if (images.size() != m_pictures.size())
        return false;
    for (qsizetype i = 0; i < images.size(); ++i) {
        const Picture &picture = m_pictures[i];
        const JpegHeader &header = picture.header;
        QByteArray entries = "/Type /XObject /Subtype /Image /Width " + QByteArray::number(header.width) +
                             " /Height " + QByteArray::number(header.height) + " /BitsPerComponent 8 /ColorSpace ";
        // Each "1 0" pair turns one component round, so a stored 255 is read as no ink.
        if (header.components == 1)
            entries += "/DeviceGray";
        else if (header.components == 3)
            entries += "/DeviceRGB";
        else
            entries += header.adobe ? "/DeviceCMYK /Decode [1 0 1 0 1 0 1 0]" : "/DeviceCMYK";
        entries += " /Filter /DCTDecode";
        document.replaceStream(images[i], entries, picture.jpeg);
    }
    return true;
}

} // namespace PDFReportBuilder
