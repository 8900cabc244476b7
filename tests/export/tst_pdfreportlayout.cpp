/*
 * Checks, in exact point values, how review comments become pages of a PDF report. source() and
 * options() supply a clip and the report settings, makeEntry() turns one comment into a measured
 * Entry, and paginate() spreads entries over pages as Fragments. The first tests pin page sizes,
 * fonts, text cleaning, the header and still boxes; the later ones feed the same measures into
 * paginate(). That arithmetic rests on 36 for an entry's head, 13 below its body or still, 14
 * after its end and a header 70 high on page one.
 */
#include "export/pdfreportlayout.h"

#include <QFontInfo>
#include <QTest>

#include "pdfreportfixture.h"

using namespace PDFReportBuilder;

namespace {

// Size and frame rate keep their defaults, and tests lean on that: 2400 frames at 24 to the second
// read as 00:01:40:00, frame 120 as 00:00:05:00, and 1920×1080 gives a still box of 148 × 83.
CommentSource source(const QList<ReviewComment> &comments = {})
{
    CommentSource s;
    s.name = u"Cut 3.mov"_qs;
    s.totalFrames = 2400;
    s.comments = comments;
    return s;
}

// One still under frame -1 is enough for stillColumn() to answer shown, yet no comment in these
// tests sits on that frame. Entries made with these options alone have no picture of their own and
// take a box from the video's shape.
Options options(PageSize pageSize, bool withStills)
{
    Options o;
    o.pageSize = pageSize;
    if (withStills)
        o.stills.insert(-1, Still{QByteArray("not used"), QSize(480, 270)});
    return o;
}

// One-line comments with 16:9 stills: every entry is 36 + 47 + 13 + 14 high whatever the font.
QList<Entry> oneLineEntries(int count, const Options &opts)
{
    // The 47 is the part of the video-shaped box that reaches below the head: 83 - 36.
    QList<Entry> entries;
    for (int i = 0; i < count; ++i)
        entries.append(makeEntry(comment(i, 0, u"Fix it"_qs), source(), opts));
    return entries;
}

// Reduces pages to fragment counts, so a split can be compared as {5, 6, 1}. An entry continued on
// a second page counts on both, and an empty page gives 0.
QList<int> fragmentsPerPage(const QList<Page> &pages)
{
    QList<int> counts;
    for (const Page &page : pages)
        counts.append(static_cast<int>(page.size()));
    return counts;
}

} // namespace

// Qt Test runs the private slots in declared order, and a slot ending in _data supplies the rows
// for the slot whose name it extends. QVERIFY and QCOMPARE return from the current function on
// failure, so the checks sit in the slots themselves; inside a helper they would end just the
// helper.
class PDFReportLayoutTest : public QObject
{
    Q_OBJECT

private slots:
    void pageSizes();
    void defaultTitles_data();
    void defaultTitles();
    void fontsAreNamedOutright();
    void textColumn();
    void header();
    void commentCounts_data();
    void commentCounts();
    void footerDates_data();
    void footerDates();
    void oneLineTexts_data();
    void oneLineTexts();
    void bodyKeepsTabsAndLineBreaks();
    void entries();
    void stillBoxes_data();
    void stillBoxes();
    void bodyLinesAndParagraphs();

    void emptySetIsOnePage();
    void entriesPerPageWithWideStills_data();
    void entriesPerPageWithWideStills();
    void stillFitsExactlyAtThePageBoundary();
    void tallStillsNeverReachTheFooter();
    void oneLineEntryTakesItsStillsHeight();
    void longCommentContinues();
    void entryWithoutRoomStartsNewPage();
};

