/*
 * Builds PDF review reports from comment sets and inspects the result from outside, with the
 * poppler command line tools and qpdf. A test fills a CommentSource and Options, calls build(),
 * and hands the bytes to PdfFile, which writes them to a temporary file and runs a tool for each
 * question about text, word boxes, images, fonts or structure. Expected page counts come from
 * layoutOf(), which runs the layout functions on the same input, or from fixed numbers. Positions
 * are in points from the top left of the page. The thumbnail tests look at rendered pixels
 * instead.
 */
#include "export/pdfreportbuilder.h"
#include "export/pdfreportlayout.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

#include "pdfreportfixture.h"

using namespace PDFReportBuilder;

namespace {

QByteArray jpeg(QSize size, const QColor &colour)
{
    // JPEG has no alpha channel, so a format without one loses nothing when the image is saved.
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QPainter painter(&image);
    painter.setPen(Qt::white);
    painter.drawLine(0, 0, size.width(), size.height());
    painter.end();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 80);
    return buffer.data();
}

// The report with one still, so that its text is set in the column beside the stills.
std::optional<QByteArray> reportWithOneStill(const CommentSource &s)
{
    // The still sits on frame 0, so a caller needs a comment on that frame for it to be drawn. The
    // callers get this by placing their first comment at s.comments.size(), which is 0 for an
    // empty list.
    Options o;
    o.stills.insert(0, Still{jpeg(QSize(480, 270), Qt::darkCyan), QSize(480, 270)});
    return build(s, o);
}

// Comments out of order (two on frame 48), badges, a reply, a comment longer than a page,
// a blank one and plain notes.
CommentSource review()
{
    // The report test spells out this set's numbers, so a change here must be made there too: 13
    // comments with 1 completed, and 2400 frames, which at 24 fps are 100 seconds or 00:01:40:00.
    CommentSource s;
    s.name = u"Cut 3.mov"_qs;
    s.totalFrames = 2400;
    s.comments.append(comment(48, 2, u"Second on 48: the cut is late."_qs, u" Ana "_qs));
    s.comments.last().completed = true;
    s.comments.append(comment(12, 0, u"First at 12: warmer grade."_qs, u"Ben"_qs));
    s.comments.last().hasAnnotation = true;
    s.comments.last().hasReplies = true;
    // Index -1 puts the reply ahead of the completed comment on the same frame, which has index 2,
    // although it is appended later.
    s.comments.append(comment(48, -1, u"Reply on 48: agreed."_qs));
    s.comments.last().isReply = true;
    s.comments.append(comment(96, 3, longText(), u"Cara"_qs));
    for (int i = 0; i < 8; ++i)
        s.comments.append(comment(120 + 24 * i, 4 + i, u"Note number %1"_qs.arg(i), u"Dan"_qs));
    // Frame 400 is 16 seconds and 16 frames at 24 fps, so this entry reads 00:00:16:16. Its text
    // is only white space and is reported as "(no text)".
    s.comments.append(comment(400, 20, u" \n  "_qs, u"Eve"_qs));
    return s;
}

// Wide stills for every frame but 144, a portrait one at frame 12.
QHash<qint64, Still> stillsFor(const CommentSource &s)
{
    // The hash keeps one still per frame, so the two comments on frame 48 share the one inserted
    // last. The portrait still replaces the wide one at frame 12 and therefore has to come after
    // the loop. For the 13 comments of review() this leaves 11 stills and 12 drawn images: two on
    // frame 48 and none for the note on 144.
    QHash<qint64, Still> stills;
    int shade = 0;
    for (const ReviewComment &c : s.comments)
        stills.insert(c.frame, Still{jpeg(QSize(480, 270), QColor(40, 60 + 10 * shade++, 160)), QSize(480, 270)});
    stills.insert(12, Still{jpeg(QSize(270, 480), QColor(160, 90, 40)), QSize(270, 480)});
    stills.remove(144);
    return stills;
}

struct Word {
    QString text;
    QRectF box;
};

// The defaults are what a failed run gives back: -1 never equals the exit code 0 that the tests
// ask for.
struct Tool {
    int exitCode = -1;
    QString output;
};

// Waits up to 60 seconds for the program to end. If it cannot start, runs too long or crashes, the
// result is a default Tool with empty output. Only standard output is returned, so a tool's error
// messages never mix with the text being compared.
Tool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
}

