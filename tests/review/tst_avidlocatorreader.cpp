/*
 * Checks how Avid locator exports, as tab-separated text and as XML, become a CommentSource, and
 * how a reading that places no comment ends in a ParseError. The text cases cover recognising the
 * format and parsing its lines; the XML cases go through readXML and cover damaged input,
 * encodings, oversized tags and entities. All parses run at 25 fps, and all but the textTimeline
 * rows start at 01:00:00:00 with no known length, so an expected frame is the seconds past that
 * hour times 25, plus the frames. Seen, framesOf and textsOf cut a result down to what a case
 * compares.
 */
#include "review/avidlocatorreader.h"
#include "review/commentparser.h"
#include "review/parseerror.h"

#include "readertesting.h"

#include <QFile>
#include <QTest>
#include <QUrl>

using namespace ReaderTesting;

namespace {

// Picks the rate by its position in FrameRate::all(), so reordering that list would upset the
// expected frames here. They hold for 25 frames a second: 01:00:02:00 is two seconds past the
// start and lands on frame 50.
const FrameRate &fps25()
{
    return FrameRate::all()[2];
}

QString dataPath(const QString &name)
{
    return QStringLiteral(VELLUMAR_TEST_DATA) + u'/' + name;
}

QByteArray fixture(const QString &name)
{
    QFile file(dataPath(name));
    // qFatal ends the program, so a missing file can't pass for an empty one and satisfy a case by
    // accident.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture");
    return file.readAll();
}

// One locator record as the XML writes it.
QByteArray xmlRecord(const QList<std::pair<const char *, const char *>> &attributes)
{
    QByteArray out = "<AvClass id=\"ATTR\">";
    // Each attribute becomes two sibling elements, the name and then its value, and only their
    // order ties them together. Nothing is escaped, which lets callers put in entity references
    // and bytes that aren't UTF-8. A value ends at its first zero byte.
    for (const auto &[name, value] : attributes) {
        out += QByteArray("<AvProp name=\"OMFI:ATTB:Name\">") + name + "</AvProp>";
        out += QByteArray("<AvProp name=\"OMFI:ATTB:StringAttribute\">") + value + "</AvProp>";
    }
    return out + "</AvClass>";
}

// Passes no known length, so totalFrames is guessed from the last locator and a guessedDuration
// warning comes with the result.
CommentSource readXML(const QByteArray &xml)
{
    return CommentParser::parseAvidLocatorXML(xml, u"seq.xml"_qs, fps25(), std::nullopt, u"01:00:00:00");
}

// The fields a locator can fill, without the id, which is fresh for each comment and would make
// any two unequal. markerName stays optional so that no name and an empty name differ.
struct Seen {
    qint64 frame;
    QString text;
    std::optional<QString> markerName;
    QString commenter;
    bool operator==(const Seen &) const = default;
};

QList<Seen> seen(const CommentSource &source)
{
    QList<Seen> out;
    for (const ReviewComment &c : source.comments)
        out.append({c.frame, c.text, c.markerName(), c.commenter});
    return out;
}

// Shows a missing marker name as a dash. The buffer comes from QTest::toString and belongs to the
// caller, which frees it with delete[].
char *describe(const Seen &s)
{
    return QTest::toString(QString::number(s.frame) + u' ' + s.text + u" [" + s.markerName.value_or(u"-"_qs) + u"] "
                           + s.commenter);
}

} // namespace

namespace QTest {
// Has to stand before the first QCOMPARE on Seen values, since a specialization must be declared
// before a use would instantiate the general template.
template <>
char *toString(const Seen &s)
{
    return describe(s);
}
} // namespace QTest

// QtTest finds the private slots through the meta-object. A slot ending in _data fills a table,
// then the slot of the same name without the ending runs once for each row, so the two names have
// to match.
class AvidLocatorReaderTest : public QObject
{
    Q_OBJECT

private slots:
    void looksLikeLocatorText_data();
    void looksLikeLocatorText();
    void readsLocatorText();
    void textTimeline_data();
    void textTimeline();
    void textFields_data();
    void textFields();
    void textErrors_data();
    void textErrors();
    void readsLocatorXML();
    void brokenXMLKeepsFinishedRecords();
    void undecodableByteKeepsEarlierRecords();
    void largeDocumentReadWhole();
    void xmlEncodings_data();
    void xmlEncodings();
    void crowdedTags_data();
    void crowdedTags();
    void xmlErrors_data();
    void xmlErrors();
    void xmlLoadsNoExternalEntity();
    void xmlEntityExpansionIsBounded();
};

