/*
 * Maps text styles to fonts and colours, and sets the report's single lines and comment bodies
 * with QTextLayout, measuring in font units and handing out points. StyledText collects cleaned
 * runs that TextLine lays out and, if need be, shortens. BodyText breaks its text into a table of
 * lines that both frame and draw read, so a range from frame must be drawn with the same width, or
 * it would pick out different lines.
 */
#include "export/pdfreporttext.h"

#include "export/pdfglyphtext.h"

#include <QPainter>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace PDFReportBuilder {

const Palette &palette()
{
    const auto grey = [](float level) { return QColor::fromRgbF(level, level, level); };
    static const Palette colours{grey(0.10f), grey(0.42f), grey(0.55f), grey(0.85f), grey(0.92f), grey(0.96f)};
    return colours;
}

namespace {

struct FontSpec {
    bool monospaced;
    qreal points;
    bool strong;
};

FontSpec fontSpec(TextStyle style)
{
    switch (style) {
    case TextStyle::title:
        return {false, 19, true};
    case TextStyle::headerMeta:
        return {false, 9.5, false};
    case TextStyle::replyArrow:
        return {false, 11, true};
    case TextStyle::timecode:
        return {true, 10.5, true};
    case TextStyle::badge:
        return {false, 6.8, true};
    case TextStyle::entryMeta:
    case TextStyle::continued:
    case TextStyle::ellipsis:
        return {false, 9, false};
    case TextStyle::commentText:
        return {false, 10.5, false};
    case TextStyle::footer:
        return {false, 8, false};
    }
    return {false, 10.5, false};
}

// Measures follow the font's design, not pixel hinting, so a line is as wide on paper as it
// was when it was measured.
QTextOption lineOption(QTextOption::WrapMode wrap)
{
    QTextOption option;
    option.setWrapMode(wrap);
    option.setUseDesignMetrics(true);
    return option;
}

qreal toPoints(qreal units)
{
    return units / unitsPerPoint;
}

bool isParagraphBreak(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case u'\u0085':
    case u'\u2029':
        return true;
    default:
        return false;
    }
}

// U+2028 ends a line inside a paragraph: the layout breaks there, but no paragraph spacing
// follows.
bool isLineBreak(QChar c)
{
    return isParagraphBreak(c) || c == u'\u2028';
}

// Control characters have no glyph in any font: they would draw as boxes.
bool drawsAsSpace(QChar c)
{
    // Most line breaks are control characters too, so a caller that must keep them also tests
    // isLineBreak.
    return c != u'\t' && c.category() == QChar::Other_Control;
}

// One line: each line break (a CR LF pair counts once) and each control character but the
// tab becomes a space.
QString singleLine(const QString &text)
{
    QString line;
    line.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // The CR of a pair is dropped and its LF writes the space: "a\r\nb" becomes "a b".
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue;
        line += isLineBreak(c) || drawsAsSpace(c) ? QChar(u' ') : c;
    }
    return line;
}

// Every position stays where it was, so ranges into the text keep their meaning.
QString withDrawableControls(QString text)
{
    for (QChar &c : text) {
        if (drawsAsSpace(c) && !isLineBreak(c))
            c = u' ';
    }
    return text;
}

// Text is drawn in font units on a painter that otherwise works in points.
class UnitScale
{
public:
    // The scale lasts as long as the object, so coordinates given meanwhile must be in font units;
    // the restore also takes back pen changes made after the save.
    explicit UnitScale(QPainter &painter) : m_painter(painter)
    {
        m_painter.save();
        m_painter.scale(1 / unitsPerPoint, 1 / unitsPerPoint);
    }
    ~UnitScale() { m_painter.restore(); }
    UnitScale(const UnitScale &) = delete;
    UnitScale &operator=(const UnitScale &) = delete;

private:
    QPainter &m_painter;
};

} // namespace