class PdfFile
{
public:
    explicit PdfFile(const QByteArray &bytes) : m_path(m_dir.filePath(u"report.pdf"_qs))
    {
        // The QFile is destroyed at the end of the constructor, which flushes and closes it, so a
        // tool started later reads the whole report.
        QFile file(m_path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }

    // Returns the value after "field:" in pdfinfo's output, or an empty string if no line has it.
    // The multiline option lets ^ and $ match at each line rather than only at the ends of the
    // output. The field goes into the pattern unescaped, so it must not contain characters special
    // to regular expressions.
    [[nodiscard]] QString info(const QString &field) const
    {
        const QRegularExpression line(u"^"_qs + field + u":\\s*(.*)$"_qs, QRegularExpression::MultilineOption);
        return line.match(run(u"pdfinfo"_qs, {m_path}).output).captured(1).trimmed();
    }
    [[nodiscard]] const QString &path() const { return m_path; }
    // A missing or unreadable value converts to 0, which no test expects as a page count.
    [[nodiscard]] int pages() const { return info(u"Pages"_qs).toInt(); }
    /// The text of one page (0: all pages), white space runs made one space.
    [[nodiscard]] QString text(int page = 0) const
    {
        // Pages count from 1 here, as in pdftotext, where the same number for -f and -l selects a
        // single page. The last argument "-" sends the text to standard output. Because
        // simplified() also turns line and page breaks into spaces, a phrase can be found even
        // where the report wraps it.
        QStringList arguments{u"-enc"_qs, u"UTF-8"_qs};
        if (page > 0)
            arguments << u"-f"_qs << QString::number(page) << u"-l"_qs << QString::number(page);
        return run(u"pdftotext"_qs, arguments << m_path << u"-"_qs).output.simplified();
    }
    /// All the text, without the direction marks pdftotext puts around right-to-left stretches.
    [[nodiscard]] QString textWithoutDirectionMarks() const
    {
        static const QRegularExpression marks(u"[\u202A-\u202E]"_qs);
        return text().remove(marks);
    }
    // A report without images still prints the two heading lines and gives 0. A run that fails
    // prints nothing and gives -2, so it cannot pass for a report without images.
    [[nodiscard]] int images() const
    {
        // Two heading lines, then one line per image.
        const QStringList lines = run(u"pdfimages"_qs, {u"-list"_qs, m_path}).output.split(u'\n', Qt::SkipEmptyParts);
        return static_cast<int>(lines.size()) - 2;
    }
    /// The words of a page with their boxes, in pdftotext's order.
    [[nodiscard]] QList<Word> words(int page) const
    {
        const QString boxes = run(u"pdftotext"_qs, {u"-bbox"_qs, u"-f"_qs, QString::number(page), u"-l"_qs,
                                                     QString::number(page), m_path, u"-"_qs})
                                  .output;
        // The raw string needs its own delimiter "re" because the pattern contains )" several
        // times, which would end a plain raw string. The four numbers are the left, top, right and
        // bottom edges.
        static const QRegularExpression box(
            uR"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"_qs);
        QList<Word> found;
        for (const QRegularExpressionMatch &match : box.globalMatch(boxes)) {
            const QPointF topLeft(match.captured(1).toDouble(), match.captured(2).toDouble());
            const QPointF bottomRight(match.captured(3).toDouble(), match.captured(4).toDouble());
            found.append({match.captured(5), QRectF(topLeft, bottomRight)});
        }
        return found;
    }
    // Gives the box of the first word that equals the text as a whole, in pdftotext's order. A
    // text with a space in it is never found, since it is split into several words.
    [[nodiscard]] std::optional<QRectF> word(const QString &text, int page) const
    {
        for (const Word &word : words(page)) {
            if (word.text == text)
                return word.box;
        }
        return std::nullopt;
    }
    // qpdf returns 0 only if it has neither errors nor warnings, so a file that merely needs a
    // warning fails as well.
    [[nodiscard]] bool structureIsSound() const { return run(u"qpdf"_qs, {u"--check"_qs, m_path}).exitCode == 0; }
    /// The rows of pdffonts, in words: name, type (one or two words), encoding, embedded, subset,
    /// text map, object number and generation.
    [[nodiscard]] QList<QStringList> fonts() const
    {
        QList<QStringList> rows;
        const QStringList lines = run(u"pdffonts"_qs, {m_path}).output.split(u'\n', Qt::SkipEmptyParts);
        // The first two lines are the column heading and its underline. With fewer than two lines
        // mid() returns an empty list.
        for (const QString &line : lines.mid(2))
            rows.append(line.split(u' ', Qt::SkipEmptyParts));
        return rows;
    }

private:
    // Must stay declared before m_path: members are initialised in this order, and the path is
    // made from the directory. The directory is removed with the object, so path() is of use only
    // while the PdfFile lives.
    QTemporaryDir m_dir;
    QString m_path;
};

// Gives the size as pdfinfo prints it, in points with the paper's name. A4's 210 × 297 mm are
// 595.28 × 841.89 points, and Letter's 8.5 × 11 inches are 612 × 792.
QString pageSizeText(PageSize size)
{
    return size == PageSize::a4 ? u"595.28 x 841.89 pts (A4)"_qs : u"612 x 792 pts (letter)"_qs;
}

// The pages the layout gives the report; the PDF must have as many.
QList<Page> layoutOf(const CommentSource &s, const Options &o)
{
    // Comments are sorted before they become entries, as paginate() fills the pages in list order.
    // The still column depends on the options and in turn sets the text width, so stills change
    // where the text wraps and how many pages there are.
    QList<Entry> entries;
    for (const ReviewComment &c : sortComments(s.comments))
        entries.append(makeEntry(c, s, o));
    const StillColumn stills = stillColumn(o);
    return paginate(entries, stills, o.pageSize.points().height(), textColumnWidth(o.pageSize, stills), 70);
}

} // namespace

