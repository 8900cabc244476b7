/*
 * Exercises CSV comment import in layers: splitting text into rows, matching header words to
 * column roles, turning a time cell into a frame, reading flag cells, repairing mis-decoded text,
 * and then whole imports with their warnings and errors. Most tests are table-driven: a slot
 * ending in _data fills rows, and the slot of the same name without the suffix runs once per row.
 * Whole imports go through parseCSV, and their comments are flattened to short strings so that
 * order, text, author and flags are compared at once. Two tests check one implementation against
 * another instead of fixed values: time cells against frameFromTimecode, and block-wise reading
 * against parseCSVRows. The tests share no state, so they can run in any order.
 */
#include "review/commentparser.h"
#include "review/csvreader.h"
#include "review/csvtokenizer.h"
#include "review/parseerror.h"

#include "review/timecode.h"

#include <QFile>
#include <QSet>
#include <QTest>

#include <limits>

// Lets the test table store a ParseError as a column value; errors_data() declares such a column
// and errors() fetches it.
Q_DECLARE_METATYPE(ParseError)

using CommentParser::CSVColumnMapping;
using OptionalMapping = std::optional<CSVColumnMapping>;
using OptionalFrame = std::optional<qint64>;
using Rows = QList<QStringList>;

namespace {

// Looks a rate up by its label, so the tables can name rates as plain strings. A label that
// matches nothing ends the whole run through qFatal instead of failing one row, so labels must be
// spelled exactly as label() gives them.
const FrameRate &rate(const char *label)
{
    for (const FrameRate &r : FrameRate::all()) {
        if (r.label() == QLatin1StringView(label))
            return r;
    }
    qFatal("no such rate");
}

// "frame|text|commenter|flags", flags from C (completed), A (annotation), R (reply).
QString describe(const ReviewComment &c)
{
    // The letters are added in a fixed order, so a completed comment with an annotation gives "CA"
    // and not "AC". With no flag set the string still ends in a bar, as in "25|a|Unknown|".
    QString flags;
    if (c.completed)
        flags += u'C';
    if (c.hasAnnotation)
        flags += u'A';
    if (c.isReply)
        flags += u'R';
    return QString::number(c.frame) + u'|' + c.text + u'|' + c.commenter + u'|' + flags;
}

// Keeps the order of source.comments, so comparing the result with an expected list also checks
// how the reader sorted the comments.
QStringList describe(const CommentSource &source)
{
    QStringList out;
    for (const ReviewComment &c : source.comments)
        out.append(describe(c));
    return out;
}

// Sets just the two roles that every mapping in these tests needs. The other roles keep their
// defaults until a test assigns them on the returned value.
CSVColumnMapping mapping(const QString &time, const QString &text)
{
    CSVColumnMapping m;
    m.timeColumn = time;
    m.textColumn = text;
    return m;
}

// Runs a full import from a string, encoded as UTF-8 because the parser takes bytes. The fixed
// name "fallback.csv" lets a test tell whether the source name came from a file column or from the
// argument. Leaving out the known length makes the reader guess one, and leaving out the mapping
// makes it rely on the header words.
CommentSource read(const QString &csv, const FrameRate &r = FrameRate(), OptionalFrame known = std::nullopt,
                   const OptionalMapping &m = std::nullopt, QChar separator = u',')
{
    return CommentParser::parseCSV(csv.toUtf8(), separator, u"fallback.csv"_qs, r, known, m);
}

} // namespace

// Qt Test finds the tests through the private slots and pairs each _data slot with its test by
// name alone. Renaming one of a pair without the other leaves the test without its rows.
class CSVReaderTest : public QObject
{
    Q_OBJECT

private slots:
    void tokenizer_data();
    void tokenizer();
    void records();
    void headerMatching_data();
    void headerMatching();
    void timeCells_data();
    void timeCells();
    void timeCellsAtAnyRate();
    void indexesPastTheLowBits();
    void flagCells_data();
    void flagCells();
    void mojibake_data();
    void mojibake();
    void reading_data();
    void reading();
    void warningsInOrder();
    void numbersInFileOrder();
    void mappedColumns();
    void errors_data();
    void errors();
    void preview();
    void reviewToolExport();
    void blocksGiveTheRowsOfTheWhole_data();
    void blocksGiveTheRowsOfTheWhole();
};

