/*
 * Checks the EDL text built from a set of comments: a header, then three lines for each commented
 * frame. Most tests build a small source, split the result at line feeds and look at the first
 * event, whose second line carries text, colour and commenters between bars. The rows show which
 * characters are replaced to keep that layout readable, and how record times behave at their
 * limits. The colour test covers the one colour whose stored name differs from the name written
 * for Resolve.
 */
#include "export/edlbuilder.h"
#include "markerfixtures.h"

#include <QTest>

#include <limits>

using EDLBuilder::MarkerColor;
using MarkerFixtures::comment;
using MarkerFixtures::sourceWith;

namespace {

// The event and comment lines of the first event of an EDL.
struct FirstEvent {
    QString eventLine;
    QString commentLine;
};

// The title, the FCM line and an empty line come first, so the event is at index 3 and its comment
// at 4. value() gives an empty string when the EDL is shorter, which fails the comparison instead
// of reading past the end.
FirstEvent firstEvent(const QString &edl)
{
    const QStringList lines = edl.split(u'\n');
    return {lines.value(3), lines.value(4)};
}

} // namespace

class EDLBuilderTest : public QObject
{
    Q_OBJECT

private slots:
    void goldenFile();
    void commentLine_data();
    void commentLine();
    void eventTimes_data();
    void eventTimes();
    void eventNumbersGrowPastThreeDigits();
    void titleStaysOneLine();
    void withoutComments();
    void colours();
};

void EDLBuilderTest::goldenFile()
{
    const QString edl =
        EDLBuilder::build(MarkerFixtures::representative(), IncludeCommenter::yes, MarkerColor::blue, 90000);
    QCOMPARE(edl.toUtf8(), MarkerFixtures::golden(u"markers.edl"_qs));
}

void EDLBuilderTest::commentLine_data()
{
    QTest::addColumn<QList<ReviewComment>>("comments");
    QTest::addColumn<bool>("includeCommenter");
    QTest::addColumn<MarkerColor>("color");
    QTest::addColumn<QString>("expected");

    // The lambda runs at once and gives a finished constant, because a comment has no constructor
    // call here that sets both flags.
    const auto reply = [] {
        ReviewComment c = comment(0, u"Fix"_qs);
        c.isReply = true;
        c.hasAnnotation = true;
        return c;
    }();

    QTest::newRow("two comments on one frame")
        << QList{comment(0, u"A"_qs, u"Ann"_qs), comment(0, u"B"_qs, u"Bob"_qs)} << true << MarkerColor::red
        << u"A / B |C:ResolveColorRed |M:Ann / Bob |D:1"_qs;
    // A bar separates the fields of this line, so each one in the text becomes a slash. The spaces
    // around it stay as they were.
    QTest::newRow("bars in the text")
        << QList{comment(0, u"left|right and a | b"_qs)} << false << MarkerColor::red
        << u"left/right and a / b |C:ResolveColorRed |M: |D:1"_qs;
    QTest::newRow("bar in a commenter")
        << QList{comment(0, u"x"_qs, u"Ann|Lee"_qs)} << true << MarkerColor::red
        << u"x |C:ResolveColorRed |M:Ann/Lee |D:1"_qs;
    QTest::newRow("empty commenter left out")
        << QList{comment(0, u"A"_qs, u"Ann"_qs), comment(0, u"B"_qs, u"  "_qs)} << true << MarkerColor::red
        << u"A / B |C:ResolveColorRed |M:Ann |D:1"_qs;
    // Switching commenters off empties the M field but keeps its label, so the number of fields
    // stays the same.
    QTest::newRow("commenters off")
        << QList{comment(0, u"A"_qs, u"Ann"_qs)} << false << MarkerColor::red
        << u"A |C:ResolveColorRed |M: |D:1"_qs;
    QTest::newRow("reply with a drawing") << QList{reply} << false << MarkerColor::red
                                          << u"↳ Fix  [drawing] |C:ResolveColorRed |M: |D:1"_qs;
    QTest::newRow("line breaks in a commenter become spaces")
        << QList{comment(0, u"x"_qs, u"Ann\r\nLee\rMay\u0085Sue\u2028Tom\u2029Kim\nJo"_qs)} << true
        << MarkerColor::red << u"x |C:ResolveColorRed |M:Ann Lee May Sue Tom Kim Jo |D:1"_qs;
    // Tabs do not separate anything in this line, so they pass through, while other control
    // characters become spaces.
    QTest::newRow("control characters become spaces, tab stays")
        << QList{comment(0, u"a\u0000b\u001Fc\td"_qs, u"An\u0007n"_qs)} << true << MarkerColor::red
        << u"a b c\td |C:ResolveColorRed |M:An n |D:1"_qs;
    QTest::newRow("fuchsia as Resolve spells it")
        << QList{comment(0, u"x"_qs)} << false << MarkerColor::fuschia
        << u"x |C:ResolveColorFuchsia |M: |D:1"_qs;
}