// QTest runs initTestCase() first, and runs a slot once for each row that the slot of the same
// name ending in _data has added.
class PDFReportTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void report_data();
    void report();
    void wideStillsPerPage_data();
    void wideStillsPerPage();
    void emptySetHasHeaderAndFooter();
    void everyScriptReadsBack();
    void textReadsBackExactly();
    void controlCharactersDrawNothing();
    void longTitleIsShortened();
    void undecodableStillIsPlaceholder();
    void stillsKeepTheirJpegBytes();
    void thumbnail_data();
    void thumbnail();
    void thumbnailOfNoPdf();
    void buildsOnWorkerThreads();
};

// A failure here makes QTest leave out the other tests, so a missing tool is reported once by name
// instead of as many wrong page counts and texts.
void PDFReportTest::initTestCase()
{
    for (const QString &tool : {u"pdfinfo"_qs, u"pdftotext"_qs, u"pdfimages"_qs, u"pdffonts"_qs, u"qpdf"_qs})
        QVERIFY2(!QStandardPaths::findExecutable(tool).isEmpty(), qPrintable(tool + u" is missing"_qs));
}

// Every page size is combined with and without stills and with and without commenters, four rows
// for each size.
void PDFReportTest::report_data()
{
    QTest::addColumn<PageSize>("pageSize");
    QTest::addColumn<bool>("withStills");
    QTest::addColumn<IncludeCommenter>("commenter");
    for (const PageSize size : PageSize::all()) {
        for (const bool withStills : {false, true}) {
            for (const IncludeCommenter commenter : {IncludeCommenter::no, IncludeCommenter::yes}) {
                const QString name = size.label() + (withStills ? u", stills"_qs : u", no stills"_qs) +
                                     (commenter == IncludeCommenter::yes ? u", commenters"_qs : u""_qs);
                QTest::newRow(qPrintable(name)) << size << withStills << commenter;
            }
        }
    }
}

