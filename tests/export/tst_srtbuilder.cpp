/*
 * Checks the SubRip text that SRTBuilder makes from a set of comments, from three sides. One test
 * compares a whole build with a stored file, the table tests pin single times and short builds
 * character by character, and the last two write a build to disk and compare the packets ffprobe
 * reads from it. Most sources are put together by the MarkerFixtures helpers. Qt Test calls each
 * _data slot before the slot of the same name, which then runs once per row. The ffprobe tests
 * share one checker and fail where that program is not installed.
 */
#include "export/srtbuilder.h"
#include "markerfixtures.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

using MarkerFixtures::comment;
using MarkerFixtures::sourceWith;

class SRTBuilderTest : public QObject
{
    Q_OBJECT

private slots:
    void goldenFile();
    void timestamps_data();
    void timestamps();
    void cues_data();
    void cues();
    void withoutComments();
    void readByFFprobe();
    void hostileTextReadByFFprobe();
};

void SRTBuilderTest::goldenFile()
{
    // The comparison is made on UTF-8 bytes, so a change in line endings, in the encoding or in
    // the last line break fails it as surely as a change in the words.
    const QString text = SRTBuilder::build(MarkerFixtures::representative(), IncludeCommenter::yes, 4.0);
    QCOMPARE(text.toUtf8(), MarkerFixtures::golden(u"subtitles.srt"_qs));
}

void SRTBuilderTest::timestamps_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zero") << 0.0 << u"00:00:00,000"_qs;
    // Frame 1 lies at 1001 / 24000 s = 41.708 ms, which rounds to 42.
    QTest::newRow("frame 1 at 23.976") << 1001.0 / 24000.0 << u"00:00:00,042"_qs;
    // 0.0625 has an exact binary form, so this is a true tie at 62.5 ms and shows that ties go up.
    QTest::newRow("half a millisecond rounds up") << 0.0625 << u"00:00:00,063"_qs;
    QTest::newRow("just below half rounds down") << 0.0624999 << u"00:00:00,062"_qs;
    // 3599999.6 ms rounds to 3600000. Rounding must come before the split into fields; done on the
    // milliseconds alone it would leave 1000 in a three-digit field.
    QTest::newRow("rounding carries into the hour") << 3599.9996 << u"01:00:00,000"_qs;
    QTest::newRow("every field") << 3723.456 << u"01:02:03,456"_qs;
    QTest::newRow("hours past 99") << 100.0 * 3600 << u"100:00:00,000"_qs;
    QTest::newRow("negative") << -0.25 << u"00:00:00,000"_qs;
    QTest::newRow("not a number") << std::nan("") << u"00:00:00,000"_qs;
    // The time is held at the largest qint64, 9223372036854775807 ms: 2562047788015 hours, then
    // 775 s, which is 12:55, and 807 ms.
    QTest::newRow("beyond 64-bit milliseconds") << 1e300 << u"2562047788015:12:55,807"_qs;
}

void SRTBuilderTest::timestamps()
{
    QFETCH(double, seconds);
    QFETCH(QString, expected);
    QCOMPARE(SRTBuilder::timestamp(seconds), expected);
}

