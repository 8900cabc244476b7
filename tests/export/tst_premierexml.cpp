/*
 * Checks the xmeml document that premiereXML() writes for a set of review comments. commentSet()
 * and interview() build the comments and an optional media file, premiere() fills in the arguments
 * a test does not care about, and parsedMarkers() or trimmedLines() takes the result apart. The
 * golden test holds a whole document to a stored one, while the others pin single rules: one
 * marker per frame, the rate blocks, fallbacks without media, file URLs and escaping.
 */
#include "export/premierexml.h"
#include "xmlcheck.h"

#include <QTest>
#include <QXmlStreamReader>

namespace {

ReviewComment comment(qint64 frame, const QString &text, const QString &commenter = {})
{
    ReviewComment c;
    c.frame = frame;
    c.text = text;
    c.commenter = commenter;
    return c;
}

FrameRate rate(qint64 numerator, qint64 denominator, const QString &label)
{
    return FrameRate(Rational(numerator, denominator), label);
}

// The defaults describe one minute: 1500 frames at 25 to the second. The list is taken by value
// and moved into the source, which avoids a second copy.
CommentSource commentSet(QList<ReviewComment> comments, const FrameRate &frameRate = rate(25, 1, u"25"_qs),
                         qint64 totalFrames = 1500)
{
    CommentSource source;
    source.name = u"Review.csv"_qs;
    source.frameRate = frameRate;
    source.totalFrames = totalFrames;
    source.comments = std::move(comments);
    return source;
}

// Rate and size differ from the defaults of commentSet(), so a test can tell which of the two the
// document used. Channel count and sample rate stay filled when hasAudio is false, which leaves
// that flag to decide about the audio parts.
MediaReference interview(bool hasAudio)
{
    MediaReference media;
    media.url = QUrl::fromLocalFile(u"/media/Shoot Day/Interview take 2.mov"_qs);
    media.name = u"Interview take 2"_qs;
    media.frameRate = rate(30000, 1001, u"29.97"_qs);
    media.totalFrames = 1800;
    media.width = 1280;
    media.height = 720;
    media.hasAudio = hasAudio;
    media.audioChannels = 2;
    media.audioRate = 44100;
    return media;
}

// Starts at timecode zero and frame 0 with commenters included; leaving out the media gives a
// sequence without tracks.
QString premiere(const CommentSource &source, const std::optional<MediaReference> &media = std::nullopt,
                 const QString &sequenceName = u"Cut"_qs)
{
    return premiereXML(source, sequenceName, IncludeCommenter::yes, u"00:00:00:00"_qs, 0, media);
}

// The tests fill this in braces, so the member order counts: name, comment, in, out. The defaulted
// comparison lets QCOMPARE check a whole marker at once.
struct ParsedMarker {
    QString name;
    QString comment;
    qint64 in = 0;
    qint64 out = 0;

    bool operator==(const ParsedMarker &) const = default;
};

// The sequence markers as an importer reads them.
QList<ParsedMarker> parsedMarkers(const QString &document)
{
    QList<ParsedMarker> markers;
    QXmlStreamReader xml(document);
    // Names of the open elements, outermost first. Comparing the full path leaves out a marker
    // element that sits anywhere but directly in the sequence.
    QStringList path;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QString name = xml.name().toString();
            if (path == QStringList{u"xmeml"_qs, u"sequence"_qs, u"marker"_qs}) {
                // A leaf of the marker: reading its text also reads its end tag.
                const QString text = xml.readElementText();
                // The marker's own start tag has already appended an item, so last() is valid
                // here.
                ParsedMarker &marker = markers.last();
                if (name == u"name")
                    marker.name = text;
                else if (name == u"comment")
                    marker.comment = text;
                else if (name == u"in")
                    marker.in = text.toLongLong();
                else if (name == u"out")
                    marker.out = text.toLongLong();
                // Skips the push below. The end tag is already consumed, so nothing would pop the
                // leaf again and later paths would no longer match.
                continue;
            }
            // Goes on to the push below, so the children are then met under the marker's path.
            if (path == QStringList{u"xmeml"_qs, u"sequence"_qs} && name == u"marker")
                markers.append(ParsedMarker{});
            path.append(name);
        } else if (xml.isEndElement()) {
            path.removeLast();
        }
    }
    // A parse error ends the loop as well, because atEnd() then turns true. The markers read so
    // far are returned, and the warning explains why some may be absent.
    if (xml.hasError())
        qWarning() << xml.errorString();
    return markers;
}