void PDFReportTest::report()
{
    QFETCH(PageSize, pageSize);
    QFETCH(bool, withStills);
    QFETCH(IncludeCommenter, commenter);
    const CommentSource s = review();
    Options o;
    o.pageSize = pageSize;
    o.includeCommenter = commenter;
    o.generatedAt = QDateTime(QDate(2026, 3, 14), QTime(9, 26));
    if (withStills)
        o.stills = stillsFor(s);

    const std::optional<QByteArray> bytes = build(s, o);
    QVERIFY(bytes && !bytes->isEmpty());
    const PdfFile pdf(*bytes);
    QVERIFY(pdf.structureIsSound());

    // Document info and pages.
    const QList<Page> pages = layoutOf(s, o);
    // The long comment has to run over a page end for the checks on continued pages to mean
    // anything.
    QVERIFY(pages.size() >= 3);
    QCOMPARE(pdf.pages(), pages.size());
    QCOMPARE(pdf.info(u"Page size"_qs), pageSizeText(pageSize));
    QCOMPARE(pdf.info(u"Title"_qs), u"Cut 3"_qs);
    QCOMPARE(pdf.info(u"Creator"_qs), u"Vellumar"_qs);

    // The header, then the entries by frame and index.
    const QString all = pdf.text();
    const QStringList inOrder{
        u"Cut 3 Cut 3.mov · 1920×1080 · 24 fps · 00:01:40:00 · 13 comments, 1 completed"_qs,
        u"00:00:00:12 DRAWING HAS REPLIES"_qs,
        u"First at 12: warmer grade."_qs,
        u"↳ 00:00:02:00"_qs,
        u"Reply on 48: agreed."_qs,
        u"00:00:02:00 COMPLETED"_qs,
        u"Second on 48: the cut is late."_qs,
        u"Paragraph 0 asks"_qs,
        u"Paragraph 39 asks"_qs,
        u"Note number 0"_qs,
        u"Note number 7"_qs,
        u"00:00:16:16"_qs,
        u"(no text)"_qs,
    };
    // Each search starts where the last match ended, so a piece that exists but stands too early
    // also fails. For example, the reply's 00:00:02:00 has to come before the completed comment's
    // 00:00:02:00.
    qsizetype at = 0;
    for (const QString &piece : inOrder) {
        const qsizetype found = all.indexOf(piece, at);
        QVERIFY2(found >= 0, qPrintable(u"not in order: "_qs + piece));
        at = found + piece.size();
    }
    QCOMPARE(all.contains(u"Ana · Frame 48"), commenter == IncludeCommenter::yes);
    QCOMPARE(all.contains(u"Dan · Frame 120"), commenter == IncludeCommenter::yes);
    QVERIFY(all.contains(u"Frame 48 Reply on 48"));
    if (commenter == IncludeCommenter::no)
        QVERIFY(!all.contains(u"Ana") && !all.contains(u"Dan"));

    // Every page has its footer; a page that goes on with the long comment starts with its
    // continued line.
    for (qsizetype n = 0; n < pages.size(); ++n) {
        const QString page = pdf.text(static_cast<int>(n + 1));
        QVERIFY2(page.contains(u"Exported from Vellumar · "), qPrintable(page));
        QVERIFY(page.contains(u"Exported from Vellumar · "_qs + Texts::footerDate(o.generatedAt, QLocale())));
        QVERIFY(page.endsWith(u"Page %1 of %2"_qs.arg(n + 1).arg(pages.size())));
        // The page goes on with an entry if its first piece does not open one. An empty page has
        // no first piece and counts as not continuing. The continued line shows 00:00:04:00,
        // because the long comment is on frame 96 and 96 / 24 is 4 seconds.
        const bool continues = !pages[n].isEmpty() && !pages[n].first().opensEntry;
        QCOMPARE(page.startsWith(u"00:00:04:00, continued "), continues);
        QCOMPARE(page.contains(u", continued"), continues);
        // The second page must be a continued one; otherwise the two comparisons above could pass
        // on every page without ever meeting a continued line.
        if (n == 1)
            QVERIFY(continues);
    }

    // Stills where they were handed in, the text column beside them.
    QCOMPARE(pdf.images(), withStills ? s.comments.size() - 1 : 0);
    const std::optional<QRectF> timecode = pdf.word(u"00:00:00:12"_qs, 1);
    QVERIFY(timecode);
    // Without stills the text starts at the left margin of 52 points. With them it starts at 216,
    // which leaves 164 points for the still column and its gap.
    QVERIFY(qAbs(timecode->left() - (withStills ? 216 : 52)) < 0.5);
    // "Cut" also occurs in the file name below the title; word() returns the first match, which is
    // the title.
    const std::optional<QRectF> title = pdf.word(u"Cut"_qs, 1);
    QVERIFY(title && qAbs(title->left() - 52) < 1.5 && qAbs(title->top() - 54) < 1.5);
    // The page line is drawn last, ending at the right margin.
    const Word pageCount = pdf.words(1).last();
    QCOMPARE(pageCount.text, QString::number(pages.size()));
    // On A4 the right edge is expected at 595.28 - 52 = 543.28 points, on Letter at 612 - 52 =
    // 560.
    QVERIFY(qAbs(pageCount.box.right() - (pageSize.points().width() - 52)) < 0.5);
}

