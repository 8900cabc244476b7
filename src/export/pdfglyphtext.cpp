#include "export/pdfglyphtext.h"

#include <QGlyphRun>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>
#include <QtEndian>

#include <algorithm>
#include <optional>

namespace PDFReportBuilder {

namespace {

// The PostScript name of a font, as the PDF writer names the font in the document.
QByteArray postscriptName(const QRawFont &font)
{
    const QByteArray table = font.fontTable("name");
    const auto word = [&table](qsizetype at) -> std::optional<quint16> {
        if (at < 0 || at + 2 > table.size())
            return std::nullopt;
        return qFromBigEndian<quint16>(table.constData() + at);
    };
    const auto count = word(2);
    const auto storage = word(4);
    if (!count || !storage)
        return {};
    QByteArray fallback;
    for (qsizetype record = 6; record < 6 + qsizetype(*count) * 12; record += 12) {
        const auto platform = word(record);
        const auto nameID = word(record + 6);
        const auto length = word(record + 8);
        const auto offset = word(record + 10);
        if (!platform || !nameID || !length || !offset || *nameID != 6)
            continue;
        const qsizetype start = qsizetype(*storage) + *offset;
        if (start + *length > table.size())
            continue;
        const QByteArray bytes = table.mid(start, *length);
        if (*platform == 3 || *platform == 0) {
            QString name;
            for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
                name += QChar(qFromBigEndian<quint16>(bytes.constData() + i));
            return name.toLatin1().replace(' ', '_');
        }
        if (*platform == 1)
            fallback = bytes;
    }
    return fallback.replace(' ', '_');
}

QString fourHex(uint value)
{
    return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper();
}

QByteArray hexText(const QString &text)
{
    QByteArray hex;
    for (const QChar unit : text)
        hex += fourHex(unit.unicode()).toLatin1();
    return hex;
}

// What the writer's own map says: glyph number to code point, for the numbers it could map.
std::optional<QHash<qsizetype, uint>> writerMap(const QByteArray &cmap)
{
    static const QRegularExpression range(
        uR"(<([0-9A-Fa-f]{4})>\s*<([0-9A-Fa-f]{4})>\s*(?:<([0-9A-Fa-f]{4})>|\[([^\]]*)\]))"_qs);
    static const QRegularExpression item(uR"(<([0-9A-Fa-f]{4})>)"_qs);
    QHash<qsizetype, uint> map;
    for (const QRegularExpressionMatch &match : range.globalMatch(QString::fromLatin1(cmap))) {
        const uint first = match.captured(1).toUInt(nullptr, 16);
        const uint last = match.captured(2).toUInt(nullptr, 16);
        if (last < first)
            return std::nullopt;
        if (match.hasCaptured(3)) {
            const uint code = match.captured(3).toUInt(nullptr, 16);
            for (uint n = first; n <= last; ++n)
                map.insert(n, code + (n - first));
            continue;
        }
        uint n = first;
        for (const QRegularExpressionMatch &code : item.globalMatch(match.captured(4)))
            map.insert(n++, code.captured(1).toUInt(nullptr, 16));
        if (n != last + 1)
            return std::nullopt;
    }
    return map;
}

// The body of stream object `number`, when it is stored unfiltered.
std::optional<QByteArray> plainStream(const QByteArray &pdf, const QByteArray &number)
{
    const qsizetype object = pdf.indexOf(QByteArray("\n" + number + " 0 obj"));
    if (object < 0)
        return std::nullopt;
    const qsizetype start = pdf.indexOf("stream\n", object);
    const qsizetype end = pdf.indexOf("endstream", object);
    if (start < 0 || end < start || pdf.mid(object, start - object).contains("/Filter"))
        return std::nullopt;
    return pdf.mid(start + 7, end - start - 7);
}

QByteArray toUnicodeMap(const QList<std::pair<qsizetype, QString>> &entries)
{
    QByteArray cmap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    // A block holds at most 100 entries.
    for (qsizetype at = 0; at < entries.size(); at += 100) {
        const qsizetype count = std::min<qsizetype>(100, entries.size() - at);
        cmap += QByteArray::number(count) + " beginbfchar\n";
        for (qsizetype i = at; i < at + count; ++i)
            cmap += '<' + fourHex(uint(entries[i].first)).toLatin1() + "> <" + hexText(entries[i].second) + ">\n";
        cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return cmap;
}

} // namespace

GlyphText::Face &GlyphText::faceOf(const QRawFont &font)
{
    const QByteArray name = postscriptName(font);
    for (Face &face : m_faces) {
        if (face.postscriptName == name)
            return face;
    }
    m_faces.append(Face{font, name, {}, {}, {}});
    return m_faces.last();
}

void GlyphText::draw(QPainter &painter, const QTextLayout &layout, const QTextLine &line, int from, int length,
                     QPointF origin)
{
    for (const QGlyphRun &run : line.glyphRuns(from, length)) {
        painter.drawGlyphRun(origin, run);
        Face &face = faceOf(run.rawFont());
        for (const quint32 glyph : run.glyphIndexes()) {
            if (glyph != 0 && !face.numbers.contains(glyph)) {
                face.glyphs.append(glyph);
                face.numbers.insert(glyph, face.glyphs.size());
            }
        }
    }
    noteText(layout, line, from, length);
}

void GlyphText::noteText(const QTextLayout &layout, const QTextLine &line, int from, int length)
{
    const QString text = layout.text();
    const int end = std::min<int>(from + length, static_cast<int>(text.size()));
    const QList<QGlyphRun> runs = line.glyphRuns(from, end - from);

    // A glyph its font maps a character to stands for that character.
    bool unnamed = false;
    for (const QGlyphRun &run : runs) {
        Face &face = faceOf(run.rawFont());
        const QList<quint32> glyphs = run.glyphIndexes();
        for (int at = from; at < end;) {
            const int next = at + (text[at].isHighSurrogate() && at + 1 < end ? 2 : 1);
            const QString character = text.mid(at, next - at);
            const quint32 glyph = face.font.glyphIndexesForString(character).value(0);
            if (glyph != 0 && glyphs.contains(glyph) && !face.text.contains(glyph))
                face.text.insert(glyph, character);
            at = next;
        }
        for (const quint32 glyph : glyphs)
            unnamed = unnamed || (glyph != 0 && !face.text.contains(glyph));
    }
    if (!unnamed)
        return;

    // Shaped glyphs (joined Arabic forms, ligatures) stand for the smallest run of whole
    // characters that produces them.
    for (int at = from; at < end;) {
        int next = layout.nextCursorPosition(at);
        QList<QGlyphRun> cluster;
        for (;;) {
            next = std::clamp(next, at + 1, end);
            cluster = line.glyphRuns(at, next - at);
            const bool empty = std::all_of(cluster.begin(), cluster.end(),
                                           [](const QGlyphRun &run) { return run.glyphIndexes().isEmpty(); });
            if (!empty || next >= end)
                break;
            next = layout.nextCursorPosition(next);
        }
        for (const QGlyphRun &run : cluster) {
            Face &face = faceOf(run.rawFont());
            for (const quint32 glyph : run.glyphIndexes()) {
                if (glyph != 0 && !face.text.contains(glyph)) {
                    face.text.insert(glyph, text.mid(at, next - at));
                    break;
                }
            }
        }
        at = next;
    }
}

QByteArray GlyphText::withTextMaps(const QByteArray &pdf) const
{
    static const QRegularExpression fontObject(uR"(\n(\d+) 0 obj\s*<<([^>]*/Subtype\s*/Type0[^>]*)>>)"_qs);
    static const QRegularExpression baseFont(uR"(/BaseFont\s*/(\S+))"_qs);
    static const QRegularExpression toUnicode(uR"(/ToUnicode\s+(\d+)\s+0\s+R)"_qs);

    QList<std::pair<QByteArray, QByteArray>> replaced;
    for (const QRegularExpressionMatch &font : fontObject.globalMatch(QString::fromLatin1(pdf))) {
        const QString dictionary = font.captured(2);
        const QByteArray name = baseFont.match(dictionary).captured(1).toLatin1();
        const QByteArray mapObject = toUnicode.match(dictionary).captured(1).toLatin1();
        const auto face = std::find_if(m_faces.begin(), m_faces.end(),
                                       [&name](const Face &f) { return f.postscriptName == name; });
        if (name.isEmpty() || mapObject.isEmpty() || face == m_faces.end())
            continue;
        const std::optional<QByteArray> oldMap = plainStream(pdf, mapObject);
        const auto written = oldMap ? writerMap(*oldMap) : std::nullopt;
        if (!written)
            continue;

        // The writer's own entries must name the glyphs drawn here, number for number;
        // otherwise this is not the font the glyphs were noted for.
        bool same = true;
        for (auto entry = written->begin(); same && entry != written->end(); ++entry) {
            if (entry.key() == 0)
                continue;
            const qsizetype number = entry.key();
            same = number <= face->glyphs.size() && entry.value() <= 0xFFFF &&
                   face->font.glyphIndexesForString(QString(QChar(char16_t(entry.value())))).value(0) ==
                       face->glyphs[number - 1];
        }
        if (!same)
            continue;

        QList<std::pair<qsizetype, QString>> entries;
        for (qsizetype number = 1; number <= face->glyphs.size(); ++number) {
            QString text = face->text.value(face->glyphs[number - 1]);
            if (text.isEmpty() && written->contains(number))
                text = QString(QChar(char16_t(written->value(number))));
            if (!text.isEmpty())
                entries.append({number, text});
        }
        replaced.append({mapObject, toUnicodeMap(entries)});
    }
    if (replaced.isEmpty())
        return pdf;
    std::sort(replaced.begin(), replaced.end(),
              [](const auto &a, const auto &b) { return a.first.toLongLong() < b.first.toLongLong(); });

    // Appended as an update: the objects before keep their places in the file.
    static const QRegularExpression startXref(uR"(startxref\s+(\d+)\s*%%EOF\s*$)"_qs);
    const qsizetype trailerAt = pdf.lastIndexOf("trailer");
    const QString tail = QString::fromLatin1(pdf.mid(trailerAt));
    const QString previous = startXref.match(tail).captured(1);
    const QString size = QRegularExpression(uR"(/Size\s+(\d+))"_qs).match(tail).captured(1);
    const QString root = QRegularExpression(uR"(/Root\s+(\d+\s+\d+\s+R))"_qs).match(tail).captured(1);
    const QString info = QRegularExpression(uR"(/Info\s+(\d+\s+\d+\s+R))"_qs).match(tail).captured(1);
    if (trailerAt < 0 || previous.isEmpty() || size.isEmpty() || root.isEmpty())
        return pdf;

    QByteArray document = pdf;
    if (!document.endsWith('\n'))
        document += '\n';
    QByteArray xref = "xref\n";
    for (const auto &[number, cmap] : replaced) {
        xref += number + " 1\n" + QByteArray::number(document.size()).rightJustified(10, '0') + " 00000 n \n";
        document += number + " 0 obj\n<< /Length " + QByteArray::number(cmap.size()) + " >>\nstream\n" + cmap +
                    "endstream\nendobj\n";
    }
    const qsizetype xrefAt = document.size();
    document += xref + "trailer\n<< /Size " + size.toLatin1() + " /Root " + root.toLatin1();
    if (!info.isEmpty())
        document += " /Info " + info.toLatin1();
    document += " /Prev " + previous.toLatin1() + " >>\nstartxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n";
    return document;
}

} // namespace PDFReportBuilder