// Compares the start of a line after its indentation, so "<clipitem" also finds tags with
// attributes. No match gives an empty list.
QStringList trimmedLines(const QString &document, const QString &start)
{
    QStringList out;
    for (const QString &line : document.split(u'\n')) {
        if (line.trimmed().startsWith(start))
            out.append(line.trimmed());
    }
    return out;
}

} // namespace

class PremiereXMLTest : public QObject
{
    Q_OBJECT

private slots:
    void golden();
    void wellFormedWithOneMarkerPerFrame_data();
    void wellFormedWithOneMarkerPerFrame();
    void rates_data();
    void rates();
    void withoutMedia();
    void mediaTracks();
    void sequenceNames_data();
    void sequenceNames();
};

// Start timecode and start frame belong together: one hour at a count of 30 is 3600 × 30 = 108000
// frames. The comments bring two on one frame, one of them a reply, an ampersand and a text longer
// than a marker name holds.
void PremiereXMLTest::golden()
{
    CommentSource source = commentSet({comment(48, u"Fix colour"_qs, u"Ann"_qs), comment(48, u"Agreed & done"_qs),
                                       comment(300, u"The logo sits too low in this shot, raise it by a third"_qs)},
                                      rate(30000, 1001, u"29.97"_qs), 1800);
    source.comments[1].isReply = true;
    const QString document =
        premiereXML(source, u"Review & Cut"_qs, IncludeCommenter::yes, u"01:00:00:00"_qs, 108000, interview(true));
    const QString golden = readTestData(u"sequence.xml"_qs);
    QVERIFY(!golden.isEmpty());
    // Comparing lists of lines first makes a failure point at the first differing line and not at
    // two long strings.
    QCOMPARE(document.split(u'\n'), golden.split(u'\n'));
    QCOMPARE(document, golden);
}

// Kind 0 is no media, 1 silent media and 2 media with sound; with four rates that makes 12 rows.
// 25/2 adds a rate that is neither whole nor a fraction over 1001.
void PremiereXMLTest::wellFormedWithOneMarkerPerFrame_data()
{
    QTest::addColumn<int>("mediaKind");
    QTest::addColumn<FrameRate>("frameRate");

    const QList<FrameRate> rates{rate(24000, 1001, u"23.976"_qs), rate(25, 1, u"25"_qs), rate(60000, 1001, u"59.94"_qs),
                                 rate(25, 2, u"12.5"_qs)};
    for (const FrameRate &frameRate : rates) {
        const QByteArray label = frameRate.label().toUtf8();
        QTest::addRow("no media, %s fps", label.constData()) << 0 << frameRate;
        QTest::addRow("silent media, %s fps", label.constData()) << 1 << frameRate;
        QTest::addRow("media with audio, %s fps", label.constData()) << 2 << frameRate;
    }
}

void PremiereXMLTest::wellFormedWithOneMarkerPerFrame()
{
    QFETCH(int, mediaKind);
    QFETCH(FrameRate, frameRate);

    std::optional<MediaReference> media;
    if (mediaKind > 0) {
        media = interview(mediaKind == 2);
        // The path holds characters that XML reserves, along with spaces and non-ASCII letters, so
        // both URL encoding and escaping are exercised.
        media->url = QUrl::fromLocalFile(u"/media/R&D <\"cut\">/Größe 'A'.mov"_qs);
    }
    // Frames arrive unsorted and doubled: 900, 12, 12, 0, 900. U+0007 and U+FFFE are not allowed
    // in XML 1.0 even as character references, so they have to leave the text and cannot be
    // escaped.
    CommentSource source = commentSet({comment(900, u"later"_qs), comment(12, u"Logo <b>\"big\"</b> & 'bold'"_qs, u"Ann"_qs),
                                       comment(12, u"色を調整 😀\r\nzweite\u0007 Zeile\uFFFE"_qs, u"Zoë\nK"_qs),
                                       comment(0, u"   "_qs), comment(900, u"again"_qs)},
                                      frameRate);
    const QString document =
        premiereXML(source, u"Seq & <\"1\">"_qs, IncludeCommenter::yes, u"01:00:00:00"_qs, 90000, media);

    const QString errors = xmllintErrors(document);
    QVERIFY2(errors.isEmpty(), qPrintable(errors));
    const QList<ParsedMarker> markers = parsedMarkers(document);
    // Five comments on three frames give three markers in frame order. The start frame of 90000 is
    // not added to their positions, which stay 0, 12 and 900.
    QCOMPARE(markers.size(), 3);
    QCOMPARE(markers[0], (ParsedMarker{u"(no text)"_qs, u"(no text)"_qs, 0, -1}));
    QCOMPARE(markers[1].in, 12);
    // Comments on one frame are joined with a bar. A line break turns into a middle dot within a
    // text but into a space within a commenter's name, and the bell becomes a space beside the
    // written one, hence two before "Zeile".
    QCOMPARE(markers[1].comment,
             u"Ann: Logo <b>\"big\"</b> & 'bold' | Zoë K: 色を調整 😀 · zweite  Zeile"_qs);
    // The name keeps the first 40 characters of the joined text and ends in an ellipsis, while the
    // comment carries the text in full.
    QCOMPARE(markers[1].name, u"Ann: Logo <b>\"big\"</b> & 'bold' | Zoë K:…"_qs);
    // Within a frame the given order stays: "later" was listed before "again".
    QCOMPARE(markers[2], (ParsedMarker{u"later | again"_qs, u"later | again"_qs, 900, -1}));
}

