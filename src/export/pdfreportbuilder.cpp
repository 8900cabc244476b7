/*
 * Lays out review comments and draws them as a PDF report. build() sorts the comments, makes
 * entries of them, splits these into pages and draws page after page in points under one
 * transform. The bytes are then finished in a fixed order: the exact media box is patched in while
 * the offsets still hold, the file is read into objects, stills and text maps go into those, and
 * the whole is written anew. The glyph and picture collections serve both halves, so they outlive
 * the writer. A failure in writing or finishing gives no report instead of a partial one.
 */
#include "export/pdfreportbuilder.h"

#include "export/exportfilename.h"
#include "export/pdfobjects.h"
#include "export/pdfreportdrawing.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include <cmath>

namespace PDFReportBuilder {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("PDFReportBuilder", text);
}

QPen hairline(const QColor &colour)
{
    // Flat caps stop at the end points; Qt's default square caps would lengthen a rule by half the
    // pen at either end.
    QPen pen(colour, 0.5);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

void drawRule(QPainter &painter, qreal x, qreal y, qreal width)
{
    painter.setPen(hairline(palette().rule));
    painter.drawLine(QPointF(x, y), QPointF(x + width, y));
}

// A line whose top lies at `top`: its baseline is one ascent lower.
void drawFitted(QPainter &painter, GlyphText &glyphs, const StyledText &text, qreal maxWidth, qreal x, qreal top)
{
    const TextLine line(text, maxWidth);
    line.draw(painter, glyphs, x, top + line.ascent());
}

// The page's own media box is written by Qt in whole points; the report's paper is not whole
// (A4 is 595.28 × 841.89), so the box is rewritten to the exact size. Both are written with six
// decimals, so the replacement keeps the length of the file and every offset in it.
std::optional<QByteArray> withExactMediaBox(QByteArray pdf, QSize written, QSizeF exact, qsizetype pageCount)
{
    // This has to match the writer's own text character for character, since it is searched for as
    // it stands.
    const auto box = [](qreal width, qreal height) -> QByteArray {
        return QByteArray("/MediaBox [0 0 ") + QByteArray::number(width, 'f', 6) + ' ' +
               QByteArray::number(height, 'f', 6) + ']';
    };
    const QByteArray from = box(written.width(), written.height());
    const QByteArray to = box(exact.width(), exact.height());
    // "595.000000" and "595.280000" are equally long, but 1000 for 999.6 would add a character and
    // shift the offsets behind it.
    if (from.size() != to.size())
        return std::nullopt;
    qsizetype found = 0;
    // For US Letter both boxes are the same text; going on behind each hit still lets the loop
    // count them and end.
    for (qsizetype at = pdf.indexOf(from); at >= 0; at = pdf.indexOf(from, at + from.size())) {
        pdf.replace(at, to.size(), to);
        ++found;
    }
    // Exactly one box for each page is expected. Any other count means that the text was written
    // differently or also turned up elsewhere.
    if (found != pageCount)
        return std::nullopt;
    return pdf;
}

} // namespace

const QList<PageSize> &PageSize::all()
{
    static const QList<PageSize> sizes{a4, usLetter};
    return sizes;
}

std::optional<PageSize> PageSize::fromRawValue(QStringView raw)
{
    for (const PageSize size : all()) {
        if (size.rawValue() == raw)
            return size;
    }
    return std::nullopt;
}

QString PageSize::rawValue() const
{
    return m_kind == usLetter ? u"usLetter"_qs : u"a4"_qs;
}

QString PageSize::label() const
{
    return m_kind == usLetter ? tr("US Letter") : tr("A4");
}

QSizeF PageSize::points() const
{
    return m_kind == usLetter ? QSizeF(612, 792) : QSizeF(595.28, 841.89);
}

size_t qHash(PageSize size, size_t seed) noexcept
{
    // The overload in this namespace hides the global ones, so the global one is named in full.
    return ::qHash(static_cast<int>(size.kind()), seed);
}

QString defaultTitle(const QString &name)
{
    const QString title = nameWithoutExtension(name);
    return title.isEmpty() ? tr("Review Notes") : title;
}

void drawHeader(const StyledText &title, const StyledText &meta, QPainter &painter, GlyphText &glyphs, qreal x,
                qreal top, qreal width)
{
    // build() moves on by header.height, not by the distances used here, so the two have to be
    // kept in step.
    drawFitted(painter, glyphs, title, width, x, top);
    drawFitted(painter, glyphs, meta, width, x, top + 29);
    drawRule(painter, x, top + 56, width);
}