void CSVReaderTest::tokenizer_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<Rows>("rows");

    const QChar comma = u',';
    QTest::newRow("plain") << u"a,b\nc,d"_qs << comma << Rows{{u"a"_qs, u"b"_qs}, {u"c"_qs, u"d"_qs}};
    // The mark is dropped instead of becoming part of the first field, CRLF counts as one break,
    // and the break at the end adds no empty row.
    QTest::newRow("byte-order mark and CRLF") << u"\uFEFFa,b\r\nc,d\r\n"_qs << comma
                                              << Rows{{u"a"_qs, u"b"_qs}, {u"c"_qs, u"d"_qs}};
    QTest::newRow("fields keep their spaces") << u" a , b "_qs << comma << Rows{{u" a "_qs, u" b "_qs}};
    QTest::newRow("quoted separator and doubled quote")
        << u"\"x, \"\"y\"\"\",z"_qs << comma << Rows{{u"x, \"y\""_qs, u"z"_qs}};
    // Inside quotes CRLF, a lone CR and U+2028 each turn into one LF, giving four lines in a
    // single field. The CRLF after e is outside the quotes and ends the row.
    QTest::newRow("line breaks inside quotes become LF")
        << u"\"1\r\n2\r3\u20284\",e\r\nf"_qs << comma << Rows{{u"1\n2\n3\n4"_qs, u"e"_qs}, {u"f"_qs}};
    // A quote opens a quoted field only as the field's first character. Here the space comes
    // first, so both quotes are text and the comma between them separates.
    QTest::newRow("space before a quote makes it text")
        << u"a, \"b,c\""_qs << comma << Rows{{u"a"_qs, u" \"b"_qs, u"c\""_qs}};
    QTest::newRow("quote inside a field is text") << u"ab\"c\"d,e"_qs << comma << Rows{{u"ab\"c\"d"_qs, u"e"_qs}};
    // After the closing quote the field goes on unquoted up to the next separator, so "ab" and cd
    // join to abcd.
    QTest::newRow("text after the closing quote is kept") << u"\"ab\"cd,e"_qs << comma
                                                          << Rows{{u"abcd"_qs, u"e"_qs}};
    // Fields rebuilt from pieces and fields read as they stand, mixed in one row and the next.
    QTest::newRow("rebuilt and plain fields side by side")
        << u"\"a\"\"b\",c,\"d\r\ne\"f,g\n\"h\"\"\",i"_qs << comma
        << Rows{{u"a\"b"_qs, u"c"_qs, u"d\nef"_qs, u"g"_qs}, {u"h\""_qs, u"i"_qs}};
    QTest::newRow("quote at the very end closes") << u"a,\"b\""_qs << comma << Rows{{u"a"_qs, u"b"_qs}};
    // Without a closing quote the field runs to the end of the text, line break included, and the
    // row is still delivered.
    QTest::newRow("unclosed quote keeps the rest") << u"a,\"b\nc"_qs << comma << Rows{{u"a"_qs, u"b\nc"_qs}};
    // A row is blank when its one field is empty, even if that field was written as a pair of
    // quotes. A single space is content, so that row stays.
    QTest::newRow("blank lines dropped, a space is not blank")
        << u"a\n\n\"\"\n \n\r\nb\n"_qs << comma << Rows{{u"a"_qs}, {u" "_qs}, {u"b"_qs}};
    // A lone separator makes two empty fields. Such a row has more than one field, so it isn't
    // dropped as blank.
    QTest::newRow("trailing separator gives an empty field") << u"a,\n,"_qs << comma
                                                             << Rows{{u"a"_qs, QString()}, {QString(), QString()}};
    QTest::newRow("every kind of line break ends a row")
        << u"a\u000Bb\u000Cc\u0085d\u2028e\u2029f"_qs << comma
        << Rows{{u"a"_qs}, {u"b"_qs}, {u"c"_qs}, {u"d"_qs}, {u"e"_qs}, {u"f"_qs}};
    QTest::newRow("tab separated, comma is text") << u"a,b\tc\t\"d\te\""_qs << QChar(u'\t')
                                                  << Rows{{u"a,b"_qs, u"c"_qs, u"d\te"_qs}};
    // A character is what the reader sees as one: a comma or quote carrying a combining mark is text.
    QTest::newRow("comma with a combining mark is text") << u"a,\u0301b,c"_qs << comma
                                                         << Rows{{u"a,\u0301b"_qs, u"c"_qs}};
    // The marked quote doesn't open the field, so the later quote is inside plain text and stays
    // as well. The comma after it carries no mark and separates.
    QTest::newRow("quote with a combining mark is text") << u"\"\u0301a\",b"_qs << comma
                                                         << Rows{{u"\"\u0301a\""_qs, u"b"_qs}};
    QTest::newRow("quote with a spacing mark is text") << u"\"\u093Fa,b"_qs << comma
                                                       << Rows{{u"\"\u093Fa"_qs, u"b"_qs}};
    // Tab is a control character, and under Unicode's clustering rules nothing attaches to one.
    // The mark therefore starts the next field, unlike a mark after a comma.
    QTest::newRow("a tab before a spacing mark still separates") << u"a\t\u093Eb\tc"_qs << QChar(u'\t')
                                                                 << Rows{{u"a"_qs, u"\u093Eb"_qs, u"c"_qs}};
    // U+0600 attaches to the character after it, so the first comma belongs to the same cluster
    // and is text. The second comma stands alone and separates.
    QTest::newRow("a prepended mark joins the separator after it") << u"a\u0600,b,c"_qs << comma
                                                                   << Rows{{u"a\u0600,b"_qs, u"c"_qs}};
    QTest::newRow("accented letters around separators") << u"é,\"ü\",ñ"_qs << comma
                                                        << Rows{{u"é"_qs, u"ü"_qs, u"ñ"_qs}};
    QTest::newRow("nothing") << QString() << comma << Rows{};
    // The same blank-row rule applied to a whole input: one empty field gives no row at all, just
    // like empty text.
    QTest::newRow("only an empty quoted field") << u"\"\""_qs << comma << Rows{};
}

void CSVReaderTest::tokenizer()
{
    QFETCH(QString, text);
    QFETCH(QChar, separator);
    QFETCH(Rows, rows);
    QCOMPARE(parseCSVRows(text, separator), rows);
}

// Covers the keyed view of the rows, where the first row supplies the names and each later row
// becomes a hash from name to cell.
void CSVReaderTest::records()
{
    const auto records = parseCSVRecords(u" Time ,Note,Note,Who\n1, a ,b,c,extra\n2,x\n"_qs, u',');
    QCOMPARE(records.size(), 2);
    // Names trimmed, cells not; the later Note wins; cells beyond the header are ignored.
    const QHash<QString, QString> full{{u"Time"_qs, u"1"_qs}, {u"Note"_qs, u"b"_qs}, {u"Who"_qs, u"c"_qs}};
    QCOMPARE(records[0], full);
    // A short row lacks the later names, so the first Note stands.
    const QHash<QString, QString> shortRow{{u"Time"_qs, u"2"_qs}, {u"Note"_qs, u"x"_qs}};
    QCOMPARE(records[1], shortRow);
    // A header with no data rows gives an empty list, the same as no text at all, so a caller
    // can't tell the two apart from the result.
    QVERIFY(parseCSVRecords(u"Only,Header"_qs, u',').isEmpty());
    QVERIFY(parseCSVRecords(QString(), u',').isEmpty());
}

// An expected value without a mapping means that nothing is suggested: time and text must both be
// found, and a half-filled mapping is not offered.
void CSVReaderTest::headerMatching_data()
{
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<OptionalMapping>("expected");

    // The scan takes the first header that is any accepted word for the role. Time therefore beats
    // the more specific Timecode standing after it, and Note beats Comment.
    QTest::newRow("header order wins over word order")
        << QStringList{u"Time"_qs, u"Timecode"_qs, u"Note"_qs, u"Comment"_qs}
        << OptionalMapping(mapping(u"Time"_qs, u"Note"_qs));
    QTest::newRow("first matching header") << QStringList{u"Timecode"_qs, u"Time"_qs, u"Comment"_qs}
                                           << OptionalMapping(mapping(u"Timecode"_qs, u"Comment"_qs));
    // Trimming and case folding serve the comparison alone. The names come back with their
    // padding, so they still equal the header cells a caller holds.
    QTest::newRow("trimmed and case-blind, returned as written")
        << QStringList{u"\tTC IN"_qs, u" Comment "_qs} << OptionalMapping(mapping(u"\tTC IN"_qs, u" Comment "_qs));
    // The whole header has to be the word: "Frame Rate" isn't taken for Frame, nor "Comments:"
    // with its colon for a text column. The later Start and Text match exactly.
    QTest::newRow("exact words only") << QStringList{u"Frame Rate"_qs, u"Comments:"_qs, u"Start"_qs, u"Text"_qs}
                                      << OptionalMapping(mapping(u"Start"_qs, u"Text"_qs));
    QTest::newRow("no time column") << QStringList{u"When"_qs, u"Comment"_qs} << OptionalMapping();
    QTest::newRow("no text column") << QStringList{u"Timecode"_qs, u"Body"_qs} << OptionalMapping();

    // One header for each role, followed in the row below by Marker Type and User, which must not
    // displace the Type and Marker Name found before them.
    CSVColumnMapping all = mapping(u"Record In"_qs, u"Marker Notes"_qs);
    all.fileColumn = u"Asset Name"_qs;
    all.authorColumn = u"Marker Name"_qs;
    all.completedColumn = u"Status"_qs;
    all.annotationColumn = u"Annotation"_qs;
    all.replyColumn = u"REPLY"_qs;
    all.typeColumn = u"Type"_qs;
    QTest::newRow("every role")
        << QStringList{u"Asset Name"_qs, u"Record In"_qs, u"Marker Name"_qs, u"Marker Notes"_qs, u"Status"_qs,
                       u"Annotation"_qs, u"REPLY"_qs, u"Type"_qs, u"Marker Type"_qs, u"User"_qs}
        << OptionalMapping(all);
}