// The first page holds five entries with wide stills and a later page holds six. So 5 fill one
// page and 11 fill two, while 6 and 12 each need one page more.
void PDFReportTest::wideStillsPerPage_data()
{
    QTest::addColumn<PageSize>("pageSize");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("pages");
    for (const PageSize size : PageSize::all()) {
        QTest::newRow(qPrintable(size.label() + u", 5"_qs)) << size << 5 << 1;
        QTest::newRow(qPrintable(size.label() + u", 6"_qs)) << size << 6 << 2;
        QTest::newRow(qPrintable(size.label() + u", 11"_qs)) << size << 11 << 2;
        QTest::newRow(qPrintable(size.label() + u", 12"_qs)) << size << 12 << 3;
    }
}

void PDFReportTest::wideStillsPerPage()
{
    QFETCH(PageSize, pageSize);
    QFETCH(int, count);
    QFETCH(int, pages);
    CommentSource s;
    s.name = u"Wide.mp4"_qs;
    Options o;
    o.pageSize = pageSize;
    const QByteArray still = jpeg(QSize(480, 270), Qt::darkCyan);
    for (int i = 0; i < count; ++i) {
        s.comments.append(comment(i * 10, i, u"Note %1"_qs.arg(i)));
        o.stills.insert(i * 10, Still{still, QSize(480, 270)});
    }
    const std::optional<QByteArray> bytes = build(s, o);
    QVERIFY(bytes);
    const PdfFile pdf(*bytes);
    QCOMPARE(pdf.pages(), pages);
    // Only the last page is read, so the last note must have landed there and not merely somewhere
    // in the report.
    QVERIFY(pdf.text(pages).contains(u"Note %1"_qs.arg(count - 1)));
}

void PDFReportTest::emptySetHasHeaderAndFooter()
{
    CommentSource s;
    const std::optional<QByteArray> bytes = build(s, Options());
    QVERIFY(bytes);
    const PdfFile pdf(*bytes);
    QCOMPARE(pdf.pages(), 1);
    QCOMPARE(pdf.info(u"Title"_qs), u"Review Notes"_qs);
    const QString text = pdf.text(1);
    // The expected start stops before the date, as the options leave generatedAt unset here.
    // Without a source name the title is "Review Notes" and the header leaves the file name out.
    const QString expected =
        u"Review Notes · 1920×1080 · 24 fps · 00:00:00:00 · 0 comments Exported from Vellumar · "_qs;
    QVERIFY2(text.startsWith(expected), qPrintable(text));
    QVERIFY(text.endsWith(u"Page 1 of 1"));
}

void PDFReportTest::everyScriptReadsBack()
{
    CommentSource s;
    s.name = u"Scripts — テスト.mov"_qs;
    const QList<std::pair<QString, QString>> notes{
        {u"田中"_qs, u"日本語のテスト カットが遅い"_qs},
        {u"王"_qs, u"中文测试 颜色太暖了"_qs},
        {u"김민수"_qs, u"한국어 테스트 소리가 너무 커요"_qs},
        {u"علي"_qs, u"اختبار عربي القطع متأخر"_qs},
        {u"דנה"_qs, u"בדיקה בעברית החיתוך מאוחר"_qs},
        {u"Eve"_qs, u"Emoji 😀 👍🏽 🎬 ❤ 🇮🇹 done"_qs},
    };
    for (const auto &[who, text] : notes)
        s.comments.append(comment(s.comments.size(), 0, text, who));
    // Control characters and a name broken over two lines.
    s.comments.append(comment(10, 0, u"Bell\u0007here"_qs, u"Ann\nLee"_qs));
    const std::optional<QByteArray> bytes = reportWithOneStill(s);
    QVERIFY(bytes);
    const PdfFile pdf(*bytes);
    QVERIFY(pdf.structureIsSound());

    const QList<QStringList> fonts = pdf.fonts();
    QVERIFY(fonts.size() >= 3);
    // The fields are counted from the end because the type takes one or two words. In a row of
    // eight words, "embedded" is at index 3 and "text map" at 5; a two-word type moves both up by
    // one, but n - 5 and n - 3 still find them.
    for (const QStringList &font : fonts) {
        const qsizetype n = font.size();
        QVERIFY2(n >= 8 && font[n - 5] == u"yes" && font[n - 3] == u"yes", qPrintable(font.join(u' ')));
    }

    const QString text = pdf.textWithoutDirectionMarks();
    QVERIFY2(text.startsWith(u"Scripts — テスト Scripts — テスト.mov · "_qs), qPrintable(text));
    // Words are looked up one at a time, so neither wrapping nor the order of the words matters
    // here. textReadsBackExactly() compares whole notes.
    for (const auto &[who, note] : notes) {
        for (const QString &word : QStringList{who} + note.split(u' '))
            QVERIFY2(text.contains(word), qPrintable(word + u" not in: "_qs + text));
    }
    // Both the bell character and the line break in the name come back as a single space.
    QVERIFY2(text.contains(u"Ann Lee · Frame 10 Bell here"), qPrintable(text));
}