// Returns the y at which the next fragment starts, which build() passes back in as `top`. An entry
// may come in several fragments: the one that opens it draws the still, the timecode, the badges
// and the meta line, and the others a single line saying that it continues.
qreal drawFragment(const Fragment &fragment, const Entry &entry, QPainter &painter, GlyphText &glyphs,
                   JpegStills &pictures, StillColumn stills, qreal top, qreal textX, qreal textWidth,
                   qreal contentWidth)
{
    qreal y = top;
    if (fragment.opensEntry) {
        // The still does not move y, so the room for one taller than its text has to come from
        // fragment.bodyHeight.
        if (stills == StillColumn::shown)
            drawStill(entry, painter, pictures, top);

        StyledText head;
        if (entry.isReply)
            head.append(u"↳  "_qs, TextStyle::replyArrow);
        head.append(entry.timecode, TextStyle::timecode);
        const TextLine headLine(head, textWidth);
        headLine.draw(painter, glyphs, textX, top + headLine.ascent());

        qreal x = textX + headLine.width() + 9;
        for (const QString &word : entry.badges) {
            const TextLine badge(StyledText(word.toUpper(), TextStyle::badge));
            // The box leaves 2 points above and below the text and 5 at either side. With an
            // ascent of 6.2 and a descent of 1.7, h is 8 + 4 = 12 and the baseline lies at top +
            // 9.3, which puts the foot of the text 2 above the box's lower edge.
            const qreal h = std::ceil(badge.ascent() + badge.descent()) + 4;
            const qreal b = std::ceil(badge.width()) + 10;
            QPainterPath shape;
            shape.setFillRule(Qt::WindingFill);
            shape.addRoundedRect(QRectF(x, top + 1, b, h), 2.5, 2.5);
            painter.fillPath(shape, palette().badge);
            badge.draw(painter, glyphs, x + 5, top + 1 + h - 2 - badge.descent());
            x += b + 5;
            // A later badge starts only inside the column; it may end past it.
            if (x > textX + textWidth)
                break;
        }

        y = top + 17;
        drawFitted(painter, glyphs, StyledText(entry.meta, TextStyle::entryMeta), textWidth, textX, y);
    } else {
        drawFitted(painter, glyphs, StyledText(Texts::continued(entry.timecode), TextStyle::continued), textWidth,
                   textX, y);
    }

    // The body starts 19 below the line drawn last: at top + 36 in an opening fragment, at top +
    // 19 in a continued one. The page breaks have to reckon with the same distances.
    const qreal bodyTop = y + 19;
    entry.framesetter->draw(painter, glyphs, fragment.range, textX, bodyTop, textWidth);
    const qreal bottom = bodyTop + fragment.bodyHeight;
    if (!fragment.closesEntry)
        return bottom + Geometry::belowBody;
    // The rule starts at the page margin, not at textX, so it runs below the still column as well.
    drawRule(painter, Geometry::margin, bottom + Geometry::belowBody, contentWidth);
    return bottom + Geometry::belowBody + Geometry::belowEntry;
}

void drawStill(const Entry &entry, QPainter &painter, JpegStills &pictures, qreal top)
{
    const QSizeF size = entry.stillSize;
    // Centred in its column: in one 100 wide, a still of 60 starts 20 from the left.
    const QRectF box(Geometry::margin + (Geometry::stillColumnWidth - size.width()) / 2, top, size.width(),
                     size.height());
    QImage picture = entry.still ? pictures.standIn(*entry.still) : QImage();
    // Any other picture is decoded only now, so a report holds one at a time.
    if (picture.isNull() && entry.still)
        picture = QImage::fromData(*entry.still, "JPEG");
    // Reached without a picture when the entry has no still or its bytes do not decode. Otherwise
    // the picture, even a single pixel, is stretched over the box.
    if (picture.isNull())
        painter.fillRect(box, palette().placeholder);
    else
        painter.drawImage(box, picture);
    painter.setPen(hairline(palette().rule));
    painter.setBrush(Qt::NoBrush);
    // Moved in by half the pen's width of 0.5, so the outline stays within the box.
    painter.drawRect(box.adjusted(0.25, 0.25, -0.25, -0.25));
}