void EDLBuilderTest::commentLine()
{
    QFETCH(QList<ReviewComment>, comments);
    QFETCH(bool, includeCommenter);
    QFETCH(MarkerColor, color);
    QFETCH(QString, expected);
    const QString edl = EDLBuilder::build(sourceWith(comments),
                                          includeCommenter ? IncludeCommenter::yes : IncludeCommenter::no, color, 0);
    QCOMPARE(firstEvent(edl).commentLine, expected);
    // Three header lines and the three lines of one event, whatever the comments hold.
    QCOMPARE(edl.split(u'\n').size(), 6);
}

void EDLBuilderTest::eventTimes_data()
{
    QTest::addColumn<QString>("rate");
    QTest::addColumn<qint64>("frame");
    QTest::addColumn<qint64>("startFrame");
    QTest::addColumn<QString>("expected");

    // The part before the times is the same for every first event. Its spacing is compared
    // literally, so column widths are tested too.
    const QString fixed = u"001  001      V     C        "_qs;
    // The start of 86400 frames is one hour at 24 fps, and 48 more frames add two seconds. Each
    // event lasts one frame, so its out time is the in time plus one.
    QTest::newRow("24 fps from one hour") << u"24"_qs << qint64(48) << qint64(86400)
                                          << fixed + u"01:00:02:00 01:00:02:01 01:00:02:00 01:00:02:01"_qs;
    // No frame numbers are dropped: 107892 / 30 is 3596 seconds with 12 frames left, which is 59
    // minutes, 56 seconds and 12 frames.
    QTest::newRow("29.97 counts 30 a second") << u"29.97"_qs << qint64(107892) << qint64(0)
                                              << fixed + u"00:59:56:12 00:59:56:13 00:59:56:12 00:59:56:13"_qs;
    QTest::newRow("out crosses a second") << u"25"_qs << qint64(24) << qint64(0)
                                          << fixed + u"00:00:00:24 00:00:01:00 00:00:00:24 00:00:01:00"_qs;
    // Here 10 - 100 = -90 is raised to 0 before the out time is taken. Raising both ends
    // separately would give 0 for both and an event without length.
    QTest::newRow("negative start raised to zero") << u"25"_qs << qint64(10) << qint64(-100)
                                                   << fixed + u"00:00:00:00 00:00:00:01 00:00:00:00 00:00:00:01"_qs;
    // A start beyond any real timeline must not wrap into negative time.
    QTest::newRow("sum beyond 64 bits") << u"25"_qs << qint64(10) << std::numeric_limits<qint64>::max()
                                        << fixed + u"102481911520608:37:12:07 102481911520608:37:12:07 "
                                                   u"102481911520608:37:12:07 102481911520608:37:12:07"_qs;
}

void EDLBuilderTest::eventTimes()
{
    QFETCH(QString, rate);
    QFETCH(qint64, frame);
    QFETCH(qint64, startFrame);
    QFETCH(QString, expected);
    const QString edl = EDLBuilder::build(sourceWith({comment(frame, u"x"_qs)}, rate), IncludeCommenter::no,
                                          MarkerColor::blue, startFrame);
    QCOMPARE(firstEvent(edl).eventLine, expected);
}

