/*
 * Draws lines of text through a QPainter while noting which glyph stood for which characters, then
 * rewrites the finished PDF's text maps and page contents from those notes. draw() numbers new
 * glyphs per font, tries the plain one-character-per-glyph reading of a line and falls back to
 * clusters when that fails. Both readings add to the text kept per font and to the run list of the
 * current page. writeTextMaps() comes last, once the document is complete: it pairs fonts by
 * PostScript name and pages and runs by position, so pages must be begun and lines drawn in
 * document order.
 */
#include "export/pdfglyphtext.h"

#include "export/pdfobjects.h"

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
    // The table starts with a six-byte header, the record count at byte 2 and the start of the
    // string storage at byte 4. Twelve-byte records follow, each with platform at 0, name ID at 6,
    // length at 8 and offset at 10; name ID 6 is the PostScript name.
    const QByteArray table = font.fontTable("name");
    const auto word = [&table](qsizetype at) -> std::optional<quint16> {
        // A read past the end gives no value instead of touching foreign memory, so a short or
        // missing table ends in an empty name, which writeMaps skips.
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
        // The offset counts from the string storage, not from the table. A record whose string
        // would run past the end is passed over and the search goes on.
        if (start + *length > table.size())
            continue;
        const QByteArray bytes = table.mid(start, *length);
        // Platforms 3 and 0 store big-endian UTF-16, and the first such name wins at once. A
        // platform 1 name has single bytes and is kept as a fallback until all records are seen.
        if (*platform == 3 || *platform == 0) {
            QString name;
            for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
                name += QChar(qFromBigEndian<quint16>(bytes.constData() + i));
            // The result is compared byte for byte with the document's BaseFont in writeMaps, so
            // spaces must take the form they have there.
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

// Works on UTF-16 units, so a character beyond U+FFFF becomes its surrogate pair: U+1F600 gives
// D83DDE00.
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
    // Matches three tokens in a row: first number, last number, then a start code or a bracketed
    // list. The code space line has two tokens followed by a keyword, so it is not taken for a
    // mapping.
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
            // Codes rise along with the numbers: <0001> <0003> <0041> maps 1, 2 and 3 to U+0041,
            // U+0042 and U+0043. The sum may pass 0xFFFF, which writeMaps checks before it narrows
            // the value.
            for (uint n = first; n <= last; ++n)
                map.insert(n, code + (n - first));
            continue;
        }
        uint n = first;
        for (const QRegularExpressionMatch &code : item.globalMatch(match.captured(4)))
            map.insert(n++, code.captured(1).toUInt(nullptr, 16));
        // A list must hold exactly one code per number. <0004> <0006> with two codes leaves n at 6
        // instead of 7, and the whole map is given up rather than used in part.
        if (n != last + 1)
            return std::nullopt;
    }
    return map;
}

