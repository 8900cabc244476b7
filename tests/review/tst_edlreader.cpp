/*
 * Checks how marker lists in EDL text become review comments, at two levels. EDLReader::parse
 * turns text into markers whose timecodes stay text; CommentParser::parseEDL also decodes the
 * bytes, turns timecodes into frames counted from a timeline start, and gives comments with
 * warnings or throws a ParseError. In the table tests a slot ending in _data fills the rows, and
 * Qt Test runs the slot of the same name once per row. Many rows build on one shared event line,
 * whose third timecode lies 120 frames into a 24 fps timeline starting at one hour.
 */
#include "review/commentparser.h"
#include "review/edlreader.h"
#include "review/parseerror.h"

#include "readertesting.h"

#include <QFile>
#include <QTest>

using EDLReader::Marker;
using namespace ReaderTesting;

namespace {

const FrameRate &fps24()
{
    return FrameRate::all()[1];
}

// Has no line break at its end, so each row adds the kind it wants to test. The third timecode is
// the one that places the marker.
const QString eventLine = u"001  001      V     C        01:00:05:00 01:00:05:01 01:00:05:00 01:00:05:01"_qs;

// The default timecode is the third one of eventLine. An absent optional and one holding an empty
// string are different results: the first means the field was missing, the second that it was
// there without a value.
Marker marker(const QString &note, std::optional<QString> name, std::optional<QString> color = std::nullopt,
              std::optional<qint64> duration = std::nullopt, const QString &timecode = u"01:00:05:00"_qs)
{
    return Marker{timecode, note, std::move(name), std::move(color), duration};
}

// Without a known length the parser guesses one and adds a warning, so tests that expect no
// warnings pass a length.
CommentSource readEDL(const QByteArray &data, std::optional<qint64> known = std::nullopt,
                      const FrameRate &rate = fps24(), QStringView start = u"01:00:00:00")
{
    return CommentParser::parseEDL(data, u"Cut.edl"_qs, rate, known, start);
}

} // namespace

namespace QTest {
// Qt Test prints a marker through this when lists differ. It must be declared before the first
// comparison of markers. An absent field prints as a dash, an empty one as nothing.
template <>
char *toString(const Marker &m)
{
    return QTest::toString(m.timecode + u" [" + m.note + u"] M=" + m.name.value_or(u"-"_qs) + u" C="
                           + m.color.value_or(u"-"_qs) + u" D="
                           + (m.durationFrames ? QString::number(*m.durationFrames) : u"-"_qs));
}
} // namespace QTest

class EDLReaderTest : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void readsResolveExport();
    void readsOwnExportLayout();
    void decoding_data();
    void decoding();
    void decodingWholeFile_data();
    void decodingWholeFile();
    void timeline_data();
    void timeline();
    void errors_data();
    void errors();
};