void AvidLocatorReaderTest::looksLikeLocatorText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("locators");

    QTest::newRow("five fields") << u"Ana\t01:00:05:10\tV1\tred\tFix colour"_qs << true;
    // The space joins timecode and track into one field, which leaves four, one short of the five
    // a locator needs.
    QTest::newRow("space for the second tab") << u"Ana\t01:00:05:10 V1\tred\tFix colour"_qs << false;
    QTest::newRow("empty fields count") << u"\t01:00:05:10\t\t\t"_qs << true;
    // The first line that isn't blank decides, so the good record under the header doesn't help.
    QTest::newRow("header line") << u"User\tTimecode\tTrack\tColor\tComment\n"
                                    "Ana\t01:00:05:10\tV1\tred\tFix"_qs
                                 << false;
    QTest::newRow("blank lines first") << u"\r\n\r\nAna\t 01:00:05:10 \tV1\tred\tFix\r\n"_qs << true;
    // Recognition looks at the shape alone. Whether a timecode fits the frame rate is for the
    // parse to find, as only the parse is given a rate.
    QTest::newRow("values not range-checked") << u"Ana\t99:99:99:99\tV1\tred\tFix"_qs << true;
    QTest::newRow("other digits are numeric") << u"Ana\t٠١:٠٠:٠٥:١٠\tV1\tred\tFix"_qs << true;
    QTest::newRow("three pieces") << u"Ana\t01:00:05\tV1\tred\tFix"_qs << false;
    QTest::newRow("signed piece") << u"Ana\t01:00:05:-1\tV1\tred\tFix"_qs << false;
    // Split at its colons this gives seven pieces, three of them empty; the four left make a
    // timecode.
    QTest::newRow("empty pieces dropped") << u"Ana\t:01::00:05:10:\tV1\tred\tFix"_qs << true;
    QTest::newRow("only line breaks") << u"\n\u2028\r\n"_qs << false;
    QTest::newRow("empty") << QString() << false;
}

void AvidLocatorReaderTest::looksLikeLocatorText()
{
    QFETCH(QString, text);
    QFETCH(bool, locators);
    QCOMPARE(CommentParser::looksLikeAvidLocatorText(text), locators);
}

void AvidLocatorReaderTest::readsLocatorText()
{
    // The text parser takes a QString, so the bytes are decoded here. XML goes in as bytes,
    // because its own mark or declaration settles the encoding.
    const QString text = QString::fromUtf8(fixture(u"avid/locators.txt"_qs));
    QVERIFY(CommentParser::looksLikeAvidLocatorText(text));
    const CommentSource source =
        CommentParser::parseAvidLocatorText(text, u"Locators.txt"_qs, fps25(), std::nullopt, u"01:00:00:00");
    QCOMPARE(source.name, u"Locators.txt"_qs);
    QCOMPARE(source.frameRate, fps25());
    QCOMPARE(source.width, 1920);
    QCOMPARE(source.height, 1080);
    QCOMPARE(source.totalFrames, 162); // last locator 112 + two seconds
    QCOMPARE(seen(source), (QList<Seen>{{0, u"Before the start"_qs, std::nullopt, u"Ben"_qs},
                                        {50, u"Fix colour"_qs, u"Grade"_qs, u"Ana"_qs},
                                        {112, u"Logo"_qs, std::nullopt, CommentParser::unknownCommenter()}}));
    // Comments are sorted by frame while index keeps the order of reading: the locator before the
    // start was read second and moved ahead when its frame became 0.
    QCOMPARE(source.comments[0].index, 1);
    QCOMPARE(source.comments[1].index, 0);
    QCOMPARE(source.warnings,
             (QStringList{CommentParser::Warnings::unreadableTimecodes(1),
                          CommentParser::Warnings::beforeTimelineStart(1, u"01:00:00:00"_qs),
                          CommentParser::Warnings::guessedDuration(162)}));
}