void PDFReportTest::textReadsBackExactly()
{
    // Glyphs that stand for several characters (ligatures, conjuncts, joined or reordered
    // forms) and characters beyond U+FFFF must all come back, in their order.
    const QList<std::pair<const char *, QString>> notes{
        {"latin ligatures", u"Short first, a flat file; the office is baffled."_qs},
        {"arabic lam-alef", u"لا بأس السلام عليكم"_qs},
        {"hebrew", u"שלום החיתוך מאוחר"_qs},
        {"devanagari conjuncts", u"क्षमा करें, हिन्दी विद्यालय में"_qs},
        {"thai", u"ภาษาไทย สีอุ่นเกินไป"_qs},
        {"cjk", u"日本語のテスト 中文测试 한국어"_qs},
        {"emoji", u"Emoji 😀 👍🏽 🎬 ❤ done"_qs},
    };
    CommentSource s;
    for (const auto &[name, text] : notes)
        s.comments.append(comment(s.comments.size() * 24, 0, text));
    const std::optional<QByteArray> bytes = reportWithOneStill(s);
    QVERIFY(bytes);
    const PdfFile pdf(*bytes);
    QVERIFY(pdf.structureIsSound());

    const QString text = pdf.textWithoutDirectionMarks();
    qsizetype at = 0;
    for (const auto &[name, note] : notes) {
        // The spaces around the note make sure that nothing is added at either end. The match
        // starts at the leading space, so the next search begins on the note's last character and
        // the trailing space is still ahead of it.
        const qsizetype found = text.indexOf(u' ' + note + u' ', at);
        QVERIFY2(found >= 0, qPrintable(QString::fromLatin1(name) + u": "_qs + note + u" not in: "_qs + text));
        at = found + note.size();
    }
}

void PDFReportTest::controlCharactersDrawNothing()
{
    // Text from any file: controls, separators and marks with nothing to sit on give no glyphs,
    // alone on a line or between letters; the printable text around them comes back.
    QString everyControl;
    for (char16_t c = 0; c < 0x20; ++c)
        everyControl += u"a"_qs + QChar(c);
    everyControl += u"a\u007Fb"_qs;
    const QList<QString> notes{
        everyControl,
        u"\v"_qs,
        u"\f"_qs,
        u"\u0085"_qs,
        u"one\vtwo\fthree\u0085four"_qs,
        u"line\u2028next\u2029last"_qs,
        u"\u2028"_qs,
        u"\u0301\u0308 lone marks"_qs,
        u"\u0301"_qs,
        u"\n\n\nempty lines\n\n"_qs,
        u"\r\n\t"_qs,
        u"gap\v\vafter\f\u0085end"_qs,
        u"blank\n\n\nlines"_qs,
        u"only\n\u0001\n\u0301\n\u2028\ncontrols"_qs,
    };
    CommentSource s;
    // Each string is used as text and as commenter, so both ways into the report meet the
    // controls.
    for (const QString &text : notes)
        s.comments.append(comment(s.comments.size() * 24, 0, text, text));
    const std::optional<QByteArray> bytes = reportWithOneStill(s);
    QVERIFY(bytes);
    const PdfFile pdf(*bytes);
    QVERIFY(pdf.structureIsSound());
    // Some controls, such as the tab, may read back as a space. Spaces are therefore removed from
    // the report here and from the expected words below, so that only the printable characters are
    // compared.
    const QString text = pdf.text().remove(u' ');
    for (const QString &word : {u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab"_qs, u"one"_qs, u"two"_qs, u"three"_qs, u"four"_qs,
                                u"line"_qs, u"next"_qs, u"last"_qs, u"lone marks"_qs, u"empty lines"_qs,
                                u"gap"_qs, u"after"_qs, u"end"_qs, u"blank"_qs, u"lines"_qs, u"only"_qs, u"controls"_qs}) {
        QVERIFY2(text.contains(QString(word).remove(u' ')), qPrintable(word + u" not in: "_qs + text));
    }
}