void EDLReaderTest::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<Marker>>("markers");

    QTest::newRow("event and comment line")
        << eventLine + u"\n Fix the flare |C:ResolveColorBlue |M:Ana |D:1\n"
        << QList<Marker>{marker(u"Fix the flare"_qs, u"Ana"_qs, u"ResolveColorBlue"_qs, 1)};
    QTest::newRow("no M field, no comment line")
        << eventLine + u"\nFix the flare |C:ResolveColorBlue |D:1\n" << QList<Marker>{};
    // An M field without a value still makes the line a comment line, with an empty name. The
    // empty D gives no duration rather than zero.
    QTest::newRow("empty note, empty M")
        << eventLine + u"\n|M: |D:\n" << QList<Marker>{marker(QString(), QString())};
    QTest::newRow("two timecodes are no event line")
        << u"001  001  V  C  01:00:05:00 01:00:05:01\nFix |M:Ana\n"_qs << QList<Marker>{};
    QTest::newRow("event number must be numeric")
        << u"A01  001  V  C  01:00:05:00 01:00:05:01 01:00:05:00 01:00:05:01\nFix |M:Ana\n"_qs << QList<Marker>{};
    // With five timecodes and a stray word on the line, the third still counts: the position is
    // taken from the left, not from the end.
    QTest::newRow("record in is the third timecode")
        << u"7 BL V C 00:00:00:01 00:00:00:02 01:00:05:00 01:00:05:01 extra 02:00:00:00\nx |M:y\n"_qs
        << QList<Marker>{marker(u"x"_qs, u"y"_qs)};
    // A bad duration costs only the duration; the marker is kept.
    QTest::newRow("duration not a number")
        << eventLine + u"\nFix |M:Ana |D:abc\n" << QList<Marker>{marker(u"Fix"_qs, u"Ana"_qs)};
    QTest::newRow("signed duration")
        << eventLine + u"\nFix |D:+5 |M:Ana\n" << QList<Marker>{marker(u"Fix"_qs, u"Ana"_qs, std::nullopt, 5)};
    // Twenty digits do not fit into 64 bits. The duration is then left out, not cut down to the
    // largest number.
    QTest::newRow("duration beyond 64 bits")
        << eventLine + u"\nFix |M:Ana |D:99999999999999999999\n" << QList<Marker>{marker(u"Fix"_qs, u"Ana"_qs)};
    // Only the first colon ends the key, so the later M gives "Note: see ref" with its outer
    // spaces gone. The part without a colon changes nothing, and the empty C gives an empty
    // colour, not an absent one.
    QTest::newRow("last of a repeated key wins, colons in values")
        << eventLine + u"\nFix |M:Ana |junk |M: Note: see ref  |C:\n"
        << QList<Marker>{marker(u"Fix"_qs, u"Note: see ref"_qs, QString())};
    // The first event gets no comment line before the next event comes, so Later belongs to the
    // second one. The replacement changes the first and third timecodes to 01:00:06:00 and leaves
    // the two ending in 05:01, so this event ends before it begins and is read all the same.
    QTest::newRow("comment line without event passed over")
        << u"TITLE: x\nFix |M:Ana\n"_qs + eventLine + u"\n"_qs + QString(eventLine).replace(u"05:00"_qs, u"06:00"_qs)
               + u"\nLater |M:Ben\n"_qs
        << QList<Marker>{marker(u"Later"_qs, u"Ben"_qs, std::nullopt, std::nullopt, u"01:00:06:00"_qs)};
    QTest::newRow("comment line is not reused")
        << eventLine + u"\nA |M:a\nB |M:b\n" << QList<Marker>{marker(u"A"_qs, u"a"_qs)};
    // The vertical tab ends a line too. The first text after the event is therefore Fix, which has
    // no M field, and "x |M:Ana" comes too late to be paired.
    QTest::newRow("other line breaks")
        << eventLine + u"\u2028\u2029 Fix \u000bx |M:Ana\u0085"_qs << QList<Marker>{};
    QTest::newRow("blank lines between event and comment are skipped")
        << eventLine + u"\r\n\r\n\r\nFix |M:Ana\r\n" << QList<Marker>{marker(u"Fix"_qs, u"Ana"_qs)};
    QTest::newRow("event line last") << eventLine << QList<Marker>{};
}

void EDLReaderTest::parse()
{
    QFETCH(QString, text);
    QFETCH(QList<Marker>, markers);
    QCOMPARE(EDLReader::parse(text), markers);
}

