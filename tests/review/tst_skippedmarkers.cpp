/*
 * Runs small marker exports through the EDL, Avid text, Avid XML and CSV parsers and compares
 * which comments survive and what is said about the rest. A row names a Reader, read() turns it
 * into the matching parser call, and seen() flattens the result into strings that are easy to
 * compare. While at least one comment is left, the skips appear as warnings on the returned
 * source. When none is left, the parser throws a ParseError whose message carries the same
 * sentences.
 */
#include "review/avidlocatorreader.h"
#include "review/commentparser.h"
#include "review/csvreader.h"
#include "review/edlreader.h"
#include "review/parseerror.h"

#include "readertesting.h"

#include <QFile>
#include <QTest>

using namespace ReaderTesting;

// Exports of other tools that hold markers no frame can be given to: drop-frame times, markers
// before the timeline start, times that cannot be read. Every one is counted in a warning, also
// when nothing is left to read. The texts are the exact English the user sees.
namespace {

// Lets a table row choose its parser as plain data; read() holds the matching call for each value.
enum class Reader { edl, avidText, avidXML, csv };

// The macro must expand to a string literal, since it is joined to "/" at compile time. A missing
// file aborts the whole run: an empty array would otherwise be parsed as an export without markers
// and fail with a misleading message.
QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(VELLUMAR_TEST_DATA "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// known is the duration in frames; when it is empty, the parser estimates one and warns about it.
// start is the timecode that falls on frame 0.
CommentSource read(Reader reader, const QByteArray &data, const FrameRate &rate, std::optional<qint64> known,
                   const QString &start)
{
    switch (reader) {
    case Reader::edl: return CommentParser::parseEDL(data, u"Cut.edl"_qs, rate, known, start);
    case Reader::avidText: {
        // A .txt goes to the Avid reader only when it looks like locators; else it is a table.
        const QString text = QString::fromUtf8(data);
        // The check runs first because calling the parser directly would hide a file that
        // detection turns away. The exception isn't a ParseError, so it can't pass for the error a
        // row expects.
        if (!CommentParser::looksLikeAvidLocatorText(text))
            throw std::runtime_error("not taken as Avid locator text");
        return CommentParser::parseAvidLocatorText(text, u"Locators.txt"_qs, rate, known, start);
    }
    case Reader::avidXML: return CommentParser::parseAvidLocatorXML(data, u"Locators.xml"_qs, rate, known, start);
    // start isn't used for CSV: the parser gets an empty optional, and 00:00:01:00 at 25 frames
    // per second is expected on frame 25.
    case Reader::csv: return CommentParser::parseCSV(data, u',', u"Notes.csv"_qs, rate, known, std::nullopt);
    }
    // No enumerator gets here, as each case returns or throws; it gives the function a value on
    // the path after the switch.
    return {};
}

// Keeps the order of source.comments, so a comparison checks sorting as well as frames and texts.
QStringList seen(const CommentSource &source)
{
    QStringList comments;
    for (const ReviewComment &comment : source.comments)
        comments.append(QString::number(comment.frame) + u' ' + comment.text);
    return comments;
}

// Each property is a pair: a Name element, then the StringAttribute element with its value. The
// arguments go in unescaped, so they must not contain characters such as & or <.
QByteArray avidXMLLocator(const QByteArray &timecode, const QByteArray &comment)
{
    return "<AvClass id=\"ATTR\"><AvProp name=\"OMFI:ATTB:Name\">_ATN_CRM_TC</AvProp>"
           "<AvProp name=\"OMFI:ATTB:StringAttribute\">" + timecode + "</AvProp>"
           "<AvProp name=\"OMFI:ATTB:Name\">_ATN_CRM_COM</AvProp>"
           "<AvProp name=\"OMFI:ATTB:StringAttribute\">" + comment + "</AvProp></AvClass>";
}

// arg() returns a new string and leaves the %1 in place, so the rows can share this template.
const QString guessed = u"The file doesn't carry the video's duration: the generated timeline runs %1 frames "
                        "(last comment + 2s). Give the exact duration for a precise result."_qs;

} // namespace

class SkippedMarkersTest : public QObject
{
    Q_OBJECT

private slots:
    void everySkipIsCounted_data();
    void everySkipIsCounted();
    void nothingLeftSaysWhy_data();
    void nothingLeftSaysWhy();
};

void SkippedMarkersTest::everySkipIsCounted_data()
{
    QTest::addColumn<Reader>("reader");
    QTest::addColumn<QByteArray>("data");
    // An index into FrameRate::all(), so the expected frames depend on the order of that list: 1
    // counts 24 frames to the second, 2 counts 25 and 3 counts 30.
    QTest::addColumn<int>("rateIndex");
    QTest::addColumn<std::optional<qint64>>("known");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("comments");
    QTest::addColumn<QStringList>("warnings");

    // Warnings are compared as a list, so their order matters too: general notes, unreadable
    // times, drop-frame times, early comments, then the guessed duration.
    const QString oneDropFrame =
        u"1 marker(s) use drop-frame timecode, which Vellumar doesn't read; they were skipped."_qs;
    const QString oneUnreadable = u"1 marker(s) had a timecode Vellumar couldn't read and were skipped."_qs;
    const QByteArray zeroStart = fixture(u"edl/zero-start-markers.edl"_qs);
    const QStringList zeroStartComments{u"0 Fix the flare"_qs, u"0 Logo"_qs, u"0 Music cue"_qs, u"0 Soft focus"_qs};
    const QString fourBeforeStart = u"4 comment(s) lie before the timeline start (01:00:00:00) and were moved onto "
                                    "the first frame. Check the start timecode."_qs;

    // A marker EDL from a 00:00:00:00 timeline read at the default start: the markers lie
    // before the start, not past the duration, and the guess counts them on frame 0.
    QTest::newRow("EDL from 00:00:00:00 at the default start")
        << Reader::edl << zeroStart << 1 << std::optional<qint64>() << u"01:00:00:00"_qs << zeroStartComments
        << QStringList{fourBeforeStart, guessed.arg(48)};
    // With a duration given there is nothing to guess, so only the warning about early comments
    // remains.
    QTest::newRow("the same with a known duration")
        << Reader::edl << zeroStart << 1 << std::optional<qint64>(1000) << u"01:00:00:00"_qs << zeroStartComments
        << QStringList{fourBeforeStart};
    QTest::newRow("the same at its own start")
        << Reader::edl << zeroStart << 1 << std::optional<qint64>(1000) << u"00:00:00:00"_qs
        << QStringList{u"24 Fix the flare"_qs, u"120 Logo"_qs, u"252 Music cue"_qs, u"480 Soft focus"_qs}
        << QStringList();
    // The start is accepted without leading zeros, but the warning shows it padded. It equals 15 *
    // 24 = 360 frames, so the marker at 480 lands on 120 and the three earlier ones are moved to
    // 0.
    QTest::newRow("start shown as a timecode")
        << Reader::edl << zeroStart << 1 << std::optional<qint64>(1000) << u"0:0:15:0"_qs
        << QStringList{u"0 Fix the flare"_qs, u"0 Logo"_qs, u"0 Music cue"_qs, u"120 Soft focus"_qs}
        << QStringList{u"3 comment(s) lie before the timeline start (00:00:15:00) and were moved onto the first "
                       "frame. Check the start timecode."_qs};
    // Drop-frame, non-drop, unreadable and early markers in one file, each counted once.
    QTest::newRow("EDL mixing drop frame and non-drop")
        << Reader::edl
        << QByteArray("TITLE: Mixed\nFCM: NON-DROP FRAME\n\n"
                      "001  001  V  C  01:00:04:12 01:00:04:13 01:00:04:12 01:00:04:13\nKept |M:Ana |D:1\n"
                      "002  001  V  C  01:00:05;00 01:00:05;01 01:00:05;00 01:00:05;01\nDrop |M:Ana |D:1\n"
                      "003  001  V  C  01:00:61:00 01:00:61:01 01:00:61:00 01:00:61:01\nBad |M:Ana |D:1\n"
                      "004  001  V  C  00:59:59:00 00:59:59:01 00:59:59:00 00:59:59:01\nEarly |M:Ana |D:1\n")
        << 3 << std::optional<qint64>() << u"01:00:00:00"_qs << QStringList{u"0 Early"_qs, u"132 Kept"_qs}
        << QStringList{oneUnreadable, oneDropFrame,
                       u"1 comment(s) lie before the timeline start (01:00:00:00) and were moved onto the first "
                       "frame. Check the start timecode."_qs,
                       guessed.arg(192)};
    // The first line's ";" time makes the file Avid locators, not a table.
    QTest::newRow("Avid text with drop-frame and non-drop lines")
        << Reader::avidText << QByteArray("Ana\t01;00;04;12\tV1\tred\tFix colour\t1\nBen\t01:00:02:00\tV1\tblue\tLogo\t1\n")
        << 3 << std::optional<qint64>() << u"01:00:00:00"_qs << QStringList{u"60 Logo"_qs}
        << QStringList{oneDropFrame, guessed.arg(120)};
    // The duration is known here, so the drop-frame warning stands alone.
    QTest::newRow("Avid XML with a drop-frame locator")
        << Reader::avidXML
        << "<Avid>" + avidXMLLocator("01:00:02:00", "Kept") + avidXMLLocator("01:00:04;12", "Drop") + "</Avid>"
        << 3 << std::optional<qint64>(1000) << u"01:00:00:00"_qs << QStringList{u"60 Kept"_qs}
        << QStringList{oneDropFrame};
    // A row of four numbers out of range is a timecode that cannot be read, not a general note.
    QTest::newRow("CSV with 99:99:99:99")
        << Reader::csv
        << QByteArray("Timecode,Comment\n00:00:01:00,Fine\n99:99:99:99,Broken\nabc,General note\n"
                      "00:00:02;00,Drop\n00:00:03:25,Beyond the rate\n")
        << 2 << std::optional<qint64>() << QString() << QStringList{u"25 Fine"_qs}
        << QStringList{u"1 comment(s) with no frame (general notes) were not converted."_qs,
                       u"2 marker(s) had a timecode Vellumar couldn't read and were skipped."_qs, oneDropFrame,
                       guessed.arg(75)};
}

// Comments are compared before warnings because a failed QCOMPARE ends the function, and wrong
// frames usually explain wrong warnings. The last check holds the timeline to at least one frame,
// even with all comments on frame 0.
void SkippedMarkersTest::everySkipIsCounted()
{
    QFETCH(Reader, reader);
    QFETCH(QByteArray, data);
    QFETCH(int, rateIndex);
    QFETCH(std::optional<qint64>, known);
    QFETCH(QString, start);
    QFETCH(QStringList, comments);
    QFETCH(QStringList, warnings);
    const CommentSource source = read(reader, data, FrameRate::all()[rateIndex], known, start);
    QCOMPARE(seen(source), comments);
    QCOMPARE(source.warnings, warnings);
    QVERIFY(source.totalFrames >= 1);
}

void SkippedMarkersTest::nothingLeftSaysWhy_data()
{
    QTest::addColumn<Reader>("reader");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("message");

    // The message opens with this sentence, followed by one sentence per kind of skip, each after
    // a space. The duration guess is absent, as there is no last comment to count from.
    const QString none = u"No comment in this file is placed on a frame."_qs;
    QTest::newRow("drop-frame marker EDL")
        << Reader::edl << fixture(u"edl/drop-frame-markers.edl"_qs)
        << none + u" 3 marker(s) use drop-frame timecode, which Vellumar doesn't read; they were skipped.";
    QTest::newRow("Avid text with ; times")
        << Reader::avidText << fixture(u"avid/drop-frame-locators.txt"_qs)
        << none + u" 2 marker(s) use drop-frame timecode, which Vellumar doesn't read; they were skipped.";
    QTest::newRow("CSV of chapters only")
        << Reader::csv << QByteArray("Timecode,Comment,Type\n00:00:01:00,Intro,Chapter\n")
        << none + u" 1 marker(s) that aren't Comment markers (Chapter, Segmentation, Web Link, Flash Cue Point) "
                  "were skipped.";
    QTest::newRow("CSV whose times cannot be read")
        << Reader::csv << QByteArray("Timecode,Comment\n99:99:99:99,Broken\n01:00:00;00,Drop\n")
        << none + u" 1 marker(s) had a timecode Vellumar couldn't read and were skipped. 1 marker(s) use "
                  "drop-frame timecode, which Vellumar doesn't read; they were skipped.";
    // Nothing was skipped, so the opening sentence stands alone with no trailing space.
    QTest::newRow("a file with no markers at all") << Reader::edl << QByteArray("TITLE: Empty\n") << none;
}

void SkippedMarkersTest::nothingLeftSaysWhy()
{
    QFETCH(Reader, reader);
    QFETCH(QByteArray, data);
    QFETCH(QString, message);
    // The call is wrapped in a lambda so that it runs inside thrownBy, which hands back the error
    // for inspection. An unknown duration and the default start serve all rows.
    const auto error = thrownBy([&] { return read(reader, data, FrameRate::all()[3], std::nullopt, u"01:00:00:00"_qs); });
    // Must come before the comparisons: on failure it leaves the function, so an absent error is
    // never dereferenced.
    QVERIFY(error);
    QCOMPARE(error->kind(), ParseError::Kind::noComments);
    QCOMPARE(error->message(), message);
}

QTEST_GUILESS_MAIN(SkippedMarkersTest)
#include "tst_skippedmarkers.moc"
