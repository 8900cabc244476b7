/*
 * Turns review comments into measured entries and cuts them into pages of fragments, without
 * drawing anything. The still column settles the text width; makeEntry prepares each comment's
 * body and still box, and paginate asks that body for as many whole lines as the current page has
 * room for. A fragment names its entry by index and its text by range, so the entry list must keep
 * its order and the range holds for the width it was measured with.
 */
#include "export/pdfreportlayout.h"

#include "review/timecode.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace PDFReportBuilder {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("PDFReportBuilder", text);
}

const QString factSeparator = u"  ·  "_qs;

QString trCount(const char *text, qsizetype n)
{
    return QCoreApplication::translate("PDFReportBuilder", text, nullptr, static_cast<int>(n));
}

// English has a form for one and a form for every other count; both go through tr with the
// count, so a translation can give its own forms for each.
QString commentCount(const CommentSource &source)
{
    const qsizetype n = source.comments.size();
    const auto completed = std::count_if(source.comments.begin(), source.comments.end(),
                                         [](const ReviewComment &comment) { return comment.completed; });
    if (completed == 0)
        return n == 1 ? trCount("%n comment", n) : trCount("%n comments", n);
    // %n is already filled in when arg runs, which leaves %1 for the completed count: "3 comments,
    // 1 completed".
    return (n == 1 ? trCount("%n comment, %1 completed", n) : trCount("%n comments, %1 completed", n))
        .arg(completed);
}

// The locale's long date without its weekday, the month's full name shortened to its
// abbreviation: Qt offers no medium date style of its own. Quoted literals stay as they are.
QString abbreviatedDateFormat(const QLocale &locale)
{
    // Walks the format in runs of equal letters: "dddd, MMMM d, yyyy" loses "dddd, ", turns MMMM
    // into MMM and keeps the rest, giving "MMM d, yyyy".
    const QString longFormat = locale.dateFormat(QLocale::LongFormat);
    QString format;
    for (qsizetype i = 0; i < longFormat.size();) {
        const QChar c = longFormat[i];
        if (c == u'\'') {
            const qsizetype close = longFormat.indexOf(u'\'', i + 1);
            const qsizetype end = close < 0 ? longFormat.size() : close + 1;
            format += longFormat.sliced(i, end - i);
            i = end;
            continue;
        }
        qsizetype end = i;
        while (end < longFormat.size() && longFormat[end] == c)
            ++end;
        const qsizetype count = end - i;
        // One or two d are the day of the month and stay; three or more are the weekday.
        if (c == u'd' && count >= 3) {
            // The weekday and the separator after it.
            while (end < longFormat.size() && (longFormat[end] == u',' || longFormat[end].isSpace()))
                ++end;
        } else if (c == u'M' && count == 4) {
            format += u"MMM";
        } else {
            format += longFormat.sliced(i, count);
        }
        i = end;
    }
    // A weekday at the end leaves its separator behind: "d MMMM yyyy, dddd" has become "d MMM
    // yyyy, " here.
    while (!format.isEmpty() && (format.back() == u',' || format.back().isSpace()))
        format.chop(1);
    return format;
}

} // namespace

namespace Texts {
QString noText()
{
    return tr("(no text)");
}
QString continued(const QString &timecode)
{
    return tr("%1, continued").arg(timecode);
}
QString exportedFrom(const QString &date)
{
    return tr("Exported from Vellumar · %1").arg(date);
}
QString footerDate(const QDateTime &moment, const QLocale &locale)
{
    const QDateTime local = moment.toLocalTime();
    return locale.toString(local.date(), abbreviatedDateFormat(locale)) % u", " %
           locale.toString(local.time(), QLocale::ShortFormat);
}
QString pageOf(qsizetype page, qsizetype count)
{
    return tr("Page %1 of %2").arg(page).arg(count);
}
} // namespace Texts

StillColumn stillColumn(const Options &options)
{
    return options.stills.isEmpty() ? StillColumn::none : StillColumn::shown;
}

qreal textColumnX(StillColumn stills)
{
    return stills == StillColumn::shown ? Geometry::textColumnWithStills : Geometry::margin;
}

qreal textColumnWidth(PageSize pageSize, StillColumn stills)
{
    // On A4, 595.28 − 52 − 216 leaves 327.28 points beside stills, and 595.28 − 52 − 52 leaves
    // 491.28 without them.
    return pageSize.points().width() - Geometry::margin - textColumnX(stills);
}

QSizeF stillBoxSize(QSizeF pixels)
{
    if (pixels.width() <= 0 || pixels.height() <= 0)
        return {Geometry::stillColumnWidth, Geometry::stillMaxHeight};
    // The smaller factor keeps both sides inside the box, and small pictures are enlarged too:
    // 1920 × 1080 is scaled by 148 / 1920 to 148 × 83.25, rounded to 148 × 83.
    const qreal scale =
        std::min(Geometry::stillMaxHeight / pixels.height(), Geometry::stillColumnWidth / pixels.width());
    return {std::round(pixels.width() * scale), std::round(pixels.height() * scale)};
}