void CSVReaderTest::headerMatching()
{
    QFETCH(QStringList, headers);
    QFETCH(OptionalMapping, expected);
    QCOMPARE(CSVColumnMapping::suggested(headers), expected);
}

// A cell has two readings. Four colon-separated pieces are a timecode counted in whole frames;
// other counts are base-60 places of seconds, multiplied by the rate and rounded. An empty
// expected value means the cell places nothing.
void CSVReaderTest::timeCells_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("rateLabel");
    QTest::addColumn<OptionalFrame>("frame");

    QTest::newRow("timecode") << u"00:00:01:00"_qs << u"25"_qs << OptionalFrame(25);
    // Timecode counts at the nominal rate: 3600 seconds × 30 is 108000. Multiplying by the real
    // 29.97 would give about 107892.
    QTest::newRow("timecode, fractional rate") << u"01:00:00:00"_qs << u"29.97"_qs << OptionalFrame(108000);
    QTest::newRow("timecode trimmed of spaces") << u" \t00:00:01:05 "_qs << u"24"_qs << OptionalFrame(29);
    // At 25 the frame field runs from 0 to 24. A timecode that breaks this is refused and isn't
    // read again as base-60 seconds, and the same goes for the fraction in the next row.
    QTest::newRow("timecode frames beyond the rate") << u"00:00:01:25"_qs << u"25"_qs << OptionalFrame();
    QTest::newRow("timecode with a fraction") << u"00:00:01:0.5"_qs << u"25"_qs << OptionalFrame();
    QTest::newRow("seconds") << u"90"_qs << u"24"_qs << OptionalFrame(2160);
    QTest::newRow("minutes:seconds") << u"1:30"_qs << u"24"_qs << OptionalFrame(2160);
    QTest::newRow("hours:minutes:seconds") << u"0:1:30"_qs << u"24"_qs << OptionalFrame(2160);
    // The first place is worth 60 to the fourth power, 12960000 seconds, and the last adds one
    // second, each multiplied by 24.
    QTest::newRow("five base-60 places") << u"1:0:0:0:1"_qs << u"24"_qs << OptionalFrame(12960000 * 24 + 24);
    QTest::newRow("decimal seconds") << u"12.5"_qs << u"24"_qs << OptionalFrame(300);
    // One minute and 30.5 seconds is 90.5 seconds, and 90.5 × 24 is 2172.
    QTest::newRow("decimal in the last place") << u"1:30.5"_qs << u"24"_qs << OptionalFrame(2172);
    // 1.5 × 29.97 is a little under 45, so cutting off the fraction would give 44.
    QTest::newRow("rounded half away from zero") << u"1.5"_qs << u"29.97"_qs << OptionalFrame(45);
    QTest::newRow("C number syntax") << u"1e1"_qs << u"24"_qs << OptionalFrame(240);
    QTest::newRow("hexadecimal") << u"0x10"_qs << u"25"_qs << OptionalFrame(400);
    // Negative results are passed on as they are. Moving a frame into the range of the footage
    // happens later, when the whole source is built.
    QTest::newRow("negative seconds") << u"-2"_qs << u"24"_qs << OptionalFrame(-48);
    // The empty pieces before the two colons vanish, leaving 90 seconds. When nothing but colons
    // is left, as in a row further down, there is no number to read and the result is empty.
    QTest::newRow("empty colon pieces dropped") << u"::90"_qs << u"24"_qs << OptionalFrame(2160);
    QTest::newRow("words") << u"abc"_qs << u"24"_qs << OptionalFrame();
    QTest::newRow("only colons") << u" : "_qs << u"24"_qs << OptionalFrame();
    // The cell is trimmed as a whole, but its pieces are not, so the space before 30 makes that
    // piece unreadable.
    QTest::newRow("space inside a piece") << u"1: 30"_qs << u"24"_qs << OptionalFrame();
    QTest::newRow("decimal comma") << u"1,5"_qs << u"24"_qs << OptionalFrame();
    QTest::newRow("infinity") << u"inf"_qs << u"24"_qs << OptionalFrame();
    QTest::newRow("not a number") << u"nan"_qs << u"24"_qs << OptionalFrame();
    // The product with the rate doesn't fit in a signed 64-bit frame, so the result is empty
    // instead of a wrapped or clamped number.
    QTest::newRow("beyond 64 bits") << u"1e30"_qs << u"24"_qs << OptionalFrame();
}

void CSVReaderTest::timeCells()
{
    QFETCH(QString, cell);
    QFETCH(QString, rateLabel);
    QFETCH(OptionalFrame, frame);
    QCOMPARE(CommentParser::frameForTimeCell(cell, rate(rateLabel.toLatin1().constData())), frame);
}