// Content height is the page height less 128 points: 841.89 - 128 = 713.89 and 792 - 128 = 664.
// The pagination tests further down take their limits from these two numbers.
void PDFReportLayoutTest::pageSizes()
{
    QCOMPARE(PageSize::all(), (QList<PageSize>{PageSize::a4, PageSize::usLetter}));
    QCOMPARE(PageSize(PageSize::a4).rawValue(), u"a4"_qs);
    QCOMPARE(PageSize(PageSize::usLetter).rawValue(), u"usLetter"_qs);
    QCOMPARE(PageSize(PageSize::a4).label(), u"A4"_qs);
    QCOMPARE(PageSize(PageSize::usLetter).label(), u"US Letter"_qs);
    QCOMPARE(PageSize(PageSize::a4).points(), QSizeF(595.28, 841.89));
    QCOMPARE(PageSize(PageSize::usLetter).points(), QSizeF(612, 792));
    QCOMPARE(Geometry::contentHeight(841.89), 713.89);
    QCOMPARE(Geometry::contentHeight(792), 664.0);
    // Raw values must survive a round trip. The lookup is case-sensitive, so the label A4 is not
    // accepted in place of a4.
    for (const PageSize size : PageSize::all())
        QCOMPARE(PageSize::fromRawValue(size.rawValue()), size);
    QCOMPARE(PageSize::fromRawValue(u"A4"), std::nullopt);
    QCOMPARE(PageSize::fromRawValue(u""), std::nullopt);
}

void PDFReportLayoutTest::defaultTitles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::newRow("extension") << u"Cut 3.mov"_qs << u"Cut 3"_qs;
    QTest::newRow("last extension only") << u"cut.v2.mp4"_qs << u"cut.v2"_qs;
    QTest::newRow("no extension") << u"Final cut"_qs << u"Final cut"_qs;
    QTest::newRow("empty") << QString() << u"Review Notes"_qs;
    // The same cut as the file names make: a leading dot and dots of folders are no extension.
    QTest::newRow("only a leading dot") << u".mov"_qs << u".mov"_qs;
    QTest::newRow("dot in a folder") << u"Reel 1.2/clip"_qs << u"Reel 1.2/clip"_qs;
    QTest::newRow("two dots") << u"Review.final.csv"_qs << u"Review.final"_qs;
}

// Both overloads must agree, for a bare name and for a source that carries it, including the
// fallback for an empty name.
void PDFReportLayoutTest::defaultTitles()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    QCOMPARE(defaultTitle(name), title);
    CommentSource s;
    s.name = name;
    QCOMPARE(defaultTitle(s), title);
}

// QFontInfo reports the font that was actually resolved, while QFont would just repeat the family
// asked for. A machine without these faces therefore fails here, and not only through shifted line
// breaks elsewhere.
void PDFReportLayoutTest::fontsAreNamedOutright()
{
    // Measures in the tests and on paper rely on these faces being the ones in use.
    QCOMPARE(QFontInfo(font(TextStyle::commentText)).family(), u"DejaVu Sans"_qs);
    QCOMPARE(QFontInfo(font(TextStyle::title)).styleName(), u"Bold"_qs);
    QCOMPARE(QFontInfo(font(TextStyle::timecode)).family(), u"DejaVu Sans Mono"_qs);
    QCOMPARE(font(TextStyle::badge).pixelSize(), 68);
    QCOMPARE(font(TextStyle::commentText).pixelSize(), 105);
}

// Text starts at the margin of 52, or beside stills at 52 + 148 + 16 = 216. The width loses both
// margins, 595.28 - 104 = 491.28, and with stills another 164, which leaves 327.28.
void PDFReportLayoutTest::textColumn()
{
    QCOMPARE(textColumnX(StillColumn::none), 52.0);
    QCOMPARE(textColumnX(StillColumn::shown), 216.0);
    QCOMPARE(textColumnWidth(PageSize::a4, StillColumn::none), 491.28);
    QCOMPARE(textColumnWidth(PageSize::a4, StillColumn::shown), 327.28);
    QCOMPARE(textColumnWidth(PageSize::usLetter, StillColumn::none), 508.0);
    QCOMPARE(textColumnWidth(PageSize::usLetter, StillColumn::shown), 344.0);
    QCOMPARE(stillColumn(options(PageSize::a4, false)), StillColumn::none);
    QCOMPARE(stillColumn(options(PageSize::a4, true)), StillColumn::shown);
}