HeaderBlock headerBlock(const CommentSource &source, const Options &options)
{
    const QString title = options.title.isEmpty() ? defaultTitle(source) : options.title;
    const QStringList facts{
        source.name,
        QString::number(source.width) % u'×' % QString::number(source.height),
        tr("%1 fps").arg(source.frameRate.label()),
        timecodeString(source.totalFrames, source.frameRate),
        commentCount(source),
    };
    return {StyledText(title, TextStyle::title), StyledText(facts.join(factSeparator), TextStyle::headerMeta),
            Geometry::headerHeight};
}

Entry makeEntry(const ReviewComment &comment, const CommentSource &source, const Options &options)
{
    Entry entry;
    entry.timecode = timecodeString(comment.frame, source.frameRate);
    entry.isReply = comment.isReply;
    if (comment.completed)
        entry.badges.append(tr("Completed"));
    if (comment.hasAnnotation)
        entry.badges.append(tr("Drawing"));
    if (comment.hasReplies)
        entry.badges.append(tr("Has replies"));

    entry.meta = tr("Frame %1").arg(comment.frame);
    const QString commenter = comment.commenter.trimmed();
    if (options.includeCommenter == IncludeCommenter::yes && !commenter.isEmpty())
        entry.meta = commenter % factSeparator % entry.meta;

    const QString body = comment.text.trimmed();
    // An empty comment shows "(no text)" so that its body has a length: paginate adds no fragment
    // for a body of length zero.
    entry.framesetter = body.isEmpty() ? std::make_shared<const BodyText>(Texts::noText(), palette().muted)
                                       : std::make_shared<const BodyText>(body, palette().ink);
    entry.bodyLength = entry.framesetter->length();

    // The box comes from the still's own size, or the video's when there is none to read.
    const auto side = [](qint64 pixels) { return pixels < 2 ? 1.0 : static_cast<qreal>(pixels); };
    QSizeF pixels(side(source.width), side(source.height));
    const auto still = options.stills.constFind(comment.frame);
    if (still != options.stills.constEnd()) {
        entry.still = still->jpeg;
        if (still->pixelSize.width() > 0 && still->pixelSize.height() > 0)
            pixels = still->pixelSize.toSizeF();
    }
    entry.stillSize = stillBoxSize(pixels);
    entry.headBlock = Geometry::entryHead;
    return entry;
}

QList<Page> paginate(const QList<Entry> &entries, StillColumn stills, qreal pageHeight, qreal textWidth,
                     qreal firstPageUsed)
{
    const qreal available = Geometry::contentHeight(pageHeight);
    QList<Page> pages(1);
    qreal used = firstPageUsed;

    for (qsizetype i = 0; i < entries.size(); ++i) {
        const Entry &entry = entries[i];
        qsizetype position = 0;
        bool opening = true;
        for (;;) {
            const qreal head = opening ? entry.headBlock : Geometry::continuedHead;
            const qreal stillMinimum = opening && stills == StillColumn::shown ? entry.stillSize.height() : 0;
            // The still hangs from the top of the entry: it needs its own height above the
            // footer, not only the room of one line of text.
            const qreal needed = std::max(Geometry::minimumTextRoom, stillMinimum - head);
            // On A4 the content area is 713.89 high. With 600 used, an opening head of 36 and 13
            // below the body, 64.89 remain; a still 130 high needs 94 below the head, so the entry
            // moves to the next page.
            qreal room = available - used - head - Geometry::belowBody;
            // Testing used keeps a piece that already starts a page from leaving that page empty
            // behind it.
            if (used > 0 && room < needed) {
                pages.append(Page());
                used = 0;
                // Room for at least one line lets frame return text at any positive width, so the
                // loop advances even on a very short page.
                room = std::max(available - head - Geometry::belowBody, Geometry::lineHeight);
            } else {
                room = std::max(room, Geometry::lineHeight);
            }

            const TextFrame frame = entry.framesetter->frame(position, textWidth, room);
            // Reached for an empty body or a width that is not positive; without this exit the
            // loop would not end.
            if (frame.range.length <= 0)
                break;
            const bool closes = frame.range.end() >= entry.bodyLength;
            qreal bodyHeight = std::ceil(frame.textHeight);
            // Only an entry that ends where it starts is stretched to the height of its still.
            if (closes && stillMinimum - head >= bodyHeight)
                bodyHeight = stillMinimum - head;
            // One line beside a still 83 high: the body is raised from 15 to 83 − 36 = 47, and the
            // piece takes 36 + 47 + 13 + 14 = 110. The last 14 is not part of the room check, so
            // used may pass the content height; the next entry then starts a new page.
            const qreal height =
                head + bodyHeight + Geometry::belowBody + (closes ? Geometry::belowEntry : 0);
            pages.last().append({i, frame.range, bodyHeight, opening, closes, height});

            if (closes) {
                used += height;
                break;
            }
            // The frame stopped for lack of height, so the rest goes on under the shorter head of
            // a new page.
            pages.append(Page());
            used = 0;
            opening = false;
            position = frame.range.end();
        }
    }
    return pages;
}

} // namespace PDFReportBuilder