// Holds frameForTimeCell to the answer of frameFromTimecode for every pairing of cell and rate,
// where two empty answers also agree. The edges are exact: 1193046:28:15 is 4294967295 seconds,
// the last value that fits in 32 bits, and 102481911520608:37:12:07 at 25 is frame
// 9223372036854775807, the largest signed 64-bit number.
void CSVReaderTest::timeCellsAtAnyRate()
{
    // Timecodes round the edges of the packed form records keep: a frame field within 32 bits or
    // past them, beside a clock within 32 bits or past them, and the largest that fit.
    const QStringList cells = {
        u"00:00:01:4294967295"_qs,          // frame field at 32 bits
        u"00:00:01:4294967296"_qs,          // past them
        u"00:00:00:9223372036854775806"_qs, // past them, no clock
        u"00:00:00:9223372036854775807"_qs, // the largest frame field
        u"1193046:28:15:4294967296"_qs,     // clock at 32 bits, wide frame field
        u"1193046:28:16:4294967296"_qs,     // clock past 32 bits, wide frame field
        u"1193046:28:16:4294967295"_qs,     // clock past 32 bits, frame field at 32 bits
        u"2562047788015215:30:07:00"_qs,    // the largest clock
        u"2562047788015215:30:08:00"_qs,    // a clock past 64 bits
        u"102481911520608:37:12:07"_qs,     // the largest frame at 25
        u"00:00:01:-1"_qs,                  // a negative frame field
    };
    // Ordinary rates refuse the huge frame fields, since a field must stay below the rate. The
    // added rates, around 32 bits and up to the 64-bit limit, make such fields valid, so that the
    // wide forms are really exercised.
    QList<FrameRate> rates = FrameRate::all();
    for (qint64 n : {qint64(1), qint64(1) << 31, (qint64(1) << 32) - 1, qint64(1) << 32, (qint64(1) << 32) + 1,
                     qint64(1) << 33, qint64(1) << 62, std::numeric_limits<qint64>::max()})
        rates.append(FrameRate(Rational(n, 1), QString::number(n)));
    for (const QString &cell : cells) {
        for (const FrameRate &r : rates) {
            const auto frame = CommentParser::frameForTimeCell(cell, r);
            // The message names the cell and the rate, because a plain comparison failing inside
            // two loops wouldn't show which pairing was at fault.
            QVERIFY2(frame == frameFromTimecode(cell, r), qPrintable(cell + u" at "_qs + r.label()));
        }
    }
}

void CSVReaderTest::indexesPastTheLowBits()
{
    // Records keep an index's low bits each; an export of more rows than they hold is too large
    // to read here, so its records are made as the reader appends them.
    const qint64 low = qint64(1) << CommentParser::CSVRecord::indexLowBits;
    // Indexes rise but may skip, as they do when rows are left out. The first list crosses from
    // low - 1 to low and then jumps over several multiples of low at once. The second starts above
    // low, so the very first record already needs its high part, and 5 * low has low bits that are
    // all zero.
    const QList<QList<qint64>> cases = {
        {3, low - 1, low, low + 1, 2 * low + 7, qint64(1) << 40, (qint64(1) << 40) + 1},
        {low + 4, low + 5, 5 * low},
    };
    for (const QList<qint64> &indexes : cases) {
        CommentParser::CSVRecords records;
        records.commenters.append(u"Ana"_qs);
        for (qsizetype i = 0; i < indexes.size(); ++i) {
            CommentParser::CSVRecord record;
            // Frames rise with the position, so sorting by frame leaves the records where they are
            // and the indexes can be compared in order.
            record.time = CommentParser::CSVTime::frame(i);
            records.append(std::move(record), indexes[i]);
        }
        QList<qint64> kept;
        for (qsizetype i = 0; i < indexes.size(); ++i)
            kept.append(records.index(i));
        // The indexes are checked twice: here as the record list rebuilds them, and below after
        // csvSource has turned the records into comments. A failure here points at the storage,
        // one below at the conversion.
        QCOMPARE(kept, indexes);
        // With no known length the end is guessed from the latest frame, so no comment is moved
        // and the order holds.
        const CommentSource source = CommentParser::csvSource(records, u"x.csv"_qs, rate("24"), std::nullopt);
        QList<qint64> read;
        for (const ReviewComment &c : source.comments)
            read.append(c.index);
        QCOMPARE(read, indexes);
    }
}

// A flag cell gives two answers: whether the flag is set, and any text that stands in for the
// comment. Cells are trimmed and compared without case before the words are looked up.
void CSVReaderTest::flagCells_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<bool>("flag");
    QTest::addColumn<std::optional<QString>>("text");
    QTest::newRow("empty") << QString() << false << std::optional<QString>();
    QTest::newRow("spaces") << u" \t"_qs << false << std::optional<QString>();
    QTest::newRow("dashes") << u"--"_qs << false << std::optional<QString>();
    QTest::newRow("no") << u" No "_qs << false << std::optional<QString>();
    QTest::newRow("yes") << u"YES"_qs << true << std::optional<QString>();
    // A spreadsheet's boolean reply column: the words decide the flag and are never the text.
    QTest::newRow("false") << u"FALSE"_qs << false << std::optional<QString>();
    QTest::newRow("0") << u" 0"_qs << false << std::optional<QString>();
    QTest::newRow("n") << u"N"_qs << false << std::optional<QString>();
    QTest::newRow("true") << u"True"_qs << true << std::optional<QString>();
    QTest::newRow("1") << u"1 "_qs << true << std::optional<QString>();
    QTest::newRow("y") << u"y"_qs << true << std::optional<QString>();
    // Words match as a whole cell. "Nope" begins like "no" but isn't that word, so it counts as
    // set and is kept as the reply's text.
    QTest::newRow("a longer word is a reply") << u"Nope"_qs << true << std::optional<QString>(u"Nope"_qs);
    QTest::newRow("another number is a reply") << u"2"_qs << true << std::optional<QString>(u"2"_qs);
    QTest::newRow("a reply in place") << u" Fixed in V2 "_qs << true << std::optional<QString>(u"Fixed in V2"_qs);
}

void CSVReaderTest::flagCells()
{
    QFETCH(QString, cell);
    QFETCH(bool, flag);
    QFETCH(std::optional<QString>, text);
    QCOMPARE(CommentParser::parseFlagCell(cell), (CommentParser::FlagCell{flag, text}));
}

// Repair turns each character back into one Latin-1 byte and accepts the result if those bytes are
// valid UTF-8; otherwise the text stays as it was.
void CSVReaderTest::mojibake_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("repaired");
    // é is the bytes C3 A9 in UTF-8, which read one by one as Latin-1 are Ã and ©.
    QTest::newRow("UTF-8 read as Latin-1") << u"CafÃ©"_qs << u"Café"_qs;
    // ß is C3 9F, and 9F is an invisible control character in Latin-1, hence the escapes.
    QTest::newRow("two letters") << u"Ã¼ber stra\u00C3\u009Fe"_qs << u"über straße"_qs;
    // On its own é is the byte E9, which starts a longer UTF-8 sequence that never comes. The
    // bytes aren't valid, so a correct text survives.
    QTest::newRow("real Latin-1 letter stays") << u"Café"_qs << u"Café"_qs;
    QTest::newRow("ASCII stays") << u"plain"_qs << u"plain"_qs;
    QTest::newRow("cut-off sequence stays") << u"Ã"_qs << u"Ã"_qs;
    // The check mark has no Latin-1 byte, so the whole string is left alone, including the part
    // that could have been repaired by itself.
    QTest::newRow("beyond Latin-1 stays") << u"CafÃ© ✓"_qs << u"CafÃ© ✓"_qs;
}

