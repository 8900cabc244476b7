/*
 * Checks the tab-separated locator text built from a set of comments, one CRLF-ended line of eight
 * fields for each commented frame. Each test makes a source with the shared marker fixtures,
 * builds the text and then compares it whole with a golden file or splits it into fields. The data
 * rows cover how comments on one frame are joined and how characters that would break a line or a
 * field are replaced. The remaining tests cover times relative to the start, shortened names and
 * the colour names.
 */
#include "export/avidtxtbuilder.h"
#include "markerfixtures.h"

#include <QTest>

using AvidTXTBuilder::MarkerColor;
using MarkerFixtures::comment;
using MarkerFixtures::sourceWith;

namespace {

// Works on its own copy of the comment, so a row can wrap a fresh comment in a single expression.
ReviewComment named(ReviewComment c, const QString &markerName)
{
    c.setMarkerName(markerName);
    return c;
}

} // namespace

class AvidTXTBuilderTest : public QObject
{
    Q_OBJECT

private slots:
    void goldenFile();
    // Qt Test pairs a function with the one of the same name ending in _data and runs it once per
    // row; renaming only one of them breaks the pair.
    void fields_data();
    void fields();
    void track_data();
    void track();
    void lineEnds();
    void shortNamesEncodeWhole();
    void withoutComments();
    void colours();
};

void AvidTXTBuilderTest::goldenFile()
{
    // At 25 fps the start of 90000 frames is one hour, 90000 / 25 = 3600 seconds.
    const QString text =
        AvidTXTBuilder::build(MarkerFixtures::representative(), MarkerColor::red, u"V1"_qs, 90000);
    QCOMPARE(text.toUtf8(), MarkerFixtures::golden(u"locators.txt"_qs));
}

// One frame's locator: user, text and locator name (fields 1, 5 and 7).
void AvidTXTBuilderTest::fields_data()
{
    QTest::addColumn<QList<ReviewComment>>("comments");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("locatorName");

    // 41 characters, the 40th a space.
    const QString fortyOne = u"Make the whole opening sequence warmer! x"_qs;

    // All comments in these rows sit on frame 0, so they share one locator. A blank commenter
    // drops out of the user field, but that comment's text stays.
    QTest::newRow("named and unnamed commenters")
        << QList{comment(0, u"A"_qs, u"Ann"_qs), comment(0, u"B"_qs, u" "_qs)} << u"Ann"_qs << u"A / B"_qs
        << u"A / B"_qs;
    // With no commenter at all, the user field falls back to a fixed name instead of being empty.
    QTest::newRow("nobody named") << QList{comment(0, u"A"_qs)} << u"Vellumar User"_qs << u"A"_qs << u"A"_qs;
    QTest::newRow("repeated commenter kept")
        << QList{comment(0, u"A"_qs, u"Ann"_qs), comment(0, u"B"_qs, u"Ann"_qs)} << u"Ann / Ann"_qs
        << u"A / B"_qs << u"A / B"_qs;
    // One marker name is enough to replace the text as the locator name. The unnamed comment adds
    // nothing to it, and the spaces around the name are trimmed.
    QTest::newRow("one marker name of two")
        << QList{comment(0, u"A"_qs), named(comment(0, u"B"_qs), u" Logo "_qs)} << u"Vellumar User"_qs
        << u"A / B"_qs << u"Logo"_qs;
    QTest::newRow("two marker names, never shortened")
        << QList{named(comment(0, u"A"_qs), fortyOne), named(comment(0, u"B"_qs), u"Logo"_qs)}
        << u"Vellumar User"_qs << u"A / B"_qs << fortyOne + u" / Logo"_qs;
    // The expected name is the first 39 characters and the ellipsis, 40 in all, with no space left
    // before the ellipsis. The text field keeps all 41.
    QTest::newRow("long text gives a short name")
        << QList{comment(0, fortyOne)} << u"Vellumar User"_qs << fortyOne
        << u"Make the whole opening sequence warmer!…"_qs;
    QTest::newRow("tabs become spaces")
        << QList{named(comment(0, u"a\tb"_qs, u"Ann\tLee"_qs), u"x\ty"_qs)} << u"Ann Lee"_qs << u"a b"_qs
        << u"x y"_qs;
    // CR followed by LF counts as one break and gives one space, not two.
    QTest::newRow("line breaks of every kind become one space")
        << QList{named(comment(0, u"x"_qs, u"Ann\r\nLee\rMay\u0085Sue\u2028Tom\u2029Kim\nJo"_qs), u"L1\r\nL2\rL3"_qs)}
        << u"Ann Lee May Sue Tom Kim Jo"_qs << u"x"_qs << u"L1 L2 L3"_qs;
    // A NUL ends the text for many readers; every control character but tab becomes a space.
    QTest::newRow("control characters become spaces")
        << QList{named(comment(0, u"a\u0000b\u0007c\u001Bd\u001Fe"_qs, u"An\u0000n"_qs), u"x\u0001y"_qs)}
        << u"An n"_qs << u"a b c d e"_qs << u"x y"_qs;
    QTest::newRow("reply with a drawing")
        << [] {
               ReviewComment c = comment(0, u"Fix"_qs, u"Ann"_qs);
               c.isReply = true;
               c.hasAnnotation = true;
               return QList{c};
           }()
        << u"Ann"_qs << u"↳ Fix  [drawing]"_qs << u"↳ Fix  [drawing]"_qs;
}