void AvidLocatorReaderTest::textTimeline_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("start");
    QTest::addColumn<std::optional<qint64>>("known");
    QTest::addColumn<QList<qint64>>("frames");
    QTest::addColumn<qint64>("total");

    // A start of 01:00 has too few pieces to be a timecode, so counting begins at zero and
    // 00:00:02:00 is frame 2 × 25 = 50.
    QTest::newRow("invalid start counts as zero")
        << u"a\t00:00:02:00\tV1\tred\tx"_qs << u"01:00"_qs << std::optional<qint64>(1000) << QList<qint64>{50}
        << qint64(1000);
    // 01:01:00:00 is 60 seconds in, frame 1500. The known total of 100 isn't stretched to fit it;
    // the locator goes to the last frame, 99.
    QTest::newRow("known total, late locator moved")
        << u"a\t01:00:02:00\tV1\tred\tx\na\t01:01:00:00\tV1\tred\ty"_qs << u"01:00:00:00"_qs
        << std::optional<qint64>(100) << QList<qint64>{50, 99} << qint64(100);
    // The guessed length counts the locator on the first frame: two seconds past it.
    QTest::newRow("every locator before the start")
        << u"a\t00:00:05:00\tV1\tred\tx"_qs << u"01:00:00:00"_qs << std::optional<qint64>() << QList<qint64>{0}
        << qint64(50);
    QTest::newRow("extra fields ignored")
        << u"a\t00:00:00:05\tV1\tred\tx\t1\tname\tmore\tand more"_qs << u"00:00:00:00"_qs
        << std::optional<qint64>(10) << QList<qint64>{5} << qint64(10);
}

void AvidLocatorReaderTest::textTimeline()
{
    QFETCH(QString, text);
    QFETCH(QString, start);
    QFETCH(std::optional<qint64>, known);
    QFETCH(QList<qint64>, frames);
    QFETCH(qint64, total);

    const CommentSource source = CommentParser::parseAvidLocatorText(text, u"t.txt"_qs, fps25(), known, start);
    QCOMPARE(framesOf(source), frames);
    QCOMPARE(source.totalFrames, total);
}

void AvidLocatorReaderTest::textFields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<Seen>>("expected");

    // The fields up to the colour are fixed; rest starts at the fifth and may carry tabs that add
    // a sixth and seventh. The second has to stay below 60 to make a readable timecode.
    const auto line = [](const QString &user, int second, const QString &rest) -> QString {
        return user + u"\t01:00:" + QString::number(second).rightJustified(2, u'0') + u":00\tV1\tred\t" + rest + u'\n';
    };
    // The fifth field is the comment and the seventh the marker name, both trimmed. The sixth
    // shows up nowhere in the result.
    QTest::newRow("five, six and seven fields")
        << line(u"Ana"_qs, 1, u" one "_qs) + line(u"Ana"_qs, 2, u"two\t1"_qs) + line(u"Ana"_qs, 3, u"three\t1\t Mark "_qs)
        << QList<Seen>{{25, u"one"_qs, std::nullopt, u"Ana"_qs},
                       {50, u"two"_qs, std::nullopt, u"Ana"_qs},
                       {75, u"three"_qs, u"Mark"_qs, u"Ana"_qs}};
    // When the comment is empty the marker name becomes the text and isn't repeated as markerName.
    // A user of blanks counts as none, and so does an empty seventh field.
    QTest::newRow("empty fields")
        << line(QString(), 1, u"\t1\tMark"_qs) + line(u" "_qs, 2, u"text\t\t"_qs)
        << QList<Seen>{{25, u"Mark"_qs, std::nullopt, CommentParser::unknownCommenter()},
                       {50, u"text"_qs, std::nullopt, CommentParser::unknownCommenter()}};
    // More users than a long file's few, in turn: each locator keeps its own.
    QString manyUsers;
    QList<Seen> manySeen;
    // Two rounds of 24 users, so each returns after 23 others: k = 30 is User 6 again, on frame
    // 750. The blank in front of each name has to be trimmed off.
    for (int k = 0; k < 48; ++k) {
        const QString user = u"User "_qs + QString::number(k % 24);
        manyUsers += line(u' ' + user, k, u"x"_qs);
        manySeen.append({25 * k, u"x"_qs, std::nullopt, user});
    }
    QTest::newRow("many users in turn") << manyUsers << manySeen;
}