void CSVReaderTest::mojibake()
{
    QFETCH(QString, text);
    QFETCH(QString, repaired);
    QCOMPARE(repairingLatin1Mojibake(text), repaired);
}

// Each row is imported at 25 frames a second with a known length of 1000. A time of 2 therefore
// means frame 50, and none of the rows needs a guessed length. The last two columns count rows
// left out because of their type and rows whose time can't be read.
void CSVReaderTest::reading_data()
{
    QTest::addColumn<QString>("csv");
    QTest::addColumn<QStringList>("comments");
    QTest::addColumn<qint64>("otherTypes");
    QTest::addColumn<qint64>("frameless");

    QTest::newRow("quoted comment with a comma")
        << u"Timecode,Comment,Author\n00:00:01:00,\"Trim this, please\",Ana\n"_qs
        << QStringList{u"25|Trim this, please|Ana|"_qs} << qint64(0) << qint64(0);
    // Time is the first matching header, so the cell 2 is read as seconds and gives frame 50. The
    // Timecode cell would have given 125.
    QTest::newRow("time before timecode in the header reads seconds")
        << u"Time,Timecode,Note\n2,00:00:05:00,a\n"_qs << QStringList{u"50|a|Unknown|"_qs} << qint64(0) << qint64(0);
    QTest::newRow("padded header cells are found")
        << u"Timecode, Comment ,Author \n00:00:00:10,hello,Ana\n"_qs << QStringList{u"10|hello|Ana|"_qs}
        << qint64(0) << qint64(0);
    // The first row has both Note cells and the later one wins. The second row ends before the
    // last column, so its first Note is used.
    QTest::newRow("second of two Note columns, unless the row is short")
        << u"TC,Note,Author,Note\n1,first,Ana,second\n2,only first,Ben\n"_qs
        << QStringList{u"25|second|Ana|"_qs, u"50|only first|Ben|"_qs} << qint64(0) << qint64(0);
    QTest::newRow("short row lacks text and author")
        << u"Timecode,Author,Comment\n00:00:00:03\n"_qs << QStringList{u"3||Unknown|"_qs} << qint64(0) << qint64(0);
    QTest::newRow("text trimmed of spaces and line breaks")
        << u"Frame,Comment\n4,\" \n two\nlines \t\"\n"_qs << QStringList{u"4|two\nlines|Unknown|"_qs} << qint64(0)
        << qint64(0);
    // A time that holds something unreadable is counted and reported. A time that is empty or just
    // spaces drops the row without a trace, so the count here is 1 and not 3.
    QTest::newRow("unreadable time counted, blank time dropped")
        << u"Time,Comment\nabc,x\n  ,y\n,z\n1,w\n"_qs << QStringList{u"25|w|Unknown|"_qs} << qint64(0) << qint64(1);
    // A row is kept when its type is "comment" in any case, is empty, or is missing because the
    // row is short. Chapter and Web Link are the two that are counted.
    QTest::newRow("other marker types skipped")
        << u"Time,Comment,Type\n1,a,Chapter\n2,b,comment\n3,c,COMMENT\n4,d,\n5,e, Web Link \n6,f\n"_qs
        << QStringList{u"50|b|Unknown|"_qs, u"75|c|Unknown|"_qs, u"100|d|Unknown|"_qs, u"150|f|Unknown|"_qs}
        << qint64(2) << qint64(0);
    // A reply written in the cell replaces the comment's own text, while a bare "yes" sets the
    // flag and keeps it. In the last row the tokenizer turns the doubled quotes into "Quoted" with
    // one quote on each side, and that pair is stripped too.
    QTest::newRow("reply cells")
        << u"Time,Comment,Reply\n1,text one,Sounds good to me\n2,text two,yes\n3,text three,--\n4,text four,\"\"\"Quoted\"\"\"\n"_qs
        << QStringList{u"25|Sounds good to me|Unknown|R"_qs, u"50|text two|Unknown|R"_qs,
                       u"75|text three|Unknown|"_qs, u"100|Quoted|Unknown|R"_qs}
        << qint64(0) << qint64(0);
    QTest::newRow("a spreadsheet's boolean reply column")
        << u"Time,Comment,Reply\n1,one,TRUE\n2,two,FALSE\n3,three,0\n4,four,y\n"_qs
        << QStringList{u"25|one|Unknown|R"_qs, u"50|two|Unknown|"_qs, u"75|three|Unknown|"_qs,
                       u"100|four|Unknown|R"_qs}
        << qint64(0) << qint64(0);
    // An empty author cell becomes Unknown, but a cell of spaces is not empty and is kept. Names
    // aren't trimmed, unlike comment text.
    QTest::newRow("author cells as they stand")
        << u"Time,Comment,Author\n1,a,  \n2,b,\n3,c, Ana \n"_qs
        << QStringList{u"25|a|  |"_qs, u"50|b|Unknown|"_qs, u"75|c| Ana |"_qs} << qint64(0) << qint64(0);
    // In the third row "x" in the Done column sets nothing: a completed cell needs one of the
    // accepted words, where a reply cell would take any other text as a reply.
    QTest::newRow("completed and annotation words")
        << u"Time,Comment,Done,Annotation\n1,a,Resolved,TRUE\n2,b, 1 ,no\n3,c,x,\n4,d,COMPLETE,yes\n"_qs
        << QStringList{u"25|a|Unknown|CA"_qs, u"50|b|Unknown|C"_qs, u"75|c|Unknown|"_qs, u"100|d|Unknown|CA"_qs}
        << qint64(0) << qint64(0);
    // Cells under Frame are frame numbers, so 7 stays 7 instead of becoming 175. 12.6 gives 13 and
    // 2.5 gives 3, and the output is sorted by those frames. 1e400 overflows a double and nan is
    // no number, so both count as unreadable.
    QTest::newRow("frame column rounds half away from zero")
        << u"Frame,Comment\n12.6,a\n2.5,b\n 7 ,c\n1e400,d\nnan,e\n"_qs
        << QStringList{u"3|b|Unknown|"_qs, u"7|c|Unknown|"_qs, u"13|a|Unknown|"_qs} << qint64(0) << qint64(2);
    QTest::newRow("mojibake repaired in text and author")
        << u"Time,Comment,Author\n1,CafÃ© scene,JosÃ©\n"_qs << QStringList{u"25|Café scene|José|"_qs} << qint64(0)
        << qint64(0);
}