void PDFReportLayoutTest::header()
{
    CommentSource s = source({comment(1, 0, u"a"_qs), comment(2, 0, u"b"_qs), comment(3, 0, u"c"_qs)});
    // The timecode counts 24 frames to the second at this rate too: 2400 / 24 = 100 seconds, so
    // 00:01:40:00, although the clip really plays for 100.1 seconds.
    s.frameRate = FrameRate(Rational(24000, 1001), u"23.976"_qs);
    Options o = options(PageSize::a4, false);

    HeaderBlock block = headerBlock(s, o);
    QCOMPARE(block.title.text, u"Cut 3"_qs);
    QCOMPARE(block.meta.text, u"Cut 3.mov  ·  1920×1080  ·  23.976 fps  ·  00:01:40:00  ·  3 comments"_qs);
    // The pagination tests pass this same 70 to paginate() as the room the header takes on the
    // first page.
    QCOMPARE(block.height, 70.0);

    // A title in the options replaces the one cut from the file name, and the completed count
    // joins the meta line once it is above zero.
    s.comments[1].completed = true;
    o.title = u"Client notes"_qs;
    block = headerBlock(s, o);
    QCOMPARE(block.title.text, u"Client notes"_qs);
    QVERIFY(block.meta.text.endsWith(u"  ·  3 comments, 1 completed"));
}

void PDFReportLayoutTest::commentCounts_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("completed");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << 0 << 0 << u"0 comments"_qs;
    QTest::newRow("one") << 1 << 0 << u"1 comment"_qs;
    QTest::newRow("one, completed") << 1 << 1 << u"1 comment, 1 completed"_qs;
    QTest::newRow("two") << 2 << 0 << u"2 comments"_qs;
    QTest::newRow("three, one completed") << 3 << 1 << u"3 comments, 1 completed"_qs;
}

void PDFReportLayoutTest::commentCounts()
{
    QFETCH(int, count);
    QFETCH(int, completed);
    QFETCH(QString, text);
    CommentSource s = source();
    for (int i = 0; i < count; ++i) {
        s.comments.append(comment(i, i, u"note"_qs));
        // Completes the first ones: with count 3 and completed 1, that is comment 0 alone.
        s.comments.last().completed = i < completed;
    }
    const QString meta = headerBlock(s, options(PageSize::a4, false)).meta.text;
    // The duration and separator are matched too, which pins where the count begins. Looking for
    // "0 comments" by itself would also accept "10 comments".
    QVERIFY2(meta.endsWith(u"00:01:40:00  ·  "_qs + text), qPrintable(meta));
}

// Order, month names and the 12 or 24 hour clock follow the locale. Seconds are cut off and not
// rounded: 9:26:59 prints as 9:26.
void PDFReportLayoutTest::footerDates_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("text");
    QTest::newRow("en_US morning") << u"en_US"_qs << QTime(9, 26, 59) << u"Mar 14, 2026, 9:26 AM"_qs;
    QTest::newRow("en_US afternoon") << u"en_US"_qs << QTime(21, 5) << u"Mar 14, 2026, 9:05 PM"_qs;
    QTest::newRow("en_GB") << u"en_GB"_qs << QTime(9, 26, 59) << u"14 Mar 2026, 09:26"_qs;
    QTest::newRow("it_IT") << u"it_IT"_qs << QTime(9, 26, 59) << u"14 mar 2026, 09:26"_qs;
    QTest::newRow("de_DE") << u"de_DE"_qs << QTime(21, 5) << u"14. März 2026, 21:05"_qs;
}

void PDFReportLayoutTest::footerDates()
{
    QFETCH(QString, locale);
    QFETCH(QTime, time);
    QFETCH(QString, text);
    QCOMPARE(Texts::footerDate(QDateTime(QDate(2026, 3, 14), time), QLocale(locale)), text);
}