void AvidLocatorReaderTest::textFields()
{
    QFETCH(QString, text);
    QFETCH(QList<Seen>, expected);
    const CommentSource source =
        CommentParser::parseAvidLocatorText(text, u"t.txt"_qs, fps25(), std::nullopt, u"01:00:00:00");
    QCOMPARE(seen(source), expected);
}

void AvidLocatorReaderTest::textErrors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("skipped");
    const QStringList oneUnreadable{CommentParser::Warnings::unreadableTimecodes(1)};
    QTest::newRow("empty") << QString() << QStringList();
    // The header has enough fields, so its word in the timecode's place counts as one unreadable
    // timecode.
    QTest::newRow("header only") << u"User\tTimecode\tTrack\tColor\tComment"_qs << oneUnreadable;
    // Four fields are too few for a locator, so the line is passed over and no warning counts it.
    QTest::newRow("short lines only") << u"Ana\t01:00:05:10\tV1\tred"_qs << QStringList();
    // At 25 fps the frames run from 0 to 24. A 25 makes the whole timecode unreadable; it isn't
    // carried over into the next second.
    QTest::newRow("frames beyond the rate") << u"Ana\t01:00:05:25\tV1\tred\tFix"_qs << oneUnreadable;
}

void AvidLocatorReaderTest::textErrors()
{
    QFETCH(QString, text);
    QFETCH(QStringList, skipped);
    // thrownBy gives an empty optional when the parse succeeds, and that equals no error, so a
    // reading that goes through fails the row.
    QCOMPARE(thrownBy([&] {
                 return CommentParser::parseAvidLocatorText(text, u"t.txt"_qs, fps25(), std::nullopt, u"01:00:00:00");
             }),
             ParseError::noComments(skipped));
}

void AvidLocatorReaderTest::readsLocatorXML()
{
    const CommentSource source = readXML(fixture(u"avid/locators.xml"_qs));
    QCOMPARE(source.name, u"seq.xml"_qs);
    QCOMPARE(source.totalFrames, 162);
    QCOMPARE(source.width, 1920);
    QCOMPARE(source.height, 1080);
    // The first record's marker name comes from a nested AvClass; the second has no timecode; the
    // third pairs an IntAttribute with its name, ignores the orphan value and the CDATA comment.
    QCOMPARE(seen(source), (QList<Seen>{{50, u"Fix & warm the colour"_qs, u"Grade"_qs, u"Ana"_qs},
                                        {112, u"Logo"_qs, std::nullopt, CommentParser::unknownCommenter()}}));
    QCOMPARE(source.warnings, (QStringList{CommentParser::Warnings::unreadableTimecodes(1),
                                           CommentParser::Warnings::guessedDuration(162)}));
}

void AvidLocatorReaderTest::brokenXMLKeepsFinishedRecords()
{
    QByteArray xml = "<Locators>" + xmlRecord({{"_ATN_CRM_TC", "01:00:01:00"}, {"_ATN_CRM_COM", "one"}})
        + xmlRecord({{"_ATN_CRM_TC", "01:00:02:00"}, {"_ATN_CRM_COM", "two"}})
        + xmlRecord({{"_ATN_CRM_TC", "01:00:03:00"}, {"_ATN_CRM_COM", "three"}}) + "</Locators>";
    // The cut falls in the third record's comment, after its timecode. A record counts once its
    // AvClass is closed, so the third is dropped whole and doesn't appear with half a text.
    xml.truncate(xml.indexOf("three"));
    const CommentSource source = readXML(xml);
    QCOMPARE(source.comments.size(), 2);
    QCOMPARE(source.comments[1].text, u"two"_qs);
}