void CSVReaderTest::reading()
{
    QFETCH(QString, csv);
    QFETCH(QStringList, comments);
    QFETCH(qint64, otherTypes);
    QFETCH(qint64, frameless);

    const CommentSource source = read(csv, rate("25"), 1000);
    QCOMPARE(describe(source), comments);
    QStringList warnings;
    // The expected warnings are built in the order the reader reports them, other types before
    // unreadable times, because the lists are compared element by element.
    if (otherTypes)
        warnings.append(CommentParser::Warnings::otherMarkerTypes(otherTypes));
    if (frameless)
        warnings.append(CommentParser::Warnings::commentsWithoutFrame(frameless));
    QCOMPARE(source.warnings, warnings);
    QCOMPARE(source.totalFrames, qint64(1000));
    QCOMPARE(source.name, u"fallback.csv"_qs);
    QCOMPARE(source.frameRate, rate("25"));
    // These CSV columns carry no picture size, so the source reports 1920 × 1080 whatever the row.
    QCOMPARE(source.width, qint64(1920));
    QCOMPARE(source.height, qint64(1080));
}

void CSVReaderTest::warningsInOrder()
{
    // Guessed length: the latest comment (frame 500, not the last row) plus two seconds at 24 fps.
    const CommentSource guessed = read(u"Frame,Comment\n10,a\n500,b\n20,c\n"_qs, rate("24"));
    // Two seconds at 24 are 48 frames, and 500 + 48 is 548. Using the last row's frame 20 would
    // give 68.
    QCOMPARE(guessed.totalFrames, qint64(548));
    QCOMPARE(guessed.warnings, QStringList{CommentParser::Warnings::guessedDuration(548)});

    // A known total of 0 is unknown too; frame -1 is moved onto frame 0 after the guess.
    const CommentSource all = read(u"Frame,Comment,Type\n-0.5,a\n40,b,Chapter\nsoon,c\n30,d\n"_qs, rate("24"), 0);
    // The latest comment that counts is on frame 30, so the guess is 30 + 48 = 78. The chapter on
    // frame 40 was left out before the guess and would have made it 88.
    QCOMPARE(all.totalFrames, qint64(78));
    QCOMPARE(all.warnings, (QStringList{CommentParser::Warnings::otherMarkerTypes(1),
                                        CommentParser::Warnings::commentsWithoutFrame(1),
                                        CommentParser::Warnings::guessedDuration(78),
                                        CommentParser::Warnings::movedOntoLastFrame(1)}));
    // -0.5 rounds away from zero to -1 and is then moved up to frame 0. The same warning covers a
    // move at either end.
    QCOMPARE(describe(all), (QStringList{u"0|a|Unknown|"_qs, u"30|d|Unknown|"_qs}));

    // Out of range of a known duration: moved onto the last frame.
    const CommentSource moved = read(u"Frame,Comment\n5,a\n100,b\n250,c\n"_qs, rate("24"), 100);
    // A length of 100 has frames 0 to 99, so a comment on frame 100 is already one too far.
    QCOMPARE(describe(moved), (QStringList{u"5|a|Unknown|"_qs, u"99|b|Unknown|"_qs, u"99|c|Unknown|"_qs}));
    QCOMPARE(moved.warnings, QStringList{CommentParser::Warnings::movedOntoLastFrame(2)});

    // Rows past the end land on the last frame together and keep their file order there, behind
    // an earlier row that came later in the file.
    const CommentSource late = read(u"Frame,Comment\n250,a\n120,b\n5,c\n"_qs, rate("24"), 100);
    // Sorting has to go by the frames after the move. By the frames in the file, b on 120 would
    // come before a on 250.
    QCOMPARE(describe(late), (QStringList{u"5|c|Unknown|"_qs, u"99|a|Unknown|"_qs, u"99|b|Unknown|"_qs}));
    QCOMPARE(late.warnings, QStringList{CommentParser::Warnings::movedOntoLastFrame(2)});
}

void CSVReaderTest::numbersInFileOrder()
{
    // An index is the row's place in the file counted from 0, while the list is sorted by frame.
    // The rows a and c share frame 7 and stay in file order.
    const CommentSource source = read(u"Frame,Comment\n7,a\n3,b\n7,c\n1,d\n"_qs, rate("24"), 100);
    QStringList order;
    QSet<QUuid> ids;
    for (const ReviewComment &c : source.comments) {
        order.append(c.text + QString::number(c.index));
        ids.insert(c.id);
    }
    QCOMPARE(order, (QStringList{u"d3"_qs, u"b1"_qs, u"a0"_qs, u"c2"_qs}));
    // A set drops repeats, so four entries prove that every comment got an id of its own.
    QCOMPARE(ids.size(), 4);
}

void CSVReaderTest::mappedColumns()
{
    // The u prefix and the _qs suffix apply to all of the adjoining literals joined together,
    // which is why they appear just once each. The Comment column is a decoy that the mapping must
    // leave unread.
    const QString csv = u"When,What,Who,Clip,Done,Drawn,Answer,Kind,Comment\n"
                        "00:00:01:00,first,Ana,CafÃ©.mov,yes,yes,,Comment,ignored\n"
                        "2,second,,other.mov,no,no,Right away,,ignored\n"
                        "3,third,Ben,,,,,Chapter,ignored\n"_qs;
    // The header words alone find no time column.
    QVERIFY_THROWS_EXCEPTION(ParseError, (void)read(csv));

    CSVColumnMapping m = mapping(u" When "_qs, u"What"_qs); // looked up trimmed, like the header
    m.authorColumn = u"Who"_qs;
    m.fileColumn = u"Clip"_qs;
    m.completedColumn = u"Done"_qs;
    m.annotationColumn = u"Drawn"_qs;
    m.replyColumn = u"Answer"_qs;
    m.typeColumn = u"Kind"_qs;
    const CommentSource source = read(csv, rate("25"), 500, m);
    // The name comes from the first row's file cell, with its mis-decoded é repaired.
    QCOMPARE(source.name, u"Café.mov"_qs);
    // The second row's reply text takes the place of "second", and its empty author cell becomes
    // Unknown. The third row is a Chapter, so it appears only in the warning checked next.
    QCOMPARE(describe(source), (QStringList{u"25|first|Ana|CA"_qs, u"50|Right away|Unknown|R"_qs}));
    QCOMPARE(source.warnings, QStringList{CommentParser::Warnings::otherMarkerTypes(1)});

    // A mapping overrides the header words; a tab-separated file reads the same way.
    const QString tsv = u"Timecode\tComment\tNote\n00:00:00:02\tnot this\tthis one\n"_qs;
    const CommentSource mapped = read(tsv, rate("25"), 500, mapping(u"Timecode"_qs, u"Note"_qs), u'\t');
    QCOMPARE(describe(mapped), QStringList{u"2|this one|Unknown|"_qs});
    // The same text without a mapping falls back on the header words, and Comment stands before
    // Note, so the other column is read.
    QCOMPARE(describe(read(tsv, rate("25"), 500, std::nullopt, u'\t')), QStringList{u"2|not this|Unknown|"_qs});

    // An empty first file cell keeps the fallback name.
    CSVColumnMapping withFile = mapping(u"When"_qs, u"What"_qs);
    withFile.fileColumn = u"Clip"_qs;
    // Just the first row's file cell is considered. The later row does name a file, but the
    // fallback stays.
    QCOMPARE(read(u"When,What,Clip\n1,a,\n2,b,later.mov\n"_qs, rate("25"), 500, withFile).name, u"fallback.csv"_qs);
}