// These texts must stay on one line, so a line break or control character becomes one space, with
// CR LF as a single break. A control next to a written space therefore leaves two spaces, as
// between "bell" and "del". Tabs, and the joiners that hold an emoji sequence together, pass
// through.
void PDFReportLayoutTest::oneLineTexts_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("drawn");
    QTest::newRow("line feed") << u"Ann\nLee"_qs << u"Ann Lee"_qs;
    QTest::newRow("CR LF counts once") << u"Ann\r\nLee"_qs << u"Ann Lee"_qs;
    QTest::newRow("other line breaks") << u"a\rb\u0085c\u2028d\u2029e\vf\fg"_qs << u"a b c d e f g"_qs;
    // The _qs literal carries its length, so the NUL in the middle does not end the string.
    QTest::newRow("controls") << u"bell\u0007 del\u007f nul\u0000 c1\u009b."_qs << u"bell  del  nul  c1 ."_qs;
    QTest::newRow("tab and joiners stay") << u"a\tb \U0001F468\u200D\U0001F467\uFE0F"_qs
                                          << u"a\tb \U0001F468\u200D\U0001F467\uFE0F"_qs;
}

void PDFReportLayoutTest::oneLineTexts()
{
    QFETCH(QString, written);
    QFETCH(QString, drawn);
    // Appending the text to itself shows whether the second run is placed by the cleaned length.
    // "Ann\r\nLee" has 8 characters as written and 7 as drawn, so the second run must begin at 7;
    // starting at 8 would style the wrong characters.
    const StyledText line = StyledText(written, TextStyle::title).append(written, TextStyle::headerMeta);
    QCOMPARE(line.text, drawn + drawn);
    // The second run starts where the first one ends after the change.
    QCOMPARE(line.formats.value(1).start, drawn.size());
    QCOMPARE(line.formats.value(1).length, drawn.size());
}

// In the body a control character is swapped in place for one space, here U+0007 and U+0000, while
// line breaks, CR LF included, stay for the line layout to act on.
void PDFReportLayoutTest::bodyKeepsTabsAndLineBreaks()
{
    // Same length, so ranges into the body still hold.
    const BodyText body(u"a\u0007b\tc\nd\u2028e\r\nf\u0085g\u2029h\u0000"_qs, palette().ink);
    QCOMPARE(body.text(), u"a b\tc\nd\u2028e\r\nf\u0085g\u2029h "_qs);
}

// Follows one comment through makeEntry(): outer white space goes from text and commenter, three
// flags become badges in a fixed order, and a reply is kept as a flag without a badge.
void PDFReportLayoutTest::entries()
{
    ReviewComment c = comment(120, 0, u"  Warmer grade\n"_qs);
    c.commenter = u"  Ana \n"_qs;
    c.completed = true;
    c.hasAnnotation = true;
    c.hasReplies = true;
    c.isReply = true;
    Options o = options(PageSize::a4, false);

    Entry entry = makeEntry(c, source(), o);
    QCOMPARE(entry.timecode, u"00:00:05:00"_qs);
    QVERIFY(entry.isReply);
    QCOMPARE(entry.badges, (QStringList{u"Completed"_qs, u"Drawing"_qs, u"Has replies"_qs}));
    QCOMPARE(entry.meta, u"Ana  ·  Frame 120"_qs);
    QCOMPARE(entry.framesetter->text(), u"Warmer grade"_qs);
    QCOMPARE(entry.framesetter->colour(), palette().ink);
    // Counted after trimming: "Warmer grade" has 12 characters. Fragment ranges are measured
    // against this length.
    QCOMPARE(entry.bodyLength, 12);
    QCOMPARE(entry.headBlock, 36.0);
    QCOMPARE(entry.still, std::nullopt);

    // A commenter of white space alone counts as absent, and the separator goes with it. Switching
    // commenters off gives the same line.
    c.commenter = u" \t"_qs;
    QCOMPARE(makeEntry(c, source(), o).meta, u"Frame 120"_qs);
    c.commenter = u"Ana"_qs;
    o.includeCommenter = IncludeCommenter::no;
    QCOMPARE(makeEntry(c, source(), o).meta, u"Frame 120"_qs);

    // Text that trims to nothing is replaced by a placeholder in the muted colour, so the entry
    // still has a line to lay out.
    c.text = u"  \n\r\n "_qs;
    c.completed = c.hasAnnotation = c.hasReplies = false;
    entry = makeEntry(c, source(), o);
    QCOMPARE(entry.badges, QStringList());
    QCOMPARE(entry.framesetter->text(), u"(no text)"_qs);
    QCOMPARE(entry.framesetter->colour(), palette().muted);
}