void PDFReportTest::longTitleIsShortened()
{
    CommentSource s;
    s.comments.append(comment(0, 0, u"Only note"_qs));
    Options o;
    // Twenty words of 8 letters with 19 spaces make 179 characters. The document info keeps all of
    // them; only the title drawn on the page is cut.
    o.title = QStringList(20, u"Overlong"_qs).join(u' ');
    const std::optional<QByteArray> bytes = build(s, o);
    QVERIFY(bytes);
    const PdfFile pdf(*bytes);
    QCOMPARE(pdf.info(u"Title"_qs), o.title);
    const QString first = pdf.text(1).section(u'…', 0, 0);
    QVERIFY2(pdf.text(1).contains(u'…'), qPrintable(pdf.text(1)));
    QVERIFY(first.startsWith(u"Overlong Overlong"));
    QVERIFY(first.size() < o.title.size());
    // The shortened title still ends inside the content width.
    const std::optional<QRectF> ellipsis = pdf.word(u"…"_qs, 1);
    // word() compares whole words, so the ellipsis has to be a word of its own. The default page
    // is A4, which puts the limit at 543.28 points.
    QVERIFY(ellipsis && ellipsis->right() <= 595.28 - 52 + 0.01);
}

void PDFReportTest::undecodableStillIsPlaceholder()
{
    CommentSource s;
    s.comments.append(comment(5, 0, u"Broken still"_qs));
    Options o;
    // The bytes cannot be decoded, yet the size is a valid one. The build still succeeds and the
    // text still starts at 216, beside the space kept for the still.
    o.stills.insert(5, Still{QByteArray("no picture"), QSize(480, 270)});
    const std::optional<QByteArray> bytes = build(s, o);
    QVERIFY(bytes);
    const PdfFile pdf(*bytes);
    QCOMPARE(pdf.images(), 0);
    const std::optional<QRectF> text = pdf.word(u"Broken"_qs, 1);
    QVERIFY(text && qAbs(text->left() - 216) < 0.5);
}

void PDFReportTest::stillsKeepTheirJpegBytes()
{
    // Colour, portrait and grey stills, one shared by two comments on its frame.
    QImage grey(320, 240, QImage::Format_Grayscale8);
    grey.fill(90);
    QBuffer greyJpeg;
    greyJpeg.open(QIODevice::WriteOnly);
    QVERIFY(grey.save(&greyJpeg, "JPEG", 72));
    const QList<QByteArray> jpegs{jpeg(QSize(480, 270), Qt::darkCyan), jpeg(QSize(270, 480), Qt::darkRed),
                                  greyJpeg.data()};
    const QList<QSize> sizes{{480, 270}, {270, 480}, {320, 240}};
    CommentSource s;
    Options o;
    for (qsizetype i = 0; i < jpegs.size(); ++i) {
        s.comments.append(comment(i * 10, i, u"Note %1"_qs.arg(i)));
        o.stills.insert(i * 10, Still{jpegs[i], sizes[i]});
    }
    // This comment has index 9 and so comes second on frame 0. The drawing order is then still 0,
    // 0, 1, 2, which is why the checks below pick entry 0 for i = 0 and entry i - 1 after that.
    s.comments.append(comment(0, 9, u"Second on the first frame"_qs));
    const std::optional<QByteArray> bytes = build(s, o);
    QVERIFY(bytes);
    const PdfFile pdf(*bytes);
    QVERIFY(pdf.structureIsSound());

    // Each drawn as the JPEG it came as, at its own size, once per picture.
    const QStringList lines =
        run(u"pdfimages"_qs, {u"-list"_qs, pdf.path()}).output.split(u'\n', Qt::SkipEmptyParts).mid(2);
    QCOMPARE(lines.size(), 4);
    QSet<QString> objects;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // In pdfimages' list the columns used are 3 width, 4 height, 5 colour, 8 encoding and 10
        // object number. value() gives an empty string for a missing column, so a short row fails
        // the comparison instead of reading past the end.
        const QStringList columns = lines[i].split(u' ', Qt::SkipEmptyParts);
        const QSize size = sizes[i == 0 ? 0 : i - 1];
        QCOMPARE(columns.value(3), QString::number(size.width()));
        QCOMPARE(columns.value(4), QString::number(size.height()));
        QCOMPARE(columns.value(5), i == 3 ? u"gray"_qs : u"rgb"_qs);
        QCOMPARE(columns.value(8), u"jpeg"_qs);
        objects.insert(columns.value(10));
    }
    // Four images drawn from three objects: the picture shared on frame 0 is stored once and used
    // twice.
    QCOMPARE(objects.size(), 3);

    QTemporaryDir out;
    // With -all, pdfimages writes JPEG data out unchanged, which is what makes the byte comparison
    // possible. The files are numbered in drawing order, so sorting by name keeps the order used
    // above.
    QCOMPARE(run(u"pdfimages"_qs, {u"-all"_qs, pdf.path(), out.filePath(u"still"_qs)}).exitCode, 0);
    const QStringList extracted = QDir(out.path()).entryList({u"still-*.jpg"_qs}, QDir::Files, QDir::Name);
    QCOMPARE(extracted.size(), 4);
    for (qsizetype i = 0; i < extracted.size(); ++i) {
        QFile file(out.filePath(extracted[i]));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY2(file.readAll() == jpegs[i == 0 ? 0 : i - 1], qPrintable(extracted[i]));
    }
}