// Each row gives the bytes, an optional mapping, the error value and its full message. In the last
// row the timecode at 24 frames a second is exactly 9223372036854775807, so adding 48 frames for
// the guessed length would overflow, and the import ends as having no comments.
void CSVReaderTest::errors_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<OptionalMapping>("columns");
    QTest::addColumn<ParseError>("error");
    QTest::addColumn<QString>("message");

    const QString notReadable = u"The file can't be read: it isn't UTF-8 encoded."_qs;
    const QString noComments = u"No comment in this file is placed on a frame."_qs;
    const QString unrecognized = u"This CSV doesn't look like a comment export Vellumar recognises: it needs a time "
                                 u"column (Timecode, Time, Frame, …) and a text column (Comment, Note, …)."_qs;
    QTest::newRow("Latin-1 bytes") << QByteArray("Time,Comment\n1,caf\xE9\n") << OptionalMapping()
                                   << ParseError::notReadable() << notReadable;
    // C3 announces a second byte and the data ends there. An unfinished sequence has to be noticed
    // at the end of the input, not just when a wrong byte follows.
    QTest::newRow("cut-off UTF-8 at the end") << QByteArray("Time,Comment\n1,\xC3") << OptionalMapping()
                                              << ParseError::notReadable() << notReadable;
    QTest::newRow("empty file") << QByteArray() << OptionalMapping() << ParseError::noComments() << noComments;
    // With nothing but a byte-order mark and blank lines there is no header to judge, so the
    // answer is that there are no comments and not that the columns are unknown.
    QTest::newRow("blank lines only") << QByteArray("\xEF\xBB\xBF\r\n\r\n") << OptionalMapping()
                                      << ParseError::noComments() << noComments;
    QTest::newRow("header only") << QByteArray("Timecode,Comment\r\n") << OptionalMapping()
                                 << ParseError::noComments() << noComments;
    QTest::newRow("no time word") << QByteArray("When,Comment\n1,a\n") << OptionalMapping()
                                  << ParseError::unrecognizedCSV() << unrecognized;
    QTest::newRow("no text word") << QByteArray("Time,Body\n1,a\n") << OptionalMapping()
                                  << ParseError::unrecognizedCSV() << unrecognized;
    // Rows with a blank time are dropped without being counted, so there is nothing to add to the
    // message.
    QTest::newRow("every time blank") << QByteArray("Time,Comment\n,a\n \t,b\n") << OptionalMapping()
                                      << ParseError::noComments() << noComments;
    // What was skipped is why nothing is left, and the message says so.
    const QString oneOtherType = CommentParser::Warnings::otherMarkerTypes(1);
    QTest::newRow("every row another type") << QByteArray("Time,Comment,Type\n1,a,Chapter\n") << OptionalMapping()
                                            << ParseError::noComments({oneOtherType})
                                            << noComments + u' ' + oneOtherType;
    const QString oneFrameless = CommentParser::Warnings::commentsWithoutFrame(1);
    QTest::newRow("no readable time") << QByteArray("Time,Comment\nlater,a\n") << OptionalMapping()
                                      << ParseError::noComments({oneFrameless})
                                      << noComments + u' ' + oneFrameless;
    QTest::newRow("mapped column not in the header")
        << QByteArray("Time,Comment\n1,a\n") << OptionalMapping(mapping(u"Start"_qs, u"Comment"_qs))
        << ParseError::noComments() << noComments;
    // Bytes that are not UTF-8 far after the header (past the blocks decoded first) are still
    // what is wrong with the file, with or without a mapping.
    QByteArray late = "When,Remark\n" + QByteArray("00:00:01:00,fine\n").repeated(260000) + "1,Caf\xC3(\n";
    // The repeated line is 17 bytes, so the bad byte lies about 4.4 million bytes in. The header
    // alone would be reported as unrecognized, so this row also fixes that the encoding error
    // takes precedence.
    QTest::newRow("not UTF-8 late, unmapped header") << late << OptionalMapping() << ParseError::notReadable()
                                                     << notReadable;
    QTest::newRow("not UTF-8 late, mapped") << late << OptionalMapping(mapping(u"When"_qs, u"Remark"_qs))
                                            << ParseError::notReadable() << notReadable;
    // The last frame a 64-bit number holds leaves no room for the guessed two seconds.
    QTest::newRow("timecode at the 64-bit limit")
        << QByteArray("Timecode,Comment\n106751991167300:38:45:07,a\n") << OptionalMapping()
        << ParseError::noComments() << noComments;
}

void CSVReaderTest::errors()
{
    QFETCH(QByteArray, data);
    QFETCH(OptionalMapping, columns);
    QFETCH(ParseError, error);
    QFETCH(QString, message);
    // The exception is caught by hand because its value and message are both compared. If nothing
    // is thrown, QFAIL ends the test inside the try block.
    try {
        (void)CommentParser::parseCSV(data, u',', u"f.csv"_qs, FrameRate(), std::nullopt, columns);
        QFAIL("the file was read");
    } catch (const ParseError &thrown) {
        QCOMPARE(thrown, error);
        QCOMPARE(thrown.message(), message);
    }
}