void EDLBuilderTest::eventNumbersGrowPastThreeDigits()
{
    QList<ReviewComment> comments;
    // One comment on each of 1000 frames gives 1000 events, since only comments on the same frame
    // are joined.
    for (qint64 frame = 0; frame < 1000; ++frame)
        comments.append(comment(frame, u"x"_qs));
    const QStringList lines =
        EDLBuilder::build(sourceWith(comments), IncludeCommenter::no, MarkerColor::blue, 0).split(u'\n');
    QVERIFY(lines[3].startsWith(u"001  001 "));
    QVERIFY(lines[3 + 998 * 3].startsWith(u"999  001 "));
    QVERIFY(lines[3 + 999 * 3].startsWith(u"1000  001 "));
}

void EDLBuilderTest::titleStaysOneLine()
{
    CommentSource source = sourceWith({});
    // The leading space of the name is kept and follows the one after the label, hence two spaces
    // in the expected title. CR and LF together become one space, and the extension stays.
    source.name = u" Cut\r\n2\u2028final.mov"_qs;
    QCOMPARE(EDLBuilder::build(source, IncludeCommenter::no, MarkerColor::blue, 0),
             u"TITLE:  Cut 2 final.mov Markers\nFCM: NON-DROP FRAME\n"_qs);
}

void EDLBuilderTest::withoutComments()
{
    // Without events the empty third header line is absent too, and the text ends with the FCM
    // line.
    QCOMPARE(EDLBuilder::build(sourceWith({}), IncludeCommenter::yes, MarkerColor::blue, 90000),
             u"TITLE: Client review Markers\nFCM: NON-DROP FRAME\n"_qs);
}

void EDLBuilderTest::colours()
{
    const QStringList raw{u"Blue"_qs,    u"Cyan"_qs,     u"Green"_qs, u"Yellow"_qs, u"Red"_qs,  u"Pink"_qs,
                          u"Purple"_qs,  u"Fuschia"_qs,  u"Rose"_qs,  u"Lavender"_qs, u"Sky"_qs, u"Mint"_qs,
                          u"Lemon"_qs,   u"Sand"_qs,     u"Cocoa"_qs, u"Cream"_qs};
    const QList<MarkerColor> &all = EDLBuilder::allMarkerColors();
    QCOMPARE(all.size(), raw.size());
    QCOMPARE(all.first(), MarkerColor::blue);
    QCOMPARE(all.last(), MarkerColor::cream);
    for (qsizetype i = 0; i < all.size(); ++i) {
        QCOMPARE(EDLBuilder::rawValue(all[i]), raw[i]);
        QCOMPARE(EDLBuilder::markerColorFromRawValue(raw[i]), std::optional(all[i]));
        if (all[i] != MarkerColor::fuschia)
            QCOMPARE(EDLBuilder::resolveColorName(all[i]), raw[i]);
    }
    // The stored value and the name written for Resolve are spelled differently on purpose of this
    // check, and both spellings are read back as the same colour. Unifying them would change the
    // stored value or the EDL.
    QCOMPARE(EDLBuilder::rawValue(MarkerColor::fuschia), u"Fuschia"_qs);
    QCOMPARE(EDLBuilder::resolveColorName(MarkerColor::fuschia), u"Fuchsia"_qs);
    QCOMPARE(EDLBuilder::markerColorFromRawValue(u"Fuchsia"), std::optional(MarkerColor::fuschia));
    // Apart from that second spelling the match is exact, including case and leading spaces.
    for (const QString &other : {u"blue"_qs, u"BLUE"_qs, u" Blue"_qs, u"Magenta"_qs, QString()})
        QCOMPARE(EDLBuilder::markerColorFromRawValue(other), std::nullopt);
}

QTEST_GUILESS_MAIN(EDLBuilderTest)
#include "tst_edlbuilder.moc"