// The flag is TRUE for the rates over 1001, and the timebase is the rate rounded to a whole
// number: 24000 / 1001 is about 23.976 and gives 24.
void PremiereXMLTest::rates_data()
{
    QTest::addColumn<FrameRate>("frameRate");
    QTest::addColumn<QString>("ntsc");
    QTest::addColumn<qint64>("timebase");

    QTest::newRow("23.976") << rate(24000, 1001, u"23.976"_qs) << u"TRUE"_qs << qint64(24);
    QTest::newRow("24") << rate(24, 1, u"24"_qs) << u"FALSE"_qs << qint64(24);
    QTest::newRow("25") << rate(25, 1, u"25"_qs) << u"FALSE"_qs << qint64(25);
    QTest::newRow("29.97") << rate(30000, 1001, u"29.97"_qs) << u"TRUE"_qs << qint64(30);
    QTest::newRow("30") << rate(30, 1, u"30"_qs) << u"FALSE"_qs << qint64(30);
    QTest::newRow("59.94") << rate(60000, 1001, u"59.94"_qs) << u"TRUE"_qs << qint64(60);
    QTest::newRow("60") << rate(60, 1, u"60"_qs) << u"FALSE"_qs << qint64(60);
    QTest::newRow("12.5 rounds up") << rate(25, 2, u"12.5"_qs) << u"FALSE"_qs << qint64(13);
}

void PremiereXMLTest::rates()
{
    QFETCH(FrameRate, frameRate);
    QFETCH(QString, ntsc);
    QFETCH(qint64, timebase);

    // The sequence rate governs every rate block, the media tracks' too.
    const QString document = premiere(commentSet({comment(1, u"a"_qs)}, frameRate), interview(true));
    const QStringList ntscLines = trimmedLines(document, u"<ntsc>"_qs);
    const QStringList timebaseLines = trimmedLines(document, u"<timebase>"_qs);
    // Media with sound leads to five rate blocks. The media runs at 29.97, so a block that used
    // its rate would read TRUE and 30 in the row for 25.
    QCOMPARE(ntscLines.size(), 5);
    QCOMPARE(ntscLines, QStringList(5, u"<ntsc>" + ntsc + u"</ntsc>"));
    QCOMPARE(timebaseLines, QStringList(5, u"<timebase>" + QString::number(timebase) + u"</timebase>"));
}

void PremiereXMLTest::withoutMedia()
{
    // A length of zero is written as 86400 frames and a size of zero as 1920 × 1080, so the
    // sequence does not end up empty or without a picture area.
    CommentSource source = commentSet({comment(3, u"a"_qs)}, rate(25, 1, u"25"_qs), 0);
    source.width = 0;
    source.height = 0;
    const QString document = premiere(source);
    QVERIFY(document.contains(u"    <duration>86400</duration>\n"));
    QVERIFY(document.contains(u"            <width>1920</width>\n            <height>1080</height>\n"));
    QVERIFY(trimmedLines(document, u"<track>"_qs).isEmpty());
    QVERIFY(trimmedLines(document, u"<audio>"_qs).isEmpty());
    // With no tracks the format is the last part of the video element, and the marker follows
    // directly after the media element.
    QVERIFY(document.contains(u"        </format>\n      </video>\n    </media>\n    <marker>\n"));

    source.width = 640;
    source.height = 360;
    QVERIFY(premiere(source).contains(u"            <width>640</width>\n            <height>360</height>\n"));
}