// One stray Latin-1 byte in a UTF-8 export: the 3,000 records before it stay.
void AvidLocatorReaderTest::undecodableByteKeepsEarlierRecords()
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Locators>";
    for (int i = 0; i < 3000; ++i)
        xml += xmlRecord({{"_ATN_CRM_TC", "01:00:01:00"}, {"_ATN_CRM_COM", "Caf\xC3\xA9"}});
    // In UTF-8 E9 opens a three-byte sequence, but the < of the closing tag follows, so decoding
    // fails here. The valid record after it is lost too, as reading doesn't resume past the bad
    // byte.
    xml += xmlRecord({{"_ATN_CRM_TC", "01:00:02:00"}, {"_ATN_CRM_COM", "Caf\xE9"}});
    xml += xmlRecord({{"_ATN_CRM_TC", "01:00:03:00"}, {"_ATN_CRM_COM", "after"}}) + "</Locators>";
    const CommentSource source = readXML(xml);
    QCOMPARE(source.comments.size(), 3000);
    QCOMPARE(source.comments.last().text, u"Café"_qs);
    QCOMPARE(source.comments.last().frame, 25);
}

// The reader is handed a large document in pieces; no record or character is lost between them.
void AvidLocatorReaderTest::largeDocumentReadWhole()
{
    // Characters of one, two, three and four bytes, so that piece ends fall inside some of them.
    const QByteArray text = QByteArray("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80").repeated(150);
    QByteArray xml = "<Locators>";
    for (int i = 0; i < 2000; ++i)
        xml += xmlRecord({{"_ATN_CRM_TC", "01:00:01:00"}, {"_ATN_CRM_COM", text.constData()}});
    xml += "</Locators>";
    // Guards the test's own premise: 2,000 texts of 1,500 bytes make 3,000,000, still under 3 MiB
    // (3,145,728), and the tags bring the document over it.
    QVERIFY(xml.size() > 3 * (1 << 20));
    const CommentSource source = readXML(xml);
    QCOMPARE(source.comments.size(), 2000);
    const QString expected = QString::fromUtf8(text);
    for (const ReviewComment &comment : source.comments)
        QCOMPARE(comment.text, expected);
}

void AvidLocatorReaderTest::xmlEncodings_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QStringList>("texts");

    const auto records = [](const QByteArray &second) -> QByteArray {
        return "<L>" + xmlRecord({{"_ATN_CRM_TC", "01:00:01:00"}, {"_ATN_CRM_COM", "one"}})
            + xmlRecord({{"_ATN_CRM_TC", "01:00:02:00"}, {"_ATN_CRM_COM", second.constData()}}) + "</L>";
    };
    QTest::newRow("declared Latin-1 reads every byte")
        << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + records("Caf\xE9")
        << QStringList{u"one"_qs, u"Café"_qs};
    const QString utf16 = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>"_qs + QString::fromUtf8(records("Café"));
    // utf16() gives code units in the machine's byte order, so the FF FE mark fits them on a
    // little-endian machine. Its size counts units of two bytes, hence the doubling.
    QTest::newRow("UTF-16 with a byte-order mark")
        << QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(utf16.utf16()), utf16.size() * 2)
        << QStringList{u"one"_qs, u"Café"_qs};
    QTest::newRow("UTF-8 byte-order mark") << "\xEF\xBB\xBF" + records("Caf\xC3\xA9")
                                           << QStringList{u"one"_qs, u"Café"_qs};
    // The next three rows are well-shaped byte sequences that UTF-8 forbids: ED A0 80 would be
    // U+D800, half a surrogate pair; C0 AF spells a slash in two bytes where one is enough; F4 90
    // 80 80 would be U+110000, one past the last code point.
    QTest::newRow("encoded surrogate") << records("\xED\xA0\x80") << QStringList{u"one"_qs};
    QTest::newRow("overlong form") << records("\xC0\xAF") << QStringList{u"one"_qs};
    QTest::newRow("beyond U+10FFFF") << records("\xF4\x90\x80\x80") << QStringList{u"one"_qs};
    QTest::newRow("four-byte character") << records("\xF0\x9F\x98\x80") << QStringList{u"one"_qs, u"😀"_qs};
    QByteArray cut = records("x");
    // Removes the second record, so that the two bytes of an unfinished three-byte character end
    // the input right after the first.
    cut.truncate(cut.lastIndexOf("<AvClass"));
    QTest::newRow("sequence cut off at the end") << cut + "\xE2\x82" << QStringList{u"one"_qs};
}