// A picture is fitted into 148 × 130 with its shape kept, in whole points. For 480 × 270 the width
// decides: 148 × 270 / 480 = 83.25, so 83. For 270 × 480 the height decides: 130 × 270 / 480 =
// 73.125, so 73.
void PDFReportLayoutTest::stillBoxes_data()
{
    QTest::addColumn<QSize>("stillPixels");
    QTest::addColumn<QSize>("videoPixels");
    QTest::addColumn<QSizeF>("box");
    const QSize hd(1920, 1080);
    QTest::newRow("16:9 still") << QSize(480, 270) << QSize(640, 640) << QSizeF(148, 83);
    QTest::newRow("portrait still") << QSize(270, 480) << hd << QSizeF(73, 130);
    QTest::newRow("4:3 still") << QSize(480, 360) << hd << QSizeF(148, 111);
    QTest::newRow("one pixel") << QSize(1, 1) << hd << QSizeF(130, 130);
    QTest::newRow("unknown still size: the video's") << QSize(0, 0) << QSize(1080, 1080) << QSizeF(130, 130);
    QTest::newRow("no still: the video's") << QSize(-1, -1) << hd << QSizeF(148, 83);
    QTest::newRow("video sides below 2 count as 1") << QSize(0, 0) << QSize(0, 1) << QSizeF(130, 130);
}

void PDFReportLayoutTest::stillBoxes()
{
    QFETCH(QSize, stillPixels);
    QFETCH(QSize, videoPixels);
    QFETCH(QSizeF, box);
    CommentSource s = source();
    s.width = videoPixels.width();
    s.height = videoPixels.height();
    Options o = options(PageSize::a4, true);
    // The size -1 × -1 is the rows' sign for no still at frame 7. A still of 0 × 0 is inserted, so
    // that entry has a picture but takes its shape from the video.
    if (stillPixels != QSize(-1, -1))
        o.stills.insert(7, Still{QByteArray("jpeg"), stillPixels});

    const Entry entry = makeEntry(comment(7, 0, u"x"_qs), s, o);
    QCOMPARE(entry.stillSize, box);
    QCOMPARE(entry.still.has_value(), stillPixels != QSize(-1, -1));
    // A zero side leaves no shape to keep, so the whole box is used.
    QCOMPARE(stillBoxSize(QSizeF(0, 100)), QSizeF(148, 130));
}

