#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QTextLayout>

#include <memory>
#include <vector>

class QPainter;

namespace PDFReportBuilder {
class GlyphText;
}

// The report's measures, colours, fonts and the setting of its text. Lengths are in points;
// vertical positions count down from the top of the page, as QPainter does.
//
// Fonts are sized in pixels of ten per point, so the fractional point sizes of the report
// (6.8, 9.5, 10.5) reach the font engine exactly instead of rounded to whole pixels; text is
// measured in that unit and converted to points, and drawn on a painter scaled the same way.
namespace PDFReportBuilder {

namespace Geometry {
inline constexpr qreal margin = 52;
inline constexpr qreal topMargin = 54;
inline constexpr qreal bottomMargin = 44;
inline constexpr qreal footerZone = 30;
inline constexpr qreal stillColumnWidth = 148;
inline constexpr qreal stillMaxHeight = 130;
inline constexpr qreal textColumnWithStills = 216;
inline constexpr qreal headerHeight = 70;
inline constexpr qreal entryHead = 36;
inline constexpr qreal continuedHead = 19;
inline constexpr qreal belowBody = 13;
inline constexpr qreal belowEntry = 14;
inline constexpr qreal minimumTextRoom = 29;
inline constexpr qreal lineHeight = 14.5;
inline constexpr qreal paragraphSpacing = 5;

/// The height of a page's content area: everything between the top margin and the footer zone.
[[nodiscard]] constexpr qreal contentHeight(qreal pageHeight)
{
    return pageHeight - topMargin - bottomMargin - footerZone;
}
} // namespace Geometry

/// The text units of the report per point.
inline constexpr qreal unitsPerPoint = 10;

/// The report's greys, made once and shared by every report.
struct Palette {
    QColor ink;
    QColor secondary;
    QColor muted;
    QColor rule;
    QColor badge;
    QColor placeholder;
};
[[nodiscard]] const Palette &palette();

enum class TextStyle {
    title,
    headerMeta,
    replyArrow,
    timecode,
    badge,
    entryMeta,
    continued,
    commentText,
    footer,
    ellipsis,
};

/// The font of a text style: DejaVu Sans, or DejaVu Sans Mono for timecodes, named outright so
/// that measures do not depend on the desktop's default font; Noto Sans CJK, Lohit Devanagari,
/// Loma (Thai) and Symbola draw what DejaVu has no glyph for.
[[nodiscard]] QFont font(TextStyle style);
/// The colour a style is drawn in (the comment text is muted instead when it says "(no text)").
[[nodiscard]] const QColor &colour(TextStyle style);

/// One line of text made of runs in different fonts and colours. Line breaks and other control
/// characters but the tab become spaces: a name or title is drawn on one line, and nothing draws
/// as a missing-glyph box.
struct StyledText {
    QString text;
    QList<QTextLayout::FormatRange> formats;

    StyledText() = default;
    StyledText(const QString &run, TextStyle style) { append(run, style); }
    StyledText &append(const QString &run, TextStyle style);
};

/// A single line laid out at its natural width, shortened with "…" when it had to fit a width.
class TextLine
{
public:
    /// The whole text on one line.
    explicit TextLine(const StyledText &text);
    /// The text, cut at its end and closed with a small "…" when wider than `maxWidth`; kept
    /// whole when even the "…" does not fit.
    TextLine(const StyledText &text, qreal maxWidth);

    [[nodiscard]] qreal width() const { return m_width; }
    [[nodiscard]] qreal ascent() const { return m_ascent; }
    [[nodiscard]] qreal descent() const { return m_descent; }
    [[nodiscard]] QString text() const { return m_layout->text(); }

    /// Draws with the baseline at `baselineY` and the line starting at `x`.
    void draw(QPainter &painter, GlyphText &glyphs, qreal x, qreal baselineY) const;

private:
    void layOut(const StyledText &text);

    std::shared_ptr<QTextLayout> m_layout;
    qreal m_width = 0;
    qreal m_ascent = 0;
    qreal m_descent = 0;
};

/// The characters of a body text that one piece shows, in UTF-16 units.
struct TextRange {
    qsizetype location = 0;
    qsizetype length = 0;

    [[nodiscard]] qsizetype end() const { return location + length; }
    bool operator==(const TextRange &) const = default;
};

/// The lines of a body text that fit a frame, and the height they take.
struct TextFrame {
    TextRange range;
    /// From the frame's top to the bottom of its last line.
    qreal textHeight = 0;
};

/// A comment body set in lines of exactly `lineHeight` with `paragraphSpacing` after each
/// paragraph, broken into lines once per column width and then cut into frames page by page.
/// Control characters other than tabs and line breaks become spaces, keeping every position.
class BodyText
{
public:
    BodyText(QString text, const QColor &colour);

    [[nodiscard]] const QString &text() const { return m_text; }
    [[nodiscard]] qsizetype length() const { return m_text.size(); }
    [[nodiscard]] const QColor &colour() const { return m_colour; }

    /// The whole lines from `position` on that fit `height`. Empty when the width is not positive.
    [[nodiscard]] TextFrame frame(qsizetype position, qreal width, qreal height) const;
    /// Draws the lines of `range`, the first line's top at `top`.
    void draw(QPainter &painter, GlyphText &glyphs, TextRange range, qreal x, qreal top, qreal width) const;

private:
    struct Line {
        qsizetype paragraph = 0;
        int lineInParagraph = 0;
        TextRange range;
        /// Top of the line counted from the top of the whole text.
        qreal top = 0;
        qreal descent = 0;
    };
    struct Lines {
        qreal width = 0;
        std::vector<std::unique_ptr<QTextLayout>> paragraphs;
        std::vector<Line> lines;
    };

    const Lines &linesAt(qreal width) const;
    [[nodiscard]] std::size_t lineAt(const Lines &lines, qsizetype position) const;

    QString m_text;
    QColor m_colour;
    // Broken into lines on first use; a report asks for one width only.
    mutable std::unique_ptr<Lines> m_lines;
};

} // namespace PDFReportBuilder