// Writes single-glyph entries instead of ranges, because the text of an entry may be several units
// long, as for a ligature.
QByteArray toUnicodeMap(const QList<std::pair<qsizetype, QString>> &entries)
{
    QByteArray cmap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    // A block holds at most 100 entries.
    for (qsizetype at = 0; at < entries.size(); at += 100) {
        // The last block takes what remains: 250 entries give blocks of 100, 100 and 50.
        const qsizetype count = std::min<qsizetype>(100, entries.size() - at);
        cmap += QByteArray::number(count) + " beginbfchar\n";
        for (qsizetype i = at; i < at + count; ++i)
            cmap += '<' + fourHex(uint(entries[i].first)).toLatin1() + "> <" + hexText(entries[i].second) + ">\n";
        cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return cmap;
}

// The length in UTF-16 units of the character at `at`.
int characterLength(const QString &text, int at, int end)
{
    // `end` bounds the look ahead, so a high surrogate cut off from its partner by the end of the
    // stretch counts as one unit.
    return text[at].isHighSurrogate() && at + 1 < end && text[at + 1].isLowSurrogate() ? 2 : 1;
}

char32_t characterAt(const QString &text, int at, int length)
{
    return length == 2 ? QChar::surrogateToUcs4(text[at], text[at + 1]) : text[at].unicode();
}

// One glyph of the runs drawn: the run and the glyph's place in it.
struct Occurrence {
    qsizetype run = 0;
    qsizetype glyph = 0;

    // Orders by run first and glyph second, which is drawing order; noteClusters relies on it to
    // find neighbouring glyphs.
    auto operator<=>(const Occurrence &) const = default;
};

// The glyphs and places of the runs drawn, read once.
struct DrawnGlyphs {
    QList<QList<quint32>> glyphs;
    QList<QList<QPointF>> positions;

    explicit DrawnGlyphs(const QList<QGlyphRun> &runs)
    {
        for (const QGlyphRun &run : runs) {
            glyphs.append(run.glyphIndexes());
            positions.append(run.positions());
        }
    }

    // The glyphs that draw characters [at, at + count): the same glyph at the same place.
    QList<Occurrence> of(const QTextLine &line, int at, int count) const
    {
        QList<Occurrence> found;
        for (const QGlyphRun &part : line.glyphRuns(at, count)) {
            const QList<quint32> partGlyphs = part.glyphIndexes();
            const QList<QPointF> partPositions = part.positions();
            for (qsizetype i = 0; i < partGlyphs.size(); ++i) {
                // Asking the line for a few characters gives new runs whose indexes say nothing
                // about the drawn ones, so glyphs are recognised by number and place. One that was
                // not drawn is left out.
                const auto occurrence = find(partGlyphs[i], partPositions.value(i));
                if (occurrence && !found.contains(*occurrence))
                    found.append(*occurrence);
            }
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    std::optional<Occurrence> find(quint32 glyph, QPointF position) const
    {
        for (qsizetype r = 0; r < glyphs.size(); ++r) {
            for (qsizetype k = 0; k < glyphs[r].size(); ++k) {
                const QPointF d = positions[r][k] - position;
                // The same glyph often occurs several times in a line, so its place decides which
                // one is meant. Less than half a unit of difference on both axes allows for
                // rounding.
                if (glyphs[r][k] == glyph && std::abs(d.x()) < 0.5 && std::abs(d.y()) < 0.5)
                    return Occurrence{r, k};
            }
        }
        return std::nullopt;
    }
};

// The characters in the opposite order, each kept whole.
QString reversed(const QString &text)
{
    // Going through UCS-4 keeps surrogate pairs together; reversing UTF-16 units would swap their
    // halves.
    QList<uint> characters = text.toUcs4();
    std::reverse(characters.begin(), characters.end());
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(characters.constData()), characters.size());
}

// PDF text for a marked span: UTF-16 with its byte order mark, in hexadecimal.
QByteArray actualText(const QString &text)
{
    // The first closing bracket ends the hexadecimal string and the next two end the dictionary.
    // Empty text leaves the byte order mark alone, so the span reads as nothing.
    return "/Span <</ActualText <FEFF" + hexText(text) + ">>> BDC\n";
}

} // namespace

// Call it once for each page, also for one without text: markPages pairs these lists with the
// document's pages by position, and a missed call would shift all later notes.
void GlyphText::beginPage()
{
    m_pages.append(QList<Run>());
}

// Compares fonts first, which spares reading the name table, then names. Fonts with one PostScript
// name share a Face, and so one numbering, because writeMaps can tell fonts apart by name alone.
qsizetype GlyphText::faceIndexOf(const QRawFont &font)
{
    for (qsizetype i = 0; i < m_faces.size(); ++i) {
        if (m_faces[i].font == font)
            return i;
    }
    const QByteArray name = postscriptName(font);
    for (qsizetype i = 0; i < m_faces.size(); ++i) {
        if (m_faces[i].postscriptName == name)
            return i;
    }
    m_faces.append(Face{font, name, {}, {}, {}, {}});
    return m_faces.size() - 1;
}

// The reference points into m_faces and may dangle once a font not seen before is added, so fetch
// it anew for each run instead of keeping it.
GlyphText::Face &GlyphText::faceOf(const QRawFont &font)
{
    return m_faces[faceIndexOf(font)];
}

// Remembers the font's answer per character, including 0 for a character the font has no glyph
// for.
quint32 GlyphText::glyphOf(Face &face, char32_t character)
{
    const auto known = face.glyphOfCharacter.constFind(character);
    if (known != face.glyphOfCharacter.cend())
        return *known;
    const quint32 glyph = face.font.glyphIndexesForString(QString::fromUcs4(&character, 1)).value(0);
    face.glyphOfCharacter.insert(character, glyph);
    return glyph;
}

void GlyphText::draw(QPainter &painter, const QTextLayout &layout, const QTextLine &line, int from, int length,
                     QPointF origin)
{
    if (m_pages.isEmpty())
        beginPage();
    const QString text = layout.text();
    const int end = std::min<int>(from + length, static_cast<int>(text.size()));
    // An empty line, or one of controls and separators alone, has no glyphs: nothing to note.
    if (end <= from)
        return;
    const QList<QGlyphRun> runs = line.glyphRuns(from, end - from);
    if (runs.isEmpty())
        return;
    for (const QGlyphRun &run : runs) {
        // Drawing and numbering go through the runs in the same order. Numbering in another order
        // would make the check in writeMaps fail or give glyphs the wrong text.
        painter.drawGlyphRun(origin, run);
        const QList<quint32> glyphs = run.glyphIndexes();
        Face &face = faceOf(run.rawFont());
        for (const quint32 glyph : glyphs) {
            if (glyph != 0 && !face.numbers.contains(glyph)) {
                // The size after appending is the number, so counting starts at 1: glyphs 57, 12,
                // 57 get 1, 2 and again 1. Glyph 0 takes no number.
                face.glyphs.append(glyph);
                face.numbers.insert(glyph, face.glyphs.size());
            }
        }
    }
    // When the simple reading fails it has added neither text nor runs, so noteClusters can note
    // the same line from the start without doubling it.
    if (!noteOneToOne(text, from, end, runs))
        noteClusters(line, text, from, end, runs);
}

// Walks characters and glyphs side by side and gives up at the first mismatch. Results are held in
// `found` until the whole line has passed.
bool GlyphText::noteOneToOne(const QString &text, int from, int end, const QList<QGlyphRun> &runs)
{
    // Most lines draw each character with the glyph its font maps it to, left to right.
    QList<std::tuple<qsizetype, quint32, QString>> found;
    QList<quint32> glyphs;
    qsizetype face = -1;
    qsizetype run = -1;
    qsizetype k = 0;
    for (int at = from; at < end;) {
        const int length = characterLength(text, at, end);
        // Moves to the next run once the current glyphs are used up, passing over runs without
        // glyphs. Starting at -1 lets the same loop load the first run.
        while (run < runs.size() && k >= glyphs.size()) {
            if (++run < runs.size()) {
                if (runs[run].isRightToLeft())
                    return false;
                glyphs = runs[run].glyphIndexes();
                face = faceIndexOf(runs[run].rawFont());
            }
            k = 0;
        }
        if (run >= runs.size()) {
            // Spaces at the end of a line may draw nothing.
            if (!text[at].isSpace())
                return false;
            at += length;
            continue;
        }
        const quint32 glyph = glyphs[k++];
        const QString character = text.mid(at, length);
        // Fails on the missing glyph, on a glyph the shaper chose instead of the font's plain one,
        // and on a glyph already recorded with other text. One map entry cannot hold two readings.
        if (glyph == 0 || glyph != glyphOf(m_faces[face], characterAt(text, at, length)) ||
            m_faces[face].text.value(glyph, character) != character)
            return false;
        found.append({face, glyph, character});
        at += length;
    }
    // Glyphs left over that no character took.
    for (run = std::max<qsizetype>(run, 0); run < runs.size(); ++run, k = 0) {
        if (k < runs[run].glyphIndexes().size())
            return false;
    }
    for (const auto &[index, glyph, character] : found)
        m_faces[index].text.insert(glyph, character);
    // Runs are noted even without spans, since markPages counts them against the page's text
    // objects.
    for (const QGlyphRun &drawn : runs)
        m_pages.last().append(Run{drawn.glyphIndexes().size(), {}});
    return true;
}

void GlyphText::noteClusters(const QTextLine &line, const QString &text, int from, int end,
                             const QList<QGlyphRun> &runs)
{
    // Earlier lines have already put runs on this page, so run r of this line is entry firstRun +
    // r of the page.
    const qsizetype firstRun = m_pages.last().size();
    for (const QGlyphRun &drawn : runs)
        m_pages.last().append(Run{drawn.glyphIndexes().size(), {}});
    const DrawnGlyphs drawn(runs);

    // A cluster is the run of characters that share glyphs: a ligature and the letters it joins,
    // a consonant with its signs, an emoji with its modifier.
    for (int at = from; at < end;) {
        int next = at + characterLength(text, at, end);
        QList<Occurrence> glyphs = drawn.of(line, at, next - at);
        while (next < end && !glyphs.isEmpty()) {
            const int after = next + characterLength(text, next, end);
            const QList<Occurrence> more = drawn.of(line, next, after - next);
            // The cluster grows while the next character shares a glyph with it. If "f" and "i"
            // both report one ligature glyph, they become the cluster "fi"; a letter with a glyph
            // of its own ends it.
            if (std::none_of(more.begin(), more.end(), [&](const Occurrence &o) { return glyphs.contains(o); }))
                break;
            for (const Occurrence &o : more) {
                if (!glyphs.contains(o))
                    glyphs.append(o);
            }
            // Glyphs brought in by a later character may be drawn before those already found, so
            // drawing order is restored before the next comparison.
            std::sort(glyphs.begin(), glyphs.end());
            next = after;
        }
        QString cluster = text.mid(at, next - at);
        at = next;
        // A character that draws nothing, such as a control, has no glyph to carry its text.
        if (glyphs.isEmpty())
            continue;
        // Readers take the text of a glyph in the order it is drawn and turn right-to-left
        // stretches around as a whole, so right-to-left text is given in drawing order.
        if (runs[glyphs.first().run].isRightToLeft())
            cluster = reversed(cluster);

        // One glyph stands for the whole cluster; several stand for one character each when
        // they draw them in order, their fonts mapping each character to its glyph.
        QList<std::pair<Occurrence, QString>> named;
        if (glyphs.size() == 1) {
            named.append({glyphs.first(), cluster});
        } else {
            QList<std::pair<int, int>> characters;
            const int clusterEnd = static_cast<int>(cluster.size());
            for (int c = 0; c < clusterEnd; c += characterLength(cluster, c, clusterEnd))
                characters.append({c, characterLength(cluster, c, clusterEnd)});
            // With unequal counts there is no telling which glyph stands for which character;
            // `named` stays empty and the cluster is marked in the page.
            if (characters.size() == glyphs.size()) {
                for (qsizetype i = 0; i < glyphs.size(); ++i) {
                    const Occurrence &o = glyphs[i];
                    const QGlyphRun &run = runs[o.run];
                    const auto [c, length] = characters[i];
                    Face &face = faceOf(run.rawFont());
                    if (drawn.glyphs[o.run][o.glyph] != glyphOf(face, characterAt(cluster, c, length))) {
                        // One mismatch drops the pairs already made, so a cluster is named as a
                        // whole or not at all.
                        named.clear();
                        break;
                    }
                    named.append({o, cluster.mid(c, length)});
                }
            }
        }
        const bool mapped = !named.isEmpty() && std::all_of(named.begin(), named.end(), [&](const auto &n) {
            Face &face = faceOf(runs[n.first.run].rawFont());
            const quint32 glyph = drawn.glyphs[n.first.run][n.first.glyph];
            // A glyph without recorded text counts as agreeing. If it already stands for "A" and
            // now draws another character, the cluster is marked in the page and the recorded text
            // stays.
            return glyph != 0 && face.text.value(glyph, n.second) == n.second;
        });
        if (mapped) {
            for (const auto &[o, characters] : named)
                faceOf(runs[o.run].rawFont()).text.insert(drawn.glyphs[o.run][o.glyph], characters);
            continue;
        }

        // Otherwise the glyphs are marked with the cluster's text: the first stretch of them
        // carries it, any other stretch stands for nothing.
        bool first = true;
        for (qsizetype i = 0; i < glyphs.size();) {
            qsizetype j = i + 1;
            // A stretch ends at a gap or at the end of a run, because a mark encloses consecutive
            // glyphs of one text object. Glyphs 2, 3 and 5 of a run give a span of two with the
            // text and a span of one with none.
            while (j < glyphs.size() && glyphs[j].run == glyphs[i].run && glyphs[j].glyph == glyphs[j - 1].glyph + 1)
                ++j;
            m_pages.last()[firstRun + glyphs[i].run].spans.append(
                Span{glyphs[i].glyph, j - i, first ? cluster : QString()});
            first = false;
            i = j;
        }
    }
}

void GlyphText::writeTextMaps(PdfObjects &document) const
{
    writeMaps(document);
    markPages(document);
}

void GlyphText::writeMaps(PdfObjects &document) const
{
    for (const qsizetype object : document.numbers()) {
        const QByteArray dictionary = document.body(object);
        if (!dictionary.startsWith("<<") || entryOf(dictionary, "Subtype") != "/Type0")
            continue;
        // Drops the slash in front of the PDF name, which the font's own name does not have.
        const QByteArray name = entryOf(dictionary, "BaseFont").mid(1);
        const std::optional<qsizetype> mapObject = referenceNumber(entryOf(dictionary, "ToUnicode"));
        const auto face = std::find_if(m_faces.begin(), m_faces.end(),
                                       [&name](const Face &f) { return f.postscriptName == name; });
        if (name.isEmpty() || !mapObject || face == m_faces.end())
            continue;
        const std::optional<QByteArray> oldMap = document.streamData(*mapObject);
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
            // Number 2 mapped to U+0042 passes if the second glyph noted is the font's glyph for
            // "B". The range test comes first and guards the list access at the end.
            same = number <= face->glyphs.size() && entry.value() <= 0xFFFF &&
                   face->font.glyphIndexesForString(QString(QChar(char16_t(entry.value())))).value(0) ==
                       face->glyphs[number - 1];
        }
        if (!same)
            continue;

        QList<std::pair<qsizetype, QString>> entries;
        for (qsizetype number = 1; number <= face->glyphs.size(); ++number) {
            QString text = face->text.value(face->glyphs[number - 1]);
            // Text noted while drawing goes first, then the writer's own code point. A glyph with
            // neither gets no entry.
            if (text.isEmpty() && written->contains(number))
                text = QString(QChar(char16_t(written->value(number))));
            if (!text.isEmpty())
                entries.append({number, text});
        }
        document.replaceCompressed(*mapObject, toUnicodeMap(entries));
    }
}