void EDLReaderTest::readsResolveExport()
{
    // CRLF line ends, two spaces after each event line, the comment line starting with a space and
    // a blank line between events, as the editing application writes them.
    QFile file(QStringLiteral(VELLUMAR_TEST_DATA "/edl/resolve-markers.edl"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();

    // At this level markers stay in file order, and 01:00:20:30 is kept as text although 24 fps
    // has no frame 30.
    QCOMPARE(EDLReader::parse(QString::fromUtf8(data)),
             (QList<Marker>{
                 marker(u"Fix the flare"_qs, u"Ana"_qs, u"ResolveColorBlue"_qs, 1),
                 marker(QString(), u"Logo"_qs, u"ResolveColorRed"_qs, 1, u"01:00:10:12"_qs),
                 marker(u"Music cue – fade out"_qs, QString(), u"ResolveColorGreen"_qs, 24, u"01:00:02:00"_qs),
                 marker(u"Out of range frames"_qs, u"Ben"_qs, u"ResolveColorCyan"_qs, 1, u"01:00:20:30"_qs),
             }));

    // The same bytes through the full parser, with no known length, so both the unreadable
    // timecode and the guessed length leave a warning.
    const CommentSource source = readEDL(data);
    QCOMPARE(source.name, u"Cut.edl"_qs);
    QCOMPARE(source.frameRate, fps24());
    QCOMPARE(source.width, 1920);
    QCOMPARE(source.height, 1080);
    // 01:00:10:12 is 10 * 24 + 12 = 252, and two seconds add 48.
    QCOMPARE(source.totalFrames, 300); // last marker 252 + two seconds
    QCOMPARE(source.warnings, (QStringList{CommentParser::Warnings::unreadableTimecodes(1),
                                           CommentParser::Warnings::guessedDuration(300)}));
    QCOMPARE(source.comments.size(), 3);
    const QString unknown = CommentParser::unknownCommenter();
    // Sorted by frame, while the second number keeps the place in the file: 2, 0, 1. Logo had an
    // empty note, so its marker name became the text and no longer counts as the commenter.
    const QList<std::tuple<qint64, qint64, QString, QString>> expected{
        {48, 2, u"Music cue – fade out"_qs, unknown},
        {120, 0, u"Fix the flare"_qs, u"Ana"_qs},
        {252, 1, u"Logo"_qs, unknown},
    };
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const ReviewComment &c = source.comments[i];
        QCOMPARE(std::tuple(c.frame, c.index, c.text, c.commenter), expected[i]);
        QCOMPARE(c.markerName(), std::nullopt);
        QVERIFY(!c.completed && !c.hasAnnotation && !c.isReply && !c.hasReplies);
    }
}

void EDLReaderTest::readsOwnExportLayout()
{
    // Line feeds only, an empty marker name when the commenter is left out.
    const QByteArray edl = "TITLE: Cut Markers\nFCM: NON-DROP FRAME\n\n"
                           "001  001      V     C        01:00:02:00 01:00:02:01 01:00:02:00 01:00:02:01\n"
                           "Fix colour / Grade |C:ResolveColorRed |M:Ann |D:1\n\n"
                           "002  001      V     C        01:00:03:00 01:00:03:01 01:00:03:00 01:00:03:01\n"
                           "Second |C:ResolveColorRed |M: |D:1\n\n";
    // The given length is used as it is, so the total is 200 and no warning about a guess appears.
    // The frames are 2 * 24 = 48 and 3 * 24 = 72.
    const CommentSource source = readEDL(edl, 200);
    QCOMPARE(source.comments.size(), 2);
    QCOMPARE(source.comments[0].frame, 48);
    QCOMPARE(source.comments[0].text, u"Fix colour / Grade"_qs);
    QCOMPARE(source.comments[0].commenter, u"Ann"_qs);
    QCOMPARE(source.comments[1].frame, 72);
    QCOMPARE(source.comments[1].commenter, CommentParser::unknownCommenter());
    QCOMPARE(source.totalFrames, 200);
    QCOMPARE(source.warnings, QStringList());
}

void EDLReaderTest::decoding_data()
{
    QTest::addColumn<QByteArray>("lead");
    QTest::addColumn<QByteArray>("note");
    QTest::addColumn<QString>("text");
    QTest::newRow("UTF-8") << QByteArray() << QByteArray("Caf\xc3\xa9 cr\xc3\xa8me") << u"Café crème"_qs;
    QTest::newRow("Latin-1") << QByteArray() << QByteArray("Caf\xe9 cr\xe8me") << u"Café crème"_qs;
    // A byte order mark before the first event line must not hide its event number.
    QTest::newRow("UTF-8 byte order mark") << QByteArray("\xef\xbb\xbf") << QByteArray("Fix") << u"Fix"_qs;
}

void EDLReaderTest::decoding()
{
    QFETCH(QByteArray, lead);
    QFETCH(QByteArray, note);
    QFETCH(QString, text);
    // The lead goes before the event line, at the very start of the data, the one place where a
    // byte order mark is dropped.
    const CommentSource source = readEDL(lead + eventLine.toUtf8() + "\r\n " + note + " |M:Ana\r\n");
    QCOMPARE(source.comments.size(), 1);
    QCOMPARE(source.comments[0].text, text);
}

void EDLReaderTest::decodingWholeFile_data()
{
    // The file is read line by line: these are the cases where one line alone would decide
    // differently from the whole file.
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QStringList>("texts");
    const QByteArray event = eventLine.toUtf8();
    // The first comment is valid UTF-8 by itself, but the lone 0xE9 further down settles the
    // encoding for the whole file, so its two bytes C3 A9 come out as two characters.
    QTest::newRow("a later line not UTF-8 makes every line Latin-1")
        << event + "\r\nCaf\xc3\xa9 |M:Ana\r\n" + event + "\r\nCaf\xe9 |M:Ben\r\n"
        << QStringList{u"Caf\u00c3\u00a9"_qs, u"Caf\u00e9"_qs};
    // E2 80 begins a sequence of three bytes and the line break cuts it short. The damage is in
    // the name, yet the note before it changes its decoding as well.
    QTest::newRow("a sequence cut off at a line's end is not UTF-8")
        << event + "\r\nCaf\xc3\xa9 |M:Ana \xe2\x80\r\n" << QStringList{u"Caf\u00c3\u00a9"_qs};
    // The literals are split because a hex escape in C++ runs on over hex digits: the F of Fix
    // would otherwise join the escape before it.
    QTest::newRow("UTF-8 line separator and next line")
        << event + "\xe2\x80\xa8" "Fix |M:Ana\xc2\x85" + event + "\xc2\x85" "Caf\xc3\xa9 |M:Ben"
        << QStringList{u"Fix"_qs, u"Caf\u00e9"_qs};
    QTest::newRow("Latin-1 next line") << event + "\x85" "Caf\xe9 |M:Ana" << QStringList{u"Caf\u00e9"_qs};
    QTest::newRow("byte order mark within the file is kept")
        << event + "\n\xef\xbb\xbf" "Fix |M:Ana\n" << QStringList{u"\ufeffFix"_qs};
}

void EDLReaderTest::decodingWholeFile()
{
    QFETCH(QByteArray, data);
    QFETCH(QStringList, texts);
    QCOMPARE(textsOf(readEDL(data)), texts);
}

void EDLReaderTest::timeline_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("rateIndex");
    QTest::addColumn<QList<qint64>>("frames");
    QTest::addColumn<QStringList>("warnings");

    // 5 * 25 = 125, and 24 frames more make 149.
    QTest::newRow("start 01:00:00:00 at 25 fps")
        << u"01:00:00:00"_qs << 2 << QList<qint64>{125, 149} << QStringList();
    // At 24 fps the frame part runs from 0 to 23, so the second marker, at 05:24, is dropped with
    // a warning.
    QTest::newRow("frames beyond the rate are unreadable")
        << u"01:00:00:00"_qs << 1 << QList<qint64>{120}
        << QStringList{CommentParser::Warnings::unreadableTimecodes(1)};
    // Counted from zero the hour stays in: 3605 seconds * 25 = 90125. No warning tells of the bad
    // start.
    QTest::newRow("invalid start counts as zero")
        << u"1h"_qs << 2 << QList<qint64>{90125, 90149} << QStringList();
    // The first marker lies 10 frames before the start and is moved to 0. The second is 24 - 10 =
    // 14 frames after it.
    QTest::newRow("markers before the start land on frame 0")
        << u"01:00:05:10"_qs << 2 << QList<qint64>{0, 14}
        << QStringList{CommentParser::Warnings::beforeTimelineStart(1, u"01:00:05:10"_qs)};
}