void AvidTXTBuilderTest::fields()
{
    QFETCH(QList<ReviewComment>, comments);
    QFETCH(QString, user);
    QFETCH(QString, text);
    QFETCH(QString, locatorName);
    const QString out = AvidTXTBuilder::build(sourceWith(comments), MarkerColor::green, u"V1"_qs, 0);
    QVERIFY(out.endsWith(u"\r\n"));
    // The closing CR and LF are cut off first, or they would stick to the last field. A tab
    // surviving in any value would give more than eight fields and fail the comparison.
    const QStringList fields = out.chopped(2).split(u'\t');
    QCOMPARE(fields, (QStringList{user, u"00:00:00:00"_qs, u"V1"_qs, u"Green"_qs, text, u"1"_qs, locatorName,
                                  u"Green"_qs}));
}

void AvidTXTBuilderTest::track_data()
{
    QTest::addColumn<QString>("track");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << QString() << u"V1"_qs;
    // A track with nothing visible in it falls back to V1, whether it holds spaces or line breaks.
    // Any other track keeps its leading space, so the check for blankness must not trim the value
    // that is written.
    QTest::newRow("spaces only") << u"   "_qs << u"V1"_qs;
    QTest::newRow("line breaks only") << u"\r\n\u2028"_qs << u"V1"_qs;
    QTest::newRow("leading space kept") << u" A2"_qs << u" A2"_qs;
    QTest::newRow("tab inside") << u"V\t2"_qs << u"V 2"_qs;
    QTest::newRow("line break inside") << u"V\r2"_qs << u"V 2"_qs;
}

void AvidTXTBuilderTest::track()
{
    QFETCH(QString, track);
    QFETCH(QString, expected);
    const QString out = AvidTXTBuilder::build(sourceWith({comment(0, u"x"_qs)}), MarkerColor::red, track, 0);
    QCOMPARE(out.split(u'\t').value(2), expected);
}

void AvidTXTBuilderTest::lineEnds()
{
    // Start 01:00:00:00 at 25 fps; a negative result is written as zero.
    QList<ReviewComment> comments{comment(50, u"one\ntwo"_qs, u"Ann\nLee"_qs), comment(50, u"three"_qs),
                                  comment(0, u"early"_qs), comment(975, u"late\u2029"_qs)};
    const QString out = AvidTXTBuilder::build(sourceWith(comments), MarkerColor::blue, u"V\n1"_qs, -25);
    // Three locators come from four comments, because two share frame 50. The last line end leaves
    // an empty fourth element.
    const QStringList lines = out.split(u"\r\n"_qs);
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.last(), QString());
    for (const QString &line : lines.first(3)) {
        QVERIFY2(!line.contains(u'\n') && !line.contains(u'\r'), qPrintable(line));
        QCOMPARE(line.split(u'\t').size(), 8);
    }
    // The start passed in is frame -25 and the output is in frame order, although frame 0 was
    // given third. The expected times follow from adding the start: 0 - 25 is below zero and
    // becomes 0, 50 - 25 = 25 is one second, and 975 - 25 = 950 is 38 seconds.
    QCOMPARE(lines[0].split(u'\t').value(1), u"00:00:00:00"_qs);
    QCOMPARE(lines[1].split(u'\t').value(1), u"00:00:01:00"_qs);
    QCOMPARE(lines[2].split(u'\t').value(1), u"00:00:38:00"_qs);
}