void PDFReportLayoutTest::bodyLinesAndParagraphs()
{
    // Short words never wrap, so these heights hold for any font: 14.5 a line, 5 after a paragraph.
    const BodyText body(u"one\r\ntwo\n\nfour"_qs, palette().ink);
    const qreal width = 300;
    // The text is 14 characters long, CR LF counting as two, in four paragraphs of which the third
    // is empty. The last one adds no space below: 4 × 14.5 + 3 × 5 = 73.
    TextFrame frame = body.frame(0, width, 1000);
    QCOMPARE(frame.range, (TextRange{0, body.length()}));
    QCOMPARE(frame.textHeight, 4 * 14.5 + 3 * 5);

    // 34 points hold two lines and the space between them; the space after the second is not
    // charged. The range includes the breaks, 5 characters for "one\r\n" and 4 for "two\n", so it
    // ends at 9. At 33.9 the second line no longer fits.
    frame = body.frame(0, width, 14.5 + 5 + 14.5);
    QCOMPARE(frame.range, (TextRange{0, 9}));
    QCOMPARE(frame.textHeight, 34.0);
    frame = body.frame(0, width, 33.9);
    QCOMPARE(frame.range, (TextRange{0, 5}));

    // A frame that begins after the first paragraph starts its lines at its own top.
    frame = body.frame(5, width, 14.5);
    QCOMPARE(frame.range, (TextRange{5, 4}));
    QCOMPARE(frame.textHeight, 14.5);
    // A frame too low for a line, or without width, comes back with an empty range. Code that
    // continues from the end of a range would make no progress on it.
    QCOMPARE(body.frame(0, width, 14.4).range.length, 0);
    QCOMPARE(body.frame(0, 0, 1000).range.length, 0);
}

// No entries give a single empty page and not an empty list, which leaves a page for the header
// and keeps first() and last() valid.
void PDFReportLayoutTest::emptySetIsOnePage()
{
    const QList<Page> pages = paginate({}, StillColumn::none, 841.89, 491.28, 70);
    QCOMPARE(pages.size(), 1);
    QVERIFY(pages.first().isEmpty());
}

void PDFReportLayoutTest::entriesPerPageWithWideStills_data()
{
    QTest::addColumn<PageSize>("pageSize");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("perPage");
    // A4: 713.89 of content. An entry needs its still and the space below it, 83 + 13, above
    // the footer: five after the header (at 510 the next still ends at 606, at 620 it would
    // end at 716), six on a page of their own.
    QTest::newRow("A4, first page full") << PageSize(PageSize::a4) << 5 << QList<int>{5};
    QTest::newRow("A4, one more") << PageSize(PageSize::a4) << 6 << QList<int>{5, 1};
    QTest::newRow("A4, second page full") << PageSize(PageSize::a4) << 11 << QList<int>{5, 6};
    QTest::newRow("A4, one more again") << PageSize(PageSize::a4) << 12 << QList<int>{5, 6, 1};
    // US Letter: 664 of content; 70 + 4 × 110 + 96 = 606 fits, 716 does not; 5 × 110 + 96 = 646.
    QTest::newRow("Letter, first page full") << PageSize(PageSize::usLetter) << 5 << QList<int>{5};
    QTest::newRow("Letter, one more") << PageSize(PageSize::usLetter) << 6 << QList<int>{5, 1};
    QTest::newRow("Letter, second page full") << PageSize(PageSize::usLetter) << 11 << QList<int>{5, 6};
    QTest::newRow("Letter, one more again") << PageSize(PageSize::usLetter) << 12 << QList<int>{5, 6, 1};
}

void PDFReportLayoutTest::entriesPerPageWithWideStills()
{
    QFETCH(PageSize, pageSize);
    QFETCH(int, count);
    QFETCH(QList<int>, perPage);
    const Options o = options(pageSize, true);
    const QList<Page> pages = paginate(oneLineEntries(count, o), StillColumn::shown, pageSize.points().height(),
                                       textColumnWidth(pageSize, StillColumn::shown), 70);
    QCOMPARE(fragmentsPerPage(pages), perPage);
    // One line of text cannot be split, so an entry moves to the next page whole and keeps its
    // height of 83 + 13 + 14 = 110.
    for (const Page &page : pages) {
        for (const Fragment &fragment : page) {
            QVERIFY(fragment.opensEntry && fragment.closesEntry);
            QCOMPARE(fragment.height, 110.0);
        }
    }
    QCOMPARE(pages.last().last().entry, count - 1);
}