// The preview shows the table as it stands in the file: nothing is trimmed, padded or read as a
// time, and the suggested mapping comes along with it.
void CSVReaderTest::preview()
{
    const QByteArray data = "\xEF\xBB\xBF Timecode ,Comment,Author\r\n00:00:01:00,\"a, b\"\r\n"
                            "2,x,Ana,extra\r\n3,y,Ben\r\n4,z,Cy\r\n";
    // The data has four rows below the header, so a limit of 3 cuts one off. The header doesn't
    // count towards the limit.
    const CommentParser::CSVPreview preview = CommentParser::csvPreview(data, 3);
    QCOMPARE(preview.headers, (QStringList{u" Timecode "_qs, u"Comment"_qs, u"Author"_qs}));
    // Rows keep their own length, here two, four and three cells under three headers, so whoever
    // shows them can't assume a full row.
    QCOMPARE(preview.sampleRows, (Rows{{u"00:00:01:00"_qs, u"a, b"_qs},
                                       {u"2"_qs, u"x"_qs, u"Ana"_qs, u"extra"_qs},
                                       {u"3"_qs, u"y"_qs, u"Ben"_qs}}));
    CSVColumnMapping expected = mapping(u" Timecode "_qs, u"Comment"_qs);
    expected.authorColumn = u"Author"_qs;
    // The suggestion names the time column with its padding, so it equals the entry in
    // preview.headers.
    QCOMPARE(preview.suggestedMapping, OptionalMapping(expected));

    // A limit above the number of rows gives what there is, and a limit of 0 still reads the
    // header but returns no samples.
    QCOMPARE(CommentParser::csvPreview(data, 10).sampleRows.size(), 4);
    QVERIFY(CommentParser::csvPreview(data, 0).sampleRows.isEmpty());

    // A header the words do not recognise still previews, with no suggestion; tabs are not separators.
    const auto unknown = CommentParser::csvPreview("When\tWhat\n1\tx\n", 3);
    QCOMPARE(unknown.headers, QStringList{u"When\tWhat"_qs});
    QCOMPARE(unknown.suggestedMapping, OptionalMapping());

    // The byte FF can't occur in UTF-8, so even a preview refuses the data. Blank lines alone are
    // refused as well, since they leave no header to show.
    QVERIFY_THROWS_EXCEPTION(ParseError, (void)CommentParser::csvPreview("Time\n\xFF", 3));
    QVERIFY_THROWS_EXCEPTION(ParseError, (void)CommentParser::csvPreview("\n\n", 3));
}

// Runs a whole export file from disk through the import, with author, type, reply and file columns
// in use together.
void CSVReaderTest::reviewToolExport()
{
    QFile file(QStringLiteral(VELLUMAR_TEST_DATA "/review_tool_export.csv"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    // The mark and the CRLF endings are part of what is tested. If an editor or a checkout
    // normalised the file, these two checks would fail instead of letting the test pass on easier
    // input.
    QVERIFY(data.startsWith("\xEF\xBB\xBF"));
    QVERIFY(data.contains("\r\n"));

    const CommentSource source =
        CommentParser::parseCSV(data, u',', u"review_tool_export.csv"_qs, rate("25"), std::nullopt, std::nullopt);
    QCOMPARE(source.name, u"Spot_v3_final.mov"_qs);
    // Sorted by frame, with the two comments on 62 in file order. Doubled quotes are single again
    // and breaks inside a cell are LF, although the file itself uses CRLF.
    QCOMPARE(describe(source),
             (QStringList{
                 u"5|Title safe: \"VELLUMAR\" touches the edge\n- move it in\n- check the 4:3 crop|Ben Okafor|C"_qs,
                 u"62|Colour looks \"too warm\" here, can we cool it?|Ana Ruiz|A"_qs,
                 u"62|Agree.\nMaybe 200K cooler.|José Ortega|R"_qs,
                 u"1645|Remove the flash frame before the logo|Ben Okafor|CA"_qs}));
    QList<qint64> indexes;
    for (const ReviewComment &c : source.comments)
        indexes.append(c.index);
    // Each row's place among the data rows, the skipped chapter and general note counted.
    QCOMPARE(indexes, (QList<qint64>{5, 0, 1, 4}));
    // No length is passed in, so it is the latest frame plus two seconds at 25.
    QCOMPARE(source.totalFrames, qint64(1645 + 50));
    // Indexes 2 and 3 are absent above, yet one skipped row is reported: the chapter counts as
    // another type, while the general note goes without a warning.
    QCOMPARE(source.warnings, (QStringList{CommentParser::Warnings::otherMarkerTypes(1),
                                           CommentParser::Warnings::guessedDuration(1695)}));
}

// The texts put something fragile where a block may end: a CRLF pair, a doubled quote, a character
// of several bytes, or a mark that belongs to the quote or comma before it. No expected rows are
// listed, as the test works them out itself.
void CSVReaderTest::blocksGiveTheRowsOfTheWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("rows and a blank line") << u"a,b\n\n1,2\r\n3,4"_qs;
    QTest::newRow("quoted line breaks") << u"t,c\n1,\"one\r\ntwo\nthree\"\n2,\"x\"\"y\"\n"_qs;
    // The second mark stands at the start of a line, where a block can begin. It has to be treated
    // as it is in the middle of the whole text, not as a new start of the file.
    QTest::newRow("byte-order mark") << u"\uFEFFtime,note\n\uFEFF1,x\n"_qs;
    QTest::newRow("other line breaks") << u"a\u2028b\u0085c\u2029d\ve\ff"_qs;
    QTest::newRow("marks on quotes and commas") << u"a,\"\u0301b\n\",\u0301c\n\"q\"\u0301,d\n"_qs;
    QTest::newRow("unclosed quote") << u"a,\"b\nc,d\ne"_qs;
    QTest::newRow("no final line break") << u"x\ny,\"z"_qs;
    QTest::newRow("empty") << QString();
}

void CSVReaderTest::blocksGiveTheRowsOfTheWhole()
{
    QFETCH(QString, text);
    const QByteArray bytes = text.toUtf8();
    // Reading the text in one piece gives the reference, so this test shows that the two readers
    // agree; the tokenizer test above fixes what the right rows are.
    const Rows whole = parseCSVRows(text, u',');
    // Every block size from one byte on: each boundary falls somewhere else in the rows.
    for (qsizetype block = 1; block <= bytes.size() + 1; ++block) {
        // Sizes run from 1, which splits every multi-byte character, to one more than the data,
        // which holds it all in a single block. Each size gets a fresh reader, as a reader is used
        // up by one pass.
        CSVTokenizer::ByteRowReader reader(bytes, u',', block);
        Rows rows;
        // A row is there to be read after next() has returned true, and false ends the loop.
        while (reader.next())
            rows.append(reader.row().toStringList());
        QVERIFY2(rows == whole, qPrintable(u"block of %1 bytes"_qs.arg(block)));
        // Progress has to reach the end for every block size, and for the empty text too, where
        // there are no bytes to measure it by.
        QCOMPARE(reader.progress(), 1.0);
    }
}

// Makes a main() without an application object, which these tests don't need. The moc include
// below is required because a class with Q_OBJECT is defined in a source file and not in a header.
QTEST_APPLESS_MAIN(CSVReaderTest)
#include "tst_csvreader.moc"