// A short name cut inside a surrogate pair would reach the file as a "?" byte; a cut inside a
// cluster would leave a dangling mark. Every offset of the cut is tried.
void AvidTXTBuilderTest::shortNamesEncodeWhole()
{
    // Each entry is one visible character made of several UTF-16 units, such as a flag of four or
    // a keycap of three.
    const QStringList characters{u"कि"_qs, u"क्षि"_qs, u"ที่"_qs, u"កា"_qs, u"🇮🇹"_qs, u"👨\u200D👩\u200D👧"_qs, u"1\uFE0F\u20E3"_qs};
    // The prefixes shift the repeated character by zero to three units, so a cut at a fixed length
    // lands at different places inside it.
    const QStringList prefixes{QString(), u"a"_qs, u"aa"_qs, u"aaa"_qs, u"😀"_qs};
    for (const QString &character : characters) {
        for (const QString &prefix : prefixes) {
            QString text = prefix;
            while (text.size() < 600)
                text += character;
            const QByteArray line = AvidTXTBuilder::build(sourceWith({comment(0, text)}), MarkerColor::red,
                                                          u"V1"_qs, 0).toUtf8();
            // None of the texts holds a question mark, so one in the bytes can only come from a
            // broken surrogate pair.
            QVERIFY2(!line.contains('?'), line.constData());
            const QString name = QString::fromUtf8(line).split(u'\t').value(6);
            QVERIFY2(name.endsWith(u"…"_qs), qPrintable(name));
            // The name is whole characters of the text: the cut falls where another copy begins.
            const QString kept = name.chopped(1);
            QVERIFY2(text.startsWith(kept), qPrintable(name));
            // Being longer than the prefix rules out a name that dropped every copy of the
            // character.
            QVERIFY2(kept.size() > prefix.size() && text.mid(kept.size()).startsWith(character), qPrintable(name));
        }
    }
}

void AvidTXTBuilderTest::withoutComments()
{
    // Without comments the result is empty, since this format has no header lines to write.
    QCOMPARE(AvidTXTBuilder::build(sourceWith({}), MarkerColor::red, u"V1"_qs, 0), QString());
}

void AvidTXTBuilderTest::colours()
{
    const QStringList raw{u"Red"_qs,     u"Green"_qs,  u"Blue"_qs,  u"Cyan"_qs,
                          u"Magenta"_qs, u"Yellow"_qs, u"Black"_qs, u"White"_qs};
    const QList<MarkerColor> &all = AvidTXTBuilder::allMarkerColors();
    QCOMPARE(all.size(), raw.size());
    QCOMPARE(all.first(), MarkerColor::red);
    QCOMPARE(all.last(), MarkerColor::white);
    // The position in the list ties each colour to its name, so a reordered list fails here even
    // if both conversions agree.
    for (qsizetype i = 0; i < all.size(); ++i) {
        QCOMPARE(AvidTXTBuilder::rawValue(all[i]), raw[i]);
        QCOMPARE(AvidTXTBuilder::markerColorFromRawValue(raw[i]), std::optional(all[i]));
    }
    // Reading a name is exact: another case, a trailing space or an unknown colour gives no value,
    // not a default.
    for (const QString &other : {u"red"_qs, u"Red "_qs, u"Fuschia"_qs, QString()})
        QCOMPARE(AvidTXTBuilder::markerColorFromRawValue(other), std::nullopt);
}

QTEST_GUILESS_MAIN(AvidTXTBuilderTest)
#include "tst_avidtxtbuilder.moc"
