#pragma once

#include <QByteArray>
#include <QGlyphRun>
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
// radical read back as the radical, Arabic reads back as presentation forms, a ligature reads
// back as its first letter and glyphs of characters beyond U+FFFF (emoji) read back as nothing.
// The report therefore draws its text here, noting which glyphs each font gets in the order the
// writer numbers them and which characters each stands for, and afterwards gives every font of
// the document a map of its own. Where no map of glyphs can tell the text (a vowel sign drawn
// before its consonant, a glyph standing for different text in different places), the glyphs
// are marked in the page with the text they stand for.
namespace PDFReportBuilder {

class PdfObjects;

class GlyphText
{
public:
    /// Notes from here on belong to the next page.
    void beginPage();

    /// Draws the characters [from, from + length) of `line` of `layout`, with the layout's own
    /// origin at `origin` (in the painter's current units), and notes their glyphs.
    void draw(QPainter &painter, const QTextLayout &layout, const QTextLine &line, int from, int length,
              QPointF origin);

    /// Gives each font whose glyphs are exactly those drawn here a text map, and marks the
    /// glyphs no map can name in the pages' content.
    void writeTextMaps(PdfObjects &document) const;

private:
    struct Face {
        QRawFont font;
        QByteArray postscriptName;
        /// Glyphs in the order of first use; the writer numbers them from 1 (0 is the missing glyph).
        QList<quint32> glyphs;
        QHash<quint32, qsizetype> numbers;
        QHash<quint32, QString> text;
        QHash<char32_t, quint32> glyphOfCharacter;
    };
    /// Glyphs [first, first + count) of one drawn run and the text they stand for together.
    struct Span {
        qsizetype first = 0;
        qsizetype count = 0;
        QString text;
    };
    /// One drawn glyph run, which the writer puts in one text object of the page.
    struct Run {
        qsizetype glyphCount = 0;
        QList<Span> spans;
    };

    qsizetype faceIndexOf(const QRawFont &font);
    Face &faceOf(const QRawFont &font);
    quint32 glyphOf(Face &face, char32_t character);
    bool noteOneToOne(const QString &text, int from, int end, const QList<QGlyphRun> &runs);
    void noteClusters(const QTextLine &line, const QString &text, int from, int end, const QList<QGlyphRun> &runs);
    void writeMaps(PdfObjects &document) const;
    void markPages(PdfObjects &document) const;

    QList<Face> m_faces;
    /// The runs of each page, in drawing order.
    QList<QList<Run>> m_pages;
};

} // namespace PDFReportBuilder