// The image is 300 pixels wide for the 150 that thumbnail() asks for, and its height follows the
// page: 300 × 841.89 / 595.28 is about 424, and 300 × 792 / 612 about 388.
void PDFReportTest::thumbnail_data()
{
    QTest::addColumn<PageSize>("pageSize");
    QTest::addColumn<QSize>("size");
    QTest::newRow("A4") << PageSize(PageSize::a4) << QSize(300, 424);
    QTest::newRow("US Letter") << PageSize(PageSize::usLetter) << QSize(300, 388);
}

void PDFReportTest::thumbnail()
{
    QFETCH(PageSize, pageSize);
    QFETCH(QSize, size);
    const CommentSource s = review();
    Options o;
    o.pageSize = pageSize;
    const std::optional<QByteArray> bytes = build(s, o);
    QVERIFY(bytes);
    const std::optional<Thumbnail> thumbnail = firstPageThumbnail(*bytes, 150);
    QVERIFY(thumbnail);
    QCOMPARE(thumbnail->image.size(), size);
    QCOMPARE(thumbnail->pageCount, layoutOf(s, o).size());
    // The title is drawn dark near the top left; the page around it stays white.
    QVERIFY(qGray(thumbnail->image.pixel(2, 2)) > 250);
    // On A4 a point is about half a pixel (300 / 595.28), so a title at 52 and 54 points starts
    // near pixel 26, 27. The loop scans the area just inside that corner, and a single dark pixel
    // is enough.
    int darkest = 255;
    for (int x = 28; x < 80; ++x) {
        for (int y = 28; y < 46; ++y)
            darkest = std::min(darkest, qGray(thumbnail->image.pixel(x, y)));
    }
    QVERIFY(darkest < 100);
}

// Both empty data and data with only a PDF header must give no thumbnail.
void PDFReportTest::thumbnailOfNoPdf()
{
    QVERIFY(!firstPageThumbnail(QByteArray(), 150));
    QVERIFY(!firstPageThumbnail(QByteArray("%PDF-1.4 but nothing else"), 150));
}

void PDFReportTest::buildsOnWorkerThreads()
{
    // The document model builds reports off the GUI thread, sometimes two at once.
    const CommentSource s = review();
    Options a4;
    a4.stills = stillsFor(s);
    // The copy shares its stills with a4, so both threads read the same JPEG data. Qt's containers
    // count their references atomically, which allows this as long as neither thread changes the
    // data.
    Options letter = a4;
    letter.pageSize = PageSize::usLetter;
    std::optional<QByteArray> first;
    std::optional<QByteArray> second;
    std::thread one([&] { first = build(s, a4); });
    std::thread two([&] { second = build(s, letter); });
    // The threads write to locals captured by reference, so both must be joined before the results
    // are read. Destroying a std::thread that is still joinable would also end the program.
    one.join();
    two.join();
    QVERIFY(first && second);
    QCOMPARE(PdfFile(*first).pages(), layoutOf(s, a4).size());
    QCOMPARE(PdfFile(*second).pages(), layoutOf(s, letter).size());
    QCOMPARE(PdfFile(*second).info(u"Page size"_qs), pageSizeText(PageSize::usLetter));
}

// Qt's fonts and text drawing need a QGuiApplication, which this macro sets up when Qt GUI is
// linked; QTEST_GUILESS_MAIN would create only a QCoreApplication.
QTEST_MAIN(PDFReportTest)
#include "tst_pdfreport.moc"