void EDLReaderTest::timeline()
{
    QFETCH(QString, start);
    QFETCH(int, rateIndex);
    QFETCH(QList<qint64>, frames);
    QFETCH(QStringList, warnings);

    // The first two timecodes differ from the third, so reading the wrong column would give other
    // frames.
    const QByteArray edl = "1 1 V C 00:00:01:00 00:00:01:01 01:00:05:00 01:00:05:01\nA |M:\n"
                           "2 1 V C 00:00:01:00 00:00:01:01 01:00:05:24 01:00:05:25\nB |M:\n";
    // A length of 100000 lies beyond the largest expected frame, 90149, and keeps the warning
    // about a guessed length out of the lists.
    const CommentSource source = readEDL(edl, 100000, FrameRate::all()[rateIndex], start);
    QCOMPARE(framesOf(source), frames);
    QCOMPARE(source.warnings, warnings);
}

void EDLReaderTest::errors_data()
{
    QTest::addColumn<QByteArray>("edl");
    QTest::addColumn<QStringList>("skipped");
    QTest::newRow("empty") << QByteArray() << QStringList();
    QTest::newRow("header only") << QByteArray("TITLE: Cut\r\nFCM: NON-DROP FRAME\r\n\r\n") << QStringList();
    QTest::newRow("events without comment lines")
        << eventLine.toUtf8() + "\n" + eventLine.toUtf8() + "\n" << QStringList();
    // Frame 30 does not exist at 24 fps, so nothing is left. The error carries the warning, which
    // tells this case from a file without markers.
    QTest::newRow("every timecode unreadable")
        << QByteArray("001 001 V C 01:00:05:30 01:00:05:31 01:00:05:30 01:00:05:31\nFix |M:Ana\n")
        << QStringList{CommentParser::Warnings::unreadableTimecodes(1)};
}

void EDLReaderTest::errors()
{
    QFETCH(QByteArray, edl);
    QFETCH(QStringList, skipped);
    QCOMPARE(thrownBy([&] { return readEDL(edl); }), ParseError::noComments(skipped));
}

// Makes a main function without an application object, so nothing tested here may depend on one.
QTEST_APPLESS_MAIN(EDLReaderTest)
#include "tst_edlreader.moc"
