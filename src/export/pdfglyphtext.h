#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QString>

class QPainter;
class QTextLayout;
class QTextLine;

// Qt's PDF writer tells a reader which text a glyph stands for through the lowest code point
// below U+10000 that the glyph's font maps to it. So ideographs that share their glyph with a
// radical read back as the radical, Arabic reads back as presentation forms, and glyphs of
// characters beyond U+FFFF (emoji) read back as nothing. The report therefore draws its text
// here, noting which glyphs each font gets in the order the writer numbers them and which
// characters each stands for, and afterwards gives every font of the document a map of its own.
namespace PDFReportBuilder {

class GlyphText
{
public:
    /// Draws the characters [from, from + length) of `line` of `layout`, with the layout's own
    /// origin at `origin` (in the painter's current units), and notes their glyphs.
    void draw(QPainter &painter, const QTextLayout &layout, const QTextLine &line, int from, int length,
              QPointF origin);

    /// The document with a text map for each font whose glyphs are exactly those drawn here,
    /// appended as an update of the file; the document unchanged when no font needs one.
    [[nodiscard]] QByteArray withTextMaps(const QByteArray &pdf) const;

private:
    struct Face {
        QRawFont font;
        QByteArray postscriptName;
        /// Glyphs in the order of first use; the writer numbers them from 1 (0 is the missing glyph).
        QList<quint32> glyphs;
        QHash<quint32, qsizetype> numbers;
        QHash<quint32, QString> text;
    };

    Face &faceOf(const QRawFont &font);
    void noteText(const QTextLayout &layout, const QTextLine &line, int from, int length);

    QList<Face> m_faces;
};

} // namespace PDFReportBuilder