void AvidLocatorReaderTest::xmlEncodings()
{
    QFETCH(QByteArray, xml);
    QFETCH(QStringList, texts);
    QCOMPARE(textsOf(readXML(xml)), texts);
}

// The stream reader compares every attribute of a tag with every other: a tag with an absurd
// number of them ends the document where it begins, and the records before it stay.
void AvidLocatorReaderTest::crowdedTags_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QStringList>("texts");

    // Numbers the names so that none repeats: a duplicate attribute is an XML error of its own and
    // would stop the reading whatever the count.
    const auto attributes = [](int count) {
        QByteArray out;
        for (int i = 0; i < count; ++i)
            out += " a" + QByteArray::number(i) + "=\"\"";
        return out;
    };
    const QByteArray two = xmlRecord({{"_ATN_CRM_TC", "01:00:01:00"}, {"_ATN_CRM_COM", "one"}})
        + xmlRecord({{"_ATN_CRM_TC", "01:00:02:00"}, {"_ATN_CRM_COM", "two"}});
    const QByteArray third = xmlRecord({{"_ATN_CRM_TC", "01:00:03:00"}, {"_ATN_CRM_COM", "three"}});
    QTest::newRow("160,000 attributes")
        << "<L>" + two + "<AvClass" + attributes(160000) + "/>" + third + "</L>" << QStringList{u"one"_qs, u"two"_qs};
    // This row and the next pin the limit from both sides. It holds for an element that carries no
    // locator data as well.
    QTest::newRow("65 attributes") << "<L>" + two + "<x" + attributes(65) + "/>" + third + "</L>"
                                   << QStringList{u"one"_qs, u"two"_qs};
    QTest::newRow("64 attributes are read") << "<L>" + two + "<x" + attributes(64) + "/>" + third + "</L>"
                                            << QStringList{u"one"_qs, u"two"_qs, u"three"_qs};
    // A count of attributes that goes by equals signs must pass over the ones in quoted values,
    // comments and CDATA.
    QTest::newRow("equals signs in values, comments and CDATA")
        << "<L a=\"" + QByteArray(500, '=') + "\">" + two + "<!-- <x" + attributes(100) + "> --><![CDATA[<x"
               + attributes(100) + ">]]>" + third + "</L>"
        << QStringList{u"one"_qs, u"two"_qs, u"three"_qs};
    // The crowded tag stands in the type declaration, ahead of all records, so not even the two
    // before the reference are read and the document is refused.
    QTest::newRow("in an entity of the type declaration")
        << "<!DOCTYPE L [<!ENTITY e '<x" + attributes(65) + "/>'>]><L>" + two + "&e;" + third + "</L>"
        << QStringList();
    // The > inside the comment must not be taken for the end of the type declaration.
    QTest::newRow("an entity of few attributes is read")
        << "<!DOCTYPE L [<!-- > --><!ENTITY e '<x a=\"1\"/>'>]><L>" + two + "&e;" + third + "</L>"
        << QStringList{u"one"_qs, u"two"_qs, u"three"_qs};
    const QString utf16 = QString::fromUtf8("<L>" + two + "<x" + attributes(1000) + "/>" + third + "</L>");
    QTest::newRow("UTF-16")
        << QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(utf16.utf16()), utf16.size() * 2)
        << QStringList{u"one"_qs, u"two"_qs};
}

void AvidLocatorReaderTest::crowdedTags()
{
    QFETCH(QByteArray, xml);
    QFETCH(QStringList, texts);
    // An empty list stands for a refusal, since a document without a usable record throws and
    // returns no empty result.
    if (texts.isEmpty()) {
        QCOMPARE(thrownBy([&] { return readXML(xml); }), ParseError::noComments());
        return;
    }
    QCOMPARE(textsOf(readXML(xml)), texts);
}