void PDFReportLayoutTest::stillFitsExactlyAtThePageBoundary()
{
    // A square still after the header needs 70 + 130 + 13 of content: 213, a page 341 high.
    Options o = options(PageSize::a4, true);
    o.stills.insert(0, Still{QByteArray("jpeg"), QSize(1080, 1080)});
    const QList<Entry> entries{makeEntry(comment(0, 0, u"Square"_qs), source(), o)};

    // 341 - 128 leaves exactly the 213 needed. The 14 after the entry is not part of the fit: the
    // fragment is 157 high and would reach 227.
    QList<Page> pages = paginate(entries, StillColumn::shown, 341, 300, 70);
    QCOMPARE(fragmentsPerPage(pages), (QList<int>{1}));
    QCOMPARE(pages[0][0].height, 130.0 + 13 + 14);

    // With a hundredth of a point less the entry moves on whole. Page one is left with the header
    // alone, hence the 0, and page two has room because no header takes 70 from it.
    pages = paginate(entries, StillColumn::shown, 340.99, 300, 70);
    QCOMPARE(fragmentsPerPage(pages), (QList<int>{0, 1}));
}

void PDFReportLayoutTest::tallStillsNeverReachTheFooter()
{
    // Stills of every shape, one-line and longer comments mixed: each still ends, with the
    // space below it, above the footer zone of its page.
    const QList<QSize> shapes{{480, 270}, {270, 480}, {480, 480}, {480, 360}, {200, 480}};
    for (const PageSize pageSize : PageSize::all()) {
        Options o = options(pageSize, true);
        QList<Entry> entries;
        // Five shapes run against a cycle of seven texts, so within 60 entries each shape meets a
        // three-line comment. Three lines are 53.5 high, which with the 36 above them passes the
        // 83 of a wide still, so both text and picture get to decide an entry's height.
        for (int i = 0; i < 60; ++i) {
            o.stills.insert(i, Still{QByteArray("jpeg"), shapes[i % shapes.size()]});
            const QString text = i % 7 == 3 ? u"Line one\nLine two\nLine three"_qs : u"Short"_qs;
            entries.append(makeEntry(comment(i, 0, text), source(), o));
        }
        const qreal available = Geometry::contentHeight(pageSize.points().height());
        const QList<Page> pages = paginate(entries, StillColumn::shown, pageSize.points().height(),
                                           textColumnWidth(pageSize, StillColumn::shown), 70);
        int laidOut = 0;
        for (qsizetype p = 0; p < pages.size(); ++p) {
            // Replays the layout by adding up fragment heights, starting below the header on page
            // one and at the top elsewhere.
            qreal top = p == 0 ? 70 : 0;
            for (const Fragment &fragment : pages[p]) {
                const Entry &entry = entries[fragment.entry];
                QVERIFY2(top + entry.stillSize.height() + Geometry::belowBody <= available,
                         qPrintable(u"entry %1 on page %2"_qs.arg(fragment.entry).arg(p + 1)));
                top += fragment.height;
                ++laidOut;
            }
        }
        // One fragment for each entry: a dropped or split entry would change the sum.
        QCOMPARE(laidOut, entries.size());
    }
}

void PDFReportLayoutTest::oneLineEntryTakesItsStillsHeight()
{
    Options o = options(PageSize::a4, true);
    o.stills.insert(0, Still{QByteArray("jpeg"), QSize(1920, 1080)});
    const QList<Page> pages =
        paginate({makeEntry(comment(0, 0, u"One line"_qs), source(), o)}, StillColumn::shown, 841.89, 327.28, 70);
    QCOMPARE(pages.size(), 1);
    // The values are entry, text range, body height, opening, closing and total height. The line
    // needs far less than 47, but the body is stretched to the bottom of the still: 36 + 47 + 13 +
    // 14 = 110.
    QCOMPARE(pages[0], (Page{Fragment{0, {0, 8}, 83 - 36, true, true, 110}}));

    // Without a still column the same entry is only as tall as its line.
    const QList<Page> plain =
        paginate({makeEntry(comment(0, 0, u"One line"_qs), source(), Options())}, StillColumn::none, 841.89,
                 491.28, 70);
    // The line of 14.5 counts as 15 here, which makes the entry 78 high, the figure
    // entryWithoutRoomStartsNewPage() builds on.
    QCOMPARE(plain[0], (Page{Fragment{0, {0, 8}, 15, true, true, 36 + 15 + 13 + 14}}));
}