void GlyphText::markPages(PdfObjects &document) const
{
    const QList<qsizetype> pages = document.pages();
    for (qsizetype n = 0; n < m_pages.size() && n < pages.size(); ++n) {
        const QList<Run> &runs = m_pages[n];
        // A page whose glyphs are all named by the maps keeps its content stream unchanged.
        if (std::all_of(runs.begin(), runs.end(), [](const Run &run) { return run.spans.isEmpty(); }))
            continue;
        const std::optional<qsizetype> contents = referenceNumber(entryOf(document.body(pages[n]), "Contents"));
        const std::optional<QByteArray> content = contents ? document.streamData(*contents) : std::nullopt;
        if (!content)
            continue;

        // The writer puts each run drawn in a text object of its own, one line per glyph.
        QList<QByteArray> lines = content->split('\n');
        QList<QList<qsizetype>> textObjects;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines[i] == "BT")
                textObjects.append(QList<qsizetype>());
            else if (!textObjects.isEmpty() && lines[i].endsWith("> Tj"))
                textObjects.last().append(i);
        }
        // Runs without glyphs leave no text object in the page, so they are taken out before the
        // two lists are matched by index.
        const QList<Run> drawn = [&runs] {
            QList<Run> withGlyphs;
            for (const Run &run : runs) {
                if (run.glyphCount > 0)
                    withGlyphs.append(run);
            }
            return withGlyphs;
        }();
        // The number of text objects and the glyph count of each must agree exactly. Otherwise
        // marks could land on the wrong glyphs, so the page stays as written.
        bool matches = textObjects.size() == drawn.size();
        for (qsizetype r = 0; matches && r < drawn.size(); ++r)
            matches = textObjects[r].size() == drawn[r].glyphCount;
        if (!matches)
            continue;

        QHash<qsizetype, QByteArray> before;
        QHash<qsizetype, QByteArray> after;
        for (qsizetype r = 0; r < drawn.size(); ++r) {
            for (const Span &span : drawn[r].spans) {
                // Span places index the glyph lines of the text object. A span with first 2 and
                // count 2 opens before the third glyph line and closes after the fourth.
                before[textObjects[r][span.first]] += actualText(span.text);
                after[textObjects[r][span.first + span.count - 1]] += "EMC\n";
            }
        }
        QByteArray marked;
        marked.reserve(content->size() + content->size() / 4);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            marked += before.value(i);
            marked += lines[i];
            // Line breaks go between lines and not after the last, which gives back the split
            // content byte for byte apart from the marks.
            if (i + 1 < lines.size())
                marked += '\n';
            marked += after.value(i);
        }
        document.replaceCompressed(*contents, marked);
    }
}

} // namespace PDFReportBuilder