void AvidLocatorReaderTest::xmlErrors_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QStringList>("skipped");
    QTest::newRow("empty") << QByteArray() << QStringList();
    QTest::newRow("not XML") << QByteArray("Ana\t01:00:05:10\tV1\tred\tFix") << QStringList();
    // Without an AvClass around them the pairs form no record, so nothing counts as skipped
    // either.
    QTest::newRow("pairs outside any AvClass")
        << QByteArray("<x><AvProp name=\"OMFI:ATTB:Name\">_ATN_CRM_TC</AvProp>"
                      "<AvProp name=\"OMFI:ATTB:StringAttribute\">01:00:01:00</AvProp></x>")
        << QStringList();
    QTest::newRow("timecode not trimmed twice") << xmlRecord({{"_ATN_CRM_TC", "01:00:01:00 x"}})
                                                << QStringList{CommentParser::Warnings::unreadableTimecodes(1)};
    // The closing AvClass tag is ten characters long, so the record has its timecode but never
    // ends. It is neither kept nor counted as unreadable.
    QTest::newRow("no record finished") << QByteArray(xmlRecord({{"_ATN_CRM_TC", "01:00:01:00"}})).chopped(10)
                                        << QStringList();
}

void AvidLocatorReaderTest::xmlErrors()
{
    QFETCH(QByteArray, xml);
    QFETCH(QStringList, skipped);
    QCOMPARE(thrownBy([&] { return readXML(xml); }), ParseError::noComments(skipped));
}

void AvidLocatorReaderTest::xmlLoadsNoExternalEntity()
{
    // A locator whose comment refers to another file on disk and whose DTD lies outside the
    // document: neither is ever opened, so the comment keeps only its own text.
    const QByteArray secret = QUrl::fromLocalFile(dataPath(u"avid/locators.txt"_qs)).toEncoded();
    const QByteArray xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE Locators SYSTEM \"" + secret
        + "\" [<!ENTITY leak SYSTEM \"" + secret + "\">]>\n<Locators>"
        + xmlRecord({{"_ATN_CRM_TC", "01:00:01:00"}, {"_ATN_CRM_COM", "before &leak; after"}}) + "</Locators>";
    const CommentSource source = readXML(xml);
    QCOMPARE(source.comments.size(), 1);
    // Fix colour is a text in locators.txt, so finding it here would show that the entity had been
    // followed to the file.
    QVERIFY2(!source.comments[0].text.contains(u"Fix colour"), qPrintable(source.comments[0].text));
    QCOMPARE(source.comments[0].frame, 25);
}

void AvidLocatorReaderTest::xmlEntityExpansionIsBounded()
{
    QByteArray entities = "<!ENTITY e0 \"lol\">";
    // Each level repeats the one below ten times: e1 holds 10 copies of e0, e2 holds 100, and e9
    // would grow to 1,000,000,000, or three thousand million characters, from a document of a few
    // hundred bytes.
    for (int i = 1; i <= 9; ++i) {
        QByteArray body;
        for (int k = 0; k < 10; ++k)
            body += "&e" + QByteArray::number(i - 1) + ';';
        entities += "<!ENTITY e" + QByteArray::number(i) + " \"" + body + "\">";
    }
    const QByteArray xml = "<!DOCTYPE Locators [" + entities + "]><Locators>"
        + xmlRecord({{"_ATN_CRM_TC", "01:00:01:00"}, {"_ATN_CRM_COM", "kept"}})
        + xmlRecord({{"_ATN_CRM_TC", "01:00:02:00"}, {"_ATN_CRM_COM", "&e9;"}}) + "</Locators>";
    // The expansion stops the parse at the second record; the first stays.
    const CommentSource source = readXML(xml);
    QCOMPARE(source.comments.size(), 1);
    QCOMPARE(source.comments[0].text, u"kept"_qs);
}

QTEST_APPLESS_MAIN(AvidLocatorReaderTest)
#include "tst_avidlocatorreader.moc"