void PremiereXMLTest::mediaTracks()
{
    const PremiereRate sequenceRate{true, 30};
    // The clip takes its name from the file, extension included, and not from the media's own
    // name, which lacks the ".mov".
    const QString silent = premiereVideoTrack(interview(false), sequenceRate);
    QVERIFY(silent.startsWith(u"    <track>\n      <clipitem id=\"clipitem-1\">\n        <name>Interview take 2.mov</name>\n"));
    QVERIFY(silent.contains(u"          <pathurl>file://localhost/media/Shoot%20Day/Interview%20take%202.mov</pathurl>\n"));
    QVERIFY(!silent.contains(u"<audio>"));
    // The path is percent-encoded first and escaped for XML afterwards. The percent sign becomes
    // %25 and a space %20, while the ampersand is legal in a URL path, passes the first step and
    // is turned into an entity by the second.
    MediaReference percent = interview(false);
    percent.url = QUrl::fromLocalFile(u"/media/50% cut & more.mov"_qs);
    QVERIFY(premiereVideoTrack(percent, sequenceRate)
                .contains(u"          <pathurl>file://localhost/media/50%25%20cut%20&amp;%20more.mov</pathurl>\n"));
    // Square brackets may not stand bare in a URL path, so they are encoded as well.
    percent.url = QUrl::fromLocalFile(u"/media/Interview [v2].mov"_qs);
    QVERIFY(premiereVideoTrack(percent, sequenceRate)
                .contains(u"          <pathurl>file://localhost/media/Interview%20%5Bv2%5D.mov</pathurl>\n"));
    const QString withAudio = premiereVideoTrack(interview(true), sequenceRate);
    QVERIFY(withAudio.contains(u"            <audio>\n              <samplecharacteristics>\n                <depth>16</depth>\n"
                               u"                <samplerate>44100</samplerate>\n              </samplecharacteristics>\n"
                               u"              <channelcount>2</channelcount>\n            </audio>\n      </media>\n        </file>\n"));

    // The audio clip has an id of its own but names the file by the bare id file-1, without
    // describing the file a second time.
    const QString audio = premiereAudioTrack(interview(true), sequenceRate);
    QVERIFY(audio.startsWith(u"  <audio>\n    <track>\n      <clipitem id=\"clipitem-2\">\n"));
    QVERIFY(audio.contains(u"        <file id=\"file-1\"/>\n"));

    const CommentSource source = commentSet({comment(1, u"a"_qs)});
    // Sound adds a second clip item to the one for the picture.
    QCOMPARE(trimmedLines(premiere(source, interview(false)), u"<clipitem"_qs).size(), 1);
    QCOMPARE(trimmedLines(premiere(source, interview(true)), u"<clipitem"_qs).size(), 2);
    // With media present the sequence takes the media's size and not that of the comment source.
    QVERIFY(premiere(source, interview(false)).contains(u"            <width>1280</width>\n            <height>720</height>\n"));
}

// A name of white space alone is replaced, but one with visible text keeps its outer spaces:
// trimming decides whether a name is blank and does not change what is written.
void PremiereXMLTest::sequenceNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("written");
    QTest::newRow("blank") << u"  \n "_qs << u"Comments"_qs;
    QTest::newRow("untrimmed") << u" Cut 2 "_qs << u" Cut 2 "_qs;
    QTest::newRow("escaped") << u"R&D <cut>"_qs << u"R&amp;D &lt;cut&gt;"_qs;
}

void PremiereXMLTest::sequenceNames()
{
    QFETCH(QString, name);
    QFETCH(QString, written);
    const QString document = premiere(commentSet({comment(1, u"a"_qs)}), std::nullopt, name);
    QVERIFY(document.contains(u"\n  <sequence>\n    <name>" + written + u"</name>\n"));
}

// A core application is enough, as these tests use no fonts or images.
QTEST_GUILESS_MAIN(PremiereXMLTest)
#include "tst_premierexml.moc"