void SRTBuilderTest::cues_data()
{
    QTest::addColumn<CommentSource>("source");
    QTest::addColumn<double>("duration");
    QTest::addColumn<QString>("expected");

    // At 25 fps frame 50 is 2 s and the set ends at 4 s. Both cues ask for 4 s: the first stops
    // where the second starts, the second at the end of the set.
    QTest::newRow("cut at the next cue and at the end")
        << sourceWith({comment(0, u"a"_qs), comment(50, u"b"_qs)}, u"25"_qs, 100) << 4.0
        << u"1\n00:00:00,000 --> 00:00:02,000\na\n\n2\n00:00:02,000 --> 00:00:04,000\nb\n"_qs;
    QTest::newRow("one frame apart")
        << sourceWith({comment(10, u"a"_qs), comment(11, u"b"_qs)}, u"25"_qs, 100) << 4.0
        << u"1\n00:00:00,400 --> 00:00:00,440\na\n\n2\n00:00:00,440 --> 00:00:04,000\nb\n"_qs;
    // The set ends at 0.4 s, before the comment's own time of 2 s. Cutting there would put the end
    // before the start, so the cue keeps one frame of 40 ms.
    QTest::newRow("last comment past the set's end")
        << sourceWith({comment(50, u"a"_qs)}, u"25"_qs, 10) << 4.0
        << u"1\n00:00:02,000 --> 00:00:02,040\na\n"_qs;
    // Start and end are rounded separately: frame 1 is 41.7 ms and frame 2 is 83.4 ms, giving 42
    // and 83. Adding a rounded frame length of 42 to the start would give 84.
    QTest::newRow("zero duration lasts one frame")
        << sourceWith({comment(1, u"a"_qs)}, u"23.976"_qs, 1000) << 0.0
        << u"1\n00:00:00,042 --> 00:00:00,083\na\n"_qs;
    QTest::newRow("negative duration lasts one frame")
        << sourceWith({comment(1, u"a"_qs)}, u"25"_qs, 1000) << -3.0
        << u"1\n00:00:00,040 --> 00:00:00,080\na\n"_qs;
    // Comments on one frame share a single cue, in the order given. A bar between spaces starts a
    // new line, and a comment without a commenter gets no prefix.
    QTest::newRow("several comments on one frame, one line each")
        << sourceWith({comment(0, u"a"_qs, u"Ann"_qs), comment(0, u"b"_qs), comment(0, u"c | d"_qs, u"Cy"_qs)})
        << 1.0 << u"1\n00:00:00,000 --> 00:00:01,000\nAnn: a\nb\nCy: c\nd\n"_qs;
    // Frame 9000000 at 25 fps is 360000 s, or 100 hours. The set ends 25 frames later, which cuts
    // the two seconds to one.
    QTest::newRow("hours past 99")
        << sourceWith({comment(9000000, u"a"_qs)}, u"25"_qs, 9000025) << 2.0
        << u"1\n100:00:00,000 --> 100:00:01,000\na\n"_qs;
    // An empty line ends a cue in SubRip, so blank lines inside a name must go, including one that
    // holds just a space. The name's other line breaks stay.
    QTest::newRow("no empty line from a commenter")
        << sourceWith({comment(0, u"a"_qs, u"Ann\n\nLee"_qs), comment(0, u"b"_qs, u"Bo\r\n \r\nJo"_qs)}) << 1.0
        << u"1\n00:00:00,000 --> 00:00:01,000\nAnn\nLee: a\nBo\nJo: b\n"_qs;
    // A run of two or more hyphens before ">" shrinks to one, so "--->" becomes "->" and no "-->"
    // is left for a reader to take as a timing line.
    QTest::newRow("no timing arrow in a text line")
        << sourceWith({comment(0, u"1 --> 2 ---> 3 -->> 4 ->"_qs, u"A-->B"_qs)}) << 1.0
        << u"1\n00:00:00,000 --> 00:00:01,000\nA->B: 1 -> 2 -> 3 ->> 4 ->\n"_qs;
    // The literal carries its length, so the NUL inside it reaches the builder instead of ending
    // the text.
    QTest::newRow("a line of only controls is dropped")
        << sourceWith({comment(0, u"a |  \u0000\u0007  | b"_qs)}) << 1.0
        << u"1\n00:00:00,000 --> 00:00:01,000\na\nb\n"_qs;
    QTest::newRow("no empty line from bars in a text")
        << sourceWith({comment(0, u"a |  |  | b"_qs)}) << 1.0
        << u"1\n00:00:00,000 --> 00:00:01,000\na\nb\n"_qs;
}

void SRTBuilderTest::cues()
{
    QFETCH(CommentSource, source);
    QFETCH(double, duration);
    QFETCH(QString, expected);
    QCOMPARE(SRTBuilder::build(source, IncludeCommenter::yes, duration), expected);
}

void SRTBuilderTest::withoutComments()
{
    // A null and an empty QString compare equal, so this asks for no text without telling the two
    // apart.
    QCOMPARE(SRTBuilder::build(sourceWith({}), IncludeCommenter::yes, 4.0), QString());
}

namespace {

// One packet as ffprobe should report it. The text is kept as UTF-8 bytes because it is compared
// by hash.
struct Cue {
    qint64 startMs;
    qint64 durationMs;
    QByteArray text;
};

// Writes the SubRip text to a file and checks that FFmpeg's own SubRip reader finds exactly the
// expected cues, with our times and our text byte for byte.
void checkReadByFFprobe(const QString &subtitles, const QList<Cue> &expected)
{
    const QString ffprobe = QStandardPaths::findExecutable(u"ffprobe"_qs);
    QVERIFY2(!ffprobe.isEmpty(), "ffprobe is part of the test packages");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(u"comments.srt"_qs));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(subtitles.toUtf8());
    // Closing writes out what is still buffered; ffprobe opens the file by name and must find it
    // complete.
    file.close();