void drawFooter(QPainter &painter, GlyphText &glyphs, qsizetype page, qsizetype pageCount, const Options &options,
                QSizeF pageSize)
{
    const QString date = Texts::footerDate(options.generatedAt, QLocale());
    const qreal top = pageSize.height() - 36;
    // The left text keeps 150 points clear and the page number is limited to 140, so at least 10
    // remain between them.
    drawFitted(painter, glyphs, StyledText(Texts::exportedFrom(date), TextStyle::footer),
               pageSize.width() - 2 * Geometry::margin - 150, Geometry::margin, top);

    const TextLine pageLine(StyledText(Texts::pageOf(page, pageCount), TextStyle::footer), 140);
    pageLine.draw(painter, glyphs, pageSize.width() - Geometry::margin - pageLine.width(),
                  top + pageLine.ascent());
}

std::optional<QByteArray> build(const CommentSource &source, const Options &options)
{
    // Fonts come from the GUI application's font database; without one Qt aborts on first use.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return std::nullopt;

    // A copy, so that an empty title can be filled in once for both the header and the file's
    // metadata.
    Options report = options;
    if (report.title.isEmpty())
        report.title = defaultTitle(source);
    const QList<ReviewComment> comments = sortComments(source.comments);

    const QSizeF paper = report.pageSize.points();
    const StillColumn stills = stillColumn(report);
    const qreal textX = textColumnX(stills);
    const qreal textWidth = textColumnWidth(report.pageSize, stills);
    const qreal contentWidth = paper.width() - 2 * Geometry::margin;

    QList<Entry> entries;
    entries.reserve(comments.size());
    for (const ReviewComment &comment : comments)
        entries.append(makeEntry(comment, source, report));
    const HeaderBlock header = headerBlock(source, report);
    const QList<Page> pages = paginate(entries, stills, paper.height(), textWidth, header.height);

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSize written;
    GlyphText glyphs;
    JpegStills pictures;
    {
        QPdfWriter writer(&buffer);
        // Must agree with the painter's scale below: together they make one drawing unit one point
        // on paper.
        writer.setResolution(qRound(72 * unitsPerPoint));
        writer.setTitle(report.title);
        writer.setCreator(u"Vellumar"_qs);
        // The writer gets no margins, so the origin is the corner of the paper and Geometry alone
        // sets the distances.
        if (!writer.setPageLayout(QPageLayout(QPageSize(paper, QPageSize::Point), QPageLayout::Portrait,
                                              QMarginsF(), QPageLayout::Point)))
            return std::nullopt;
        written = writer.pageLayout().fullRectPoints().size();

        // Points on the painter; Qt places the page's top at its whole-point height, so the
        // drawing moves down by what the exact height lacks of it.
        QTransform toDevice;
        toDevice.scale(unitsPerPoint, unitsPerPoint);
        // Called after scale(), so the shift is in points: 842 - 841.89 = 0.11 for A4, nothing for
        // US Letter.
        toDevice.translate(0, written.height() - paper.height());

        // Declared after the writer, so an early return destroys the painter first, while its
        // device still exists.
        QPainter painter;
        if (!painter.begin(&writer))
            return std::nullopt;
        for (qsizetype n = 0; n < pages.size(); ++n) {
            // begin() has already opened the first page; asking for one there would leave a blank
            // sheet in front.
            if (n > 0 && !writer.newPage())
                return std::nullopt;
            painter.setTransform(toDevice);
            glyphs.beginPage();
            qreal y = Geometry::topMargin;
            if (n == 0) {
                drawHeader(header.title, header.meta, painter, glyphs, Geometry::margin, y, contentWidth);
                y += header.height;
            }
            for (const Fragment &fragment : pages[n])
                y = drawFragment(fragment, entries[fragment.entry], painter, glyphs, pictures, stills, y, textX,
                                 textWidth, contentWidth);
            drawFooter(painter, glyphs, n + 1, pages.size(), report, paper);
        }
        // The writer completes the file only when painting ends, so the buffer is not read before
        // this.
        if (!painter.end())
            return std::nullopt;
    }
    if (buffer.data().isEmpty())
        return std::nullopt;
    const std::optional<QByteArray> pdf = withExactMediaBox(buffer.data(), written, paper, pages.size());
    std::optional<PdfObjects> document = pdf ? PdfObjects::read(*pdf) : std::nullopt;
    if (!document || !pictures.writeInto(*document))
        return std::nullopt;
    glyphs.writeTextMaps(*document);
    return document->written();
}

} // namespace PDFReportBuilder