void PDFReportLayoutTest::longCommentContinues()
{
    // The still column narrows the text from 491.28 to 327.28, so lines and pages break elsewhere,
    // but the rules for splitting must hold in both cases.
    for (const bool withStills : {false, true}) {
        const Options o = options(PageSize::a4, withStills);
        const StillColumn stills = stillColumn(o);
        const QList<Entry> entries{makeEntry(comment(0, 0, u"Before"_qs), source(), o),
                                   makeEntry(comment(1, 0, longText() + u'\n' + longText()), source(), o),
                                   makeEntry(comment(2, 0, u"After"_qs), source(), o)};
        const QList<Page> pages =
            paginate(entries, stills, 841.89, textColumnWidth(PageSize::a4, stills), 70);
        QVERIFY(pages.size() >= 3);

        // The long entry opens on page one and goes on, each piece where the last one ended,
        // only the last one closing it and only the first one carrying the head.
        qsizetype next = 0;
        for (qsizetype p = 0; p < pages.size(); ++p) {
            for (const Fragment &fragment : pages[p]) {
                if (fragment.entry != 1)
                    continue;
                QCOMPARE(fragment.range.location, next);
                QCOMPARE(fragment.opensEntry, next == 0);
                QCOMPARE(fragment.closesEntry, fragment.range.end() == entries[1].bodyLength);
                // A continuation stands first on its page, with 19 above its body where a head
                // would take 36. The 14 after an entry is added to the closing piece and left out
                // while the text goes on.
                if (!fragment.opensEntry) {
                    QCOMPARE(pages[p].first(), fragment);
                    QCOMPARE(fragment.height, 19 + fragment.bodyHeight + 13 + (fragment.closesEntry ? 14 : 0));
                } else {
                    QCOMPARE(p, 0);
                }
                // A piece that leaves text over ends its page; an entry placed after it would
                // break the reading order.
                if (!fragment.closesEntry)
                    QCOMPARE(pages[p].last(), fragment);
                next = fragment.range.end();
            }
        }
        // Together the pieces cover the body to its last character, and the short entry after it
        // still follows.
        QCOMPARE(next, entries[1].bodyLength);
        QCOMPARE(pages.last().last().entry, 2);
    }
}

void PDFReportLayoutTest::entryWithoutRoomStartsNewPage()
{
    // Without stills a one-line entry is 78 high; after the header and seven entries 616 of
    // 713.89 are used, which leaves 48.89 for the text of an eighth entry; after eight, 694 leave
    // less than 29 for a ninth.
    const Options o = options(PageSize::a4, false);
    QList<Entry> entries;
    for (int i = 0; i < 9; ++i)
        entries.append(makeEntry(comment(i, 0, u"Note"_qs), source(), o));
    const QList<Page> pages = paginate(entries, StillColumn::none, 841.89, 491.28, 70);
    // The eighth entry needs 15 of the 48.89 and ends at 694. The head of a ninth would reach 694
    // + 36 = 730, past 713.89, so index 8 opens page two.
    QCOMPARE(fragmentsPerPage(pages), (QList<int>{8, 1}));
    QVERIFY(pages[0].last().closesEntry);
    QCOMPARE(pages[1].first().entry, 8);
}

// Measuring text with QFont needs a GUI application, which QTEST_MAIN creates when Qt Gui is
// enabled for the target. The moc include has to follow because the Q_OBJECT class is defined in
// this .cpp file.
QTEST_MAIN(PDFReportLayoutTest)
#include "tst_pdfreportlayout.moc"