    QProcess probe;
    // The log level "error" keeps a clean run silent, so the check for empty error output below
    // also catches complaints that leave the exit code at 0.
    probe.start(ffprobe, {u"-v"_qs, u"error"_qs, u"-show_entries"_qs, u"format=format_name:packet=pts,duration,data_hash"_qs,
                          u"-show_data_hash"_qs, u"MD5"_qs, u"-of"_qs, u"json"_qs, file.fileName()});
    QVERIFY(probe.waitForFinished(30000));
    QCOMPARE(probe.exitCode(), 0);
    QCOMPARE(probe.readAllStandardError(), QByteArray());
    const QJsonObject result = QJsonDocument::fromJson(probe.readAllStandardOutput()).object();
    QCOMPARE(result[u"format"].toObject()[u"format_name"].toString(), u"srt"_qs);
    const QJsonArray packets = result[u"packets"].toArray();
    // The sizes must match before the loop, which uses one index for both lists.
    QCOMPARE(packets.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const QJsonObject packet = packets[i].toObject();
        QCOMPARE(packet[u"pts"].toInteger(), expected[i].startMs);
        QCOMPARE(packet[u"duration"].toInteger(), expected[i].durationMs);
        // ffprobe reports a hash of the packet instead of its text, so a failure here shows that
        // the bytes differ but not where.
        const QByteArray md5 = QCryptographicHash::hash(expected[i].text, QCryptographicHash::Md5).toHex();
        QCOMPARE(packet[u"data_hash"].toString(), u"MD5:"_qs + QString::fromLatin1(md5));
    }
}

} // namespace

void SRTBuilderTest::readByFFprobe()
{
    // Frame 48 is 2002 ms, so the first cue, starting at 42, is cut to 1960. The last comment lies
    // far past the 240 frames of the set and lasts one frame, from 360000015 to 360000057. Line
    // breaks in a comment's text come back as one middle dot, while those in a name stay line
    // breaks.
    CommentSource source = sourceWith(
        {comment(1, u"first"_qs, u"Ann\n\nLee"_qs), comment(48, u"a |  | b"_qs), comment(48, u"c"_qs, u"Bob"_qs),
         comment(49, u"Agreed,\r\n\r\nwarmer ↳ «ok»"_qs), comment(8631369, u"a hundred hours in"_qs)},
        u"23.976"_qs, 240);
    // Times worked out with exact fractions: frame × 1001 ÷ 24000 s, rounded to milliseconds.
    checkReadByFFprobe(SRTBuilder::build(source, IncludeCommenter::yes, 2.0),
                       {
                           {42, 1960, "Ann\nLee: first"},
                           {2002, 42, "a\nb\nBob: c"},
                           {2044, 2000, "Agreed, \xC2\xB7 warmer \xE2\x86\xB3 \xC2\xABok\xC2\xBB"},
                           {360000015, 42, "a hundred hours in"},
                       });
}

// Comments that once broke other readers: a NUL ended the file, a timing line in a comment or a
// commenter started a false cue. Every cue must still come back at its time.
void SRTBuilderTest::hostileTextReadByFFprobe()
{
    // Puts an "x" before each of the 32 control characters and a "y" after the last, so each one
    // stands between letters and its replacement can be seen.
    QString everyControl;
    for (char16_t c = 0; c < 0x20; ++c)
        everyControl += u'x' + QString(QChar(c));
    everyControl += u'y';
    // A complete timing line, used below as a comment, as a commenter and after a bar, where it
    // begins a line of its own.
    const QString timing = u"00:00:05,000 --> 00:00:09,000"_qs;
    CommentSource source = sourceWith({comment(0, u"before\u0000after"_qs), comment(25, timing),
                                       comment(50, u"x"_qs, timing), comment(75, u"a | "_qs + timing),
                                       comment(100, everyControl), comment(125, u"a --> b ---> c ----> d -- > e"_qs),
                                       comment(150, u"last"_qs)});

    // The controls before the line breaks, the three single letters between LF, VT, FF and CR,
    // and the controls after them; tab stays a tab.
    QByteArray controls = "x x x x x x x x x x\tx \xC2\xB7 x \xC2\xB7 x \xC2\xB7 x \xC2\xB7 x";
    // Each pass adds the space that replaces control c and the letter after it: "x" up to 0x1E,
    // then "y" after 0x1F.
    for (int c = 0x0E; c < 0x20; ++c)
        controls += c + 1 < 0x20 ? " x" : " y";
    checkReadByFFprobe(SRTBuilder::build(source, IncludeCommenter::yes, 1.0),
                       {
                           {0, 1000, "before after"},
                           {1000, 1000, "00:00:05,000 -> 00:00:09,000"},
                           {2000, 1000, "00:00:05,000 -> 00:00:09,000: x"},
                           {3000, 1000, "a\n00:00:05,000 -> 00:00:09,000"},
                           {4000, 1000, controls},
                           {5000, 1000, "a -> b -> c -> d -- > e"},
                           {6000, 1000, "last"},
                       });
}

// The class is declared in a .cpp file, so its generated .moc has to be included here, after the
// class, for the meta-object code to be built.
QTEST_GUILESS_MAIN(SRTBuilderTest)
#include "tst_srtbuilder.moc"