QFont font(TextStyle style)
{
    const FontSpec face = fontSpec(style);
    QFont f;
    // Scripts DejaVu lacks come from the CJK, Devanagari, Thai and symbol fonts, named so that
    // no colour emoji font is picked: its glyphs are pictures, which the PDF writer cannot embed.
    f.setFamilies({face.monospaced ? u"DejaVu Sans Mono"_qs : u"DejaVu Sans"_qs, u"Noto Sans CJK JP"_qs,
                   u"Lohit Devanagari"_qs, u"Loma"_qs, u"Symbola"_qs});
    f.setStyleHint(face.monospaced ? QFont::Monospace : QFont::SansSerif);
    // Pixel sizes are whole numbers, and ten per point turns 6.8 points into 68; rounding keeps a
    // product just under a whole number from losing a pixel.
    f.setPixelSize(static_cast<int>(std::lround(face.points * unitsPerPoint)));
    // DejaVu has no semibold face; its bold stands in for it.
    f.setWeight(face.strong ? QFont::Bold : QFont::Normal);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

const QColor &colour(TextStyle style)
{
    switch (style) {
    case TextStyle::title:
    case TextStyle::timecode:
    case TextStyle::commentText:
        return palette().ink;
    case TextStyle::headerMeta:
    case TextStyle::replyArrow:
    case TextStyle::badge:
    case TextStyle::entryMeta:
        return palette().secondary;
    case TextStyle::continued:
    case TextStyle::footer:
    case TextStyle::ellipsis:
        return palette().muted;
    }
    return palette().ink;
}

StyledText &StyledText::append(const QString &written, TextStyle style)
{
    // Flattened before the format is recorded, since the range must count the characters really
    // added: runs of 5 and 3 characters get ranges starting at 0 and 5.
    const QString run = singleLine(written);
    QTextCharFormat format;
    format.setFont(font(style));
    format.setForeground(colour(style));
    formats.append({static_cast<int>(text.size()), static_cast<int>(run.size()), format});
    text += run;
    return *this;
}

TextLine::TextLine(const StyledText &text)
{
    layOut(text);
}

TextLine::TextLine(const StyledText &text, qreal maxWidth)
{
    layOut(text);
    if (m_width <= maxWidth)
        return;
    const TextLine token(StyledText(u"…"_qs, TextStyle::ellipsis));
    if (token.width() > maxWidth)
        return;

    // The longest run of whole characters that leaves room for the token.
    const QTextLine line = m_layout->lineAt(0);
    int cut = 0;
    for (int position = 0; position < text.text.size();) {
        // Steps by cursor positions, so a surrogate pair or a combining mark is not split. With a
        // limit of 100 and a token 9 wide, the cut is the last position at or before 91.
        const int next = m_layout->nextCursorPosition(position);
        if (next <= position || toPoints(line.cursorToX(next)) + token.width() > maxWidth)
            break;
        position = next;
        cut = position;
    }

    StyledText shortened;
    shortened.text = text.text.left(cut);
    // Formats are clipped to the cut: with runs at 0 to 5 and 5 to 15, a cut at 8 leaves the
    // second 3 characters, while a cut at 4 makes its length −1 and drops it.
    for (QTextLayout::FormatRange range : text.formats) {
        range.length = std::min(range.start + range.length, cut) - range.start;
        if (range.length > 0)
            shortened.formats.append(range);
    }
    shortened.append(u"…"_qs, TextStyle::ellipsis);
    // This replaces m_layout, which `line` above refers to, so `line` must not be used afterwards.
    layOut(shortened);
}

void TextLine::layOut(const StyledText &text)
{
    const QFont base = text.formats.isEmpty() ? font(TextStyle::commentText) : text.formats.first().format.font();
    m_layout = std::make_shared<QTextLayout>(text.text, base);
    m_layout->setTextOption(lineOption(QTextOption::NoWrap));
    m_layout->setFormats(text.formats);
    m_layout->beginLayout();
    // One line holds everything: wrapping is off and append has turned line breaks into spaces.
    QTextLine line = m_layout->createLine();
    line.setPosition(QPointF(0, 0));
    m_layout->endLayout();
    m_width = toPoints(line.naturalTextWidth());
    m_ascent = toPoints(line.ascent());
    m_descent = toPoints(line.descent());
}

void TextLine::draw(QPainter &painter, GlyphText &glyphs, qreal x, qreal baselineY) const
{
    const QTextLine line = m_layout->lineAt(0);
    const UnitScale units(painter);
    // The line is placed by its top, so the ascent is taken off the baseline: a baseline at 100
    // points with an ascent of 98 units gives y = 902.
    const QPointF origin(x * unitsPerPoint, baselineY * unitsPerPoint - line.ascent());
    for (const QTextLayout::FormatRange &range : m_layout->formats()) {
        painter.setPen(range.format.foreground().color());
        glyphs.draw(painter, *m_layout, line, range.start, range.length, origin);
    }
}

BodyText::BodyText(QString text, const QColor &colour)
    : m_text(withDrawableControls(std::move(text))), m_colour(colour)
{
}

// The table is kept for one width and replaced when another is asked for, which ends references to
// the old one. It is filled from const methods without a lock, so two threads must not use one
// body at once.
const BodyText::Lines &BodyText::linesAt(qreal width) const
{
    if (m_lines && m_lines->width == width)
        return *m_lines;

    auto lines = std::make_unique<Lines>();
    lines->width = width;
    const QFont bodyFont = font(TextStyle::commentText);
    qreal top = 0;
    qsizetype start = 0;
    // The bound includes the end, so a text ending in a break gets a last blank paragraph, and an
    // empty text still gets one line.
    while (start <= m_text.size()) {
        qsizetype end = start;
        while (end < m_text.size() && !isParagraphBreak(m_text[end]))
            ++end;
        qsizetype breakLength = end < m_text.size() ? 1 : 0;
        if (breakLength == 1 && m_text[end] == u'\r' && end + 1 < m_text.size() && m_text[end + 1] == u'\n')
            breakLength = 2;

        auto paragraph = std::make_unique<QTextLayout>(m_text.sliced(start, end - start), bodyFont);
        paragraph->setTextOption(lineOption(QTextOption::WrapAtWordBoundaryOrAnywhere));
        paragraph->beginLayout();
        const qsizetype firstLine = static_cast<qsizetype>(lines->lines.size());
        for (QTextLine line = paragraph->createLine(); line.isValid(); line = paragraph->createLine()) {
            // The width decides where the line breaks, so it must be set before the text length is
            // read. The position stays at zero because draw places each line from its top.
            line.setLineWidth(width * unitsPerPoint);
            line.setPosition(QPointF(0, 0));
            lines->lines.push_back({static_cast<qsizetype>(lines->paragraphs.size()), line.lineNumber(),
                                    {start + line.textStart(), line.textLength()}, top,
                                    toPoints(line.descent())});
            top += Geometry::lineHeight;
        }
        paragraph->endLayout();
        // The last line takes in the paragraph's break, so ranges meet without gaps and the final
        // one ends at the text's length, which paginate relies on to close an entry. In "ab\r\ncd"
        // the first line covers 0 to 4 and the next starts at 4.
        if (static_cast<qsizetype>(lines->lines.size()) > firstLine)
            lines->lines.back().range.length = end + breakLength - lines->lines.back().range.location;
        // The gap belongs to no line: two paragraphs of one line each have their tops at 0 and
        // 19.5.
        top += Geometry::paragraphSpacing;
        lines->paragraphs.push_back(std::move(paragraph));

        if (breakLength == 0)
            break;
        start = end + breakLength;
    }
    m_lines = std::move(lines);
    return *m_lines;
}

std::size_t BodyText::lineAt(const Lines &lines, qsizetype position) const
{
    const auto after = std::upper_bound(lines.lines.begin(), lines.lines.end(), position,
                                        [](qsizetype p, const Line &line) { return p < line.range.location; });
    return after == lines.lines.begin() ? 0 : static_cast<std::size_t>(after - lines.lines.begin() - 1);
}

TextFrame BodyText::frame(qsizetype position, qreal width, qreal height) const
{
    if (width <= 0 || position >= length())
        return {};
    const Lines &lines = linesAt(width);
    const std::size_t first = lineAt(lines, position);
    const qreal frameTop = lines.lines[first].top;
    TextFrame frame{{position, 0}, 0};
    // Takes whole lines: a height of 40 fits bottoms at 14.5 and 29 but not 43.5, so two lines
    // with a text height of 29 result. The length counts from position, expected to be a line's
    // start; a height below one line gives length zero.
    for (std::size_t k = first; k < lines.lines.size(); ++k) {
        const qreal bottom = lines.lines[k].top - frameTop + Geometry::lineHeight;
        if (bottom > height)
            break;
        frame.range.length = lines.lines[k].range.end() - position;
        frame.textHeight = bottom;
    }
    return frame;
}

void BodyText::draw(QPainter &painter, GlyphText &glyphs, TextRange range, qreal x, qreal top, qreal width) const
{
    if (width <= 0 || range.length <= 0)
        return;
    const Lines &lines = linesAt(width);
    const std::size_t first = lineAt(lines, range.location);
    const qreal frameTop = lines.lines[first].top;
    painter.setPen(m_colour);
    const UnitScale units(painter);
    for (std::size_t k = first; k < lines.lines.size() && lines.lines[k].range.location < range.end(); ++k) {
        // With top at 100 and a descent of 2.5, the first line's baseline is 100 + 14.5 − 2.5 =
        // 112. Subtracting frameTop makes a continued piece start at top as well.
        const Line &line = lines.lines[k];
        // Every line box is exactly one line high, its baseline one descent above the box's bottom.
        const qreal baseline = top + line.top - frameTop + Geometry::lineHeight - line.descent;
        const QTextLayout &paragraph = *lines.paragraphs[static_cast<std::size_t>(line.paragraph)];
        const QTextLine textLine = paragraph.lineAt(line.lineInParagraph);
        // Line ranges count from the start of the body, while the positions passed here count
        // within the paragraph.
        glyphs.draw(painter, paragraph, textLine, textLine.textStart(), textLine.textLength(),
                    QPointF(x * unitsPerPoint, baseline * unitsPerPoint - textLine.ascent()));
    }
}

} // namespace PDFReportBuilder
