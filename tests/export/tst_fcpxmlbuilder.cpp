/*
 * Builds FCPXML documents from small comment sets and checks their text against exact expected
 * lines, a golden file, a DTD validation and what an XML parser reads back. The helpers in the
 * anonymous namespace make the inputs, timeline() and clip() fix the options that several tests
 * share, and elementLines() picks the tags under test out of the result. That picking relies on
 * the document holding one element per line, a rule which has its own test here. A slot ending in
 * _data fills the table of rows on which the slot of the same name then runs. Expected times are
 * fractions of a second, worked out from frame number and frame rate.
 */
#include "export/fcpxmlbuilder.h"
#include "xmlcheck.h"

#include <QTest>
#include <QXmlStreamReader>

#include <limits>

namespace {

// The reply, drawing and has-replies flags keep their defaults. A test that needs them sets them
// afterwards by index in the finished set.
ReviewComment comment(qint64 frame, const QString &text, const QString &commenter = {}, bool completed = false)
{
    ReviewComment c;
    c.frame = frame;
    c.text = text;
    c.commenter = commenter;
    c.completed = completed;
    return c;
}

// The comments stay in the order given, sorted or not, so a test can address them by index and can
// also pass them out of frame order on purpose. The default size is one that has a named format at
// 25 fps.
CommentSource commentSet(const FrameRate &rate, qint64 totalFrames, QList<ReviewComment> comments,
                         qint64 width = 1920, qint64 height = 1080)
{
    CommentSource source;
    source.name = u"Review"_qs;
    source.frameRate = rate;
    source.totalFrames = totalFrames;
    source.width = width;
    source.height = height;
    source.comments = std::move(comments);
    return source;
}

FrameRate rate(qint64 numerator, qint64 denominator, const QString &label)
{
    return FrameRate(Rational(numerator, denominator), label);
}

// The 1500 frames give 60s at 25 fps and 1500 × 1001/30000 = 1001/20s at 29.97, which are the
// durations the clip tests expect. Audio and start frame are left alone, so a test sets them only
// when they matter.
MediaReference interview(const FrameRate &frameRate = rate(25, 1, u"25"_qs), qint64 width = 1920, qint64 height = 1080)
{
    MediaReference media;
    media.url = QUrl::fromLocalFile(u"/media/Shoot Day/Interview.mov"_qs);
    media.name = u"Interview"_qs;
    media.frameRate = frameRate;
    media.totalFrames = 1500;
    media.width = width;
    media.height = height;
    return media;
}

// Leaves out the library location, the name suffix and the commenter names, so expected marker
// values hold just the comment text.
QString timeline(const CommentSource &source, MarkerType type = MarkerType::standard, AddTitles titles = AddTitles::no)
{
    return FCPXMLBuilder::build({source}, type, OutputTarget::referenceTimeline(), std::nullopt, u"Comments"_qs, {},
                                IncludeCommenter::no, titles);
}

// The suffix starts without a space. The one seen in "Interview — Comments" is put there when the
// clip name is joined.
QString clip(const CommentSource &source, const MediaReference &media, MarkerType type = MarkerType::standard)
{
    return FCPXMLBuilder::build({source}, type, OutputTarget::browserClip(media), std::nullopt, u"Comments"_qs,
                                u"— Comments"_qs, IncludeCommenter::no, AddTitles::no);
}

// The lines holding the given element, without their indentation.
QStringList elementLines(const QString &document, const QString &element)
{
    // Matches opening tags only. The result keeps document order, so comparing it with a list
    // checks the order and number of elements as well as their content.
    QStringList out;
    // The space after the name keeps "asset" from also matching "asset-clip". It also means that
    // an element without attributes is not found.
    const QString opening = u'<' + element + u' ';
    for (const QString &line : document.split(u'\n')) {
        if (line.trimmed().startsWith(opening))
            out.append(line.trimmed());
    }
    return out;
}

// A comment set that puts every kind of awkward text into the document.
CommentSource awkwardSet(const FrameRate &frameRate)
{
    // Frame 12 appears twice so that two comments have to share one marker, and 1999 is the last
    // frame of the 2000. The blank text at 700 has nothing to show but its placeholder, and the
    // long text has to be cut for a title name.
    CommentSource source = commentSet(frameRate, 2000,
                                      {comment(0, u"Logo <b>\"big\"</b> & 'bold'"_qs, u"Ann & Lee"_qs, true),
                                       comment(12, u"色を調整 · Größe — Привет 😀\r\nzweite Zeile"_qs, u"Zoë\nK"_qs),
                                       comment(12, u"bell\u0007 and \uFFFE\uFFFF gone\u0001"_qs, {}, true),
                                       comment(700, u"   "_qs),
                                       comment(1999, u"A very long comment that runs well past forty characters"_qs)});
    // These indexes follow the list above: the multi-line comment becomes a reply with a drawing,
    // and the blank one gets replies.
    source.comments[1].isReply = true;
    source.comments[1].hasAnnotation = true;
    source.comments[3].hasReplies = true;
    source.name = u"Spot \"A\" & <B>"_qs;
    return source;
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order declared
// here. A new _data slot needs exactly the name of its test plus the suffix, or its rows are never
// used.
class FCPXMLBuilderTest : public QObject
{
    Q_OBJECT

private slots:
    void validatesAgainstDTD_data();
    void validatesAgainstDTD();
    void goldenTimelineWithTitles();
    void timelineTimesAndFormat_data();
    void timelineTimesAndFormat();
    void browserClip();
    void markerElements();
    void titleLengthsAndNames();
    void libraryLocation();
    void escapingKeepsOneElementPerLine();
    void tabsSurviveAParser();
    void timesBeyond64Bits();
    void clipNames_data();
    void clipNames();
    void markerTypes();
};

void FCPXMLBuilderTest::validatesAgainstDTD_data()
{
    // The values streamed into each row must follow this column order and have exactly these
    // types, and QFETCH looks them up by these names.
    QTest::addColumn<bool>("onClip");
    QTest::addColumn<MarkerType>("type");
    QTest::addColumn<FrameRate>("frameRate");
    QTest::addColumn<AddTitles>("titles");
    QTest::addColumn<int>("sourceCount");

    const FrameRate rate25 = rate(25, 1, u"25"_qs);
    for (const MarkerType type : allMarkerTypes()) {
        const QByteArray name = rawValue(type).toUtf8();
        // addRow() formats its name like printf, hence the constData(). Titles are combined with
        // the timeline only, since a browser clip gets none.
        QTest::addRow("browser clip, %s", name.constData()) << true << type << rate25 << AddTitles::no << 1;
        QTest::addRow("reference timeline, %s", name.constData()) << false << type << rate25 << AddTitles::no << 1;
        QTest::addRow("timeline with titles, %s", name.constData()) << false << type << rate25 << AddTitles::yes << 1;
    }
    // 12.5 fps is added as a rate for which the format element carries no name attribute, so the
    // DTD is tried on that shape too.
    QList<FrameRate> rates = FrameRate::all();
    rates.append(rate(25, 2, u"12.5"_qs));
    rates.append(rate(1000, 1, u"1000"_qs));
    // To-do markers are used for the rates because they are the kind that carries the additional
    // completed attribute.
    for (const FrameRate &frameRate : rates) {
        const QByteArray name = frameRate.label().toUtf8() + " fps";
        QTest::addRow("titles at %s", name.constData()) << false << MarkerType::todo << frameRate << AddTitles::yes << 1;
        QTest::addRow("clip at %s", name.constData()) << true << MarkerType::todo << frameRate << AddTitles::no << 1;
    }
    // Both sources are copies of the same set, so everything the builder derives from a source
    // occurs twice. A DTD accepts each ID value only once in a document, which makes a clash
    // between the two show up as a validation error.
    QTest::newRow("two sources on titles") << false << MarkerType::todo << rate25 << AddTitles::yes << 2;
    QTest::newRow("two sources on clips") << true << MarkerType::chapter << rate25 << AddTitles::no << 2;
}

void FCPXMLBuilderTest::validatesAgainstDTD()
{
    QFETCH(bool, onClip);
    QFETCH(MarkerType, type);
    QFETCH(FrameRate, frameRate);
    QFETCH(AddTitles, titles);
    QFETCH(int, sourceCount);

    // An empty path means that the DTD was not found. The row is then skipped rather than failed,
    // so the other tests still run in a checkout without it.
    const QString dtd = validatorPath(u"fcpxml-1.10.dtd"_qs);
    if (dtd.isEmpty())
        QSKIP("The FCPXML 1.10 DTD is not beside the checkout (../shared/validators/fcpxml-1.10.dtd).");

    // The path and name hold characters that need percent-encoding, XML escaping or both. The
    // media is built for each row but reaches the document only when the target is a browser clip.
    MediaReference media = interview(frameRate, 3840, 2160);
    media.hasAudio = true;
    media.url = QUrl::fromLocalFile(u"/media/R&D \"cut\"/Größe <1>.mov"_qs);
    media.name = u"Größe <1> & 'final'"_qs;
    const OutputTarget target = onClip ? OutputTarget::browserClip(media) : OutputTarget::referenceTimeline();
    // The count and value constructor of QList, called with parentheses: sourceCount copies of one
    // set. Braces could be read as a list of elements instead.
    const QList<CommentSource> sources(sourceCount, awkwardSet(frameRate));
    const QString document =
        FCPXMLBuilder::build(sources, type, target, QUrl::fromLocalFile(u"/home/ann/Libraries/R&D.fcpbundle"_qs),
                             u"Event <\"1\"> & 'more'"_qs, u"— Comments & notes"_qs, IncludeCommenter::yes, titles);
    // No output from the validator counts as valid. Otherwise its messages become the failure
    // text.
    const QString errors = xmllintErrors(document, dtd);
    QVERIFY2(errors.isEmpty(), qPrintable(errors));
}

void FCPXMLBuilderTest::goldenTimelineWithTitles()
{
    // The two comments at frame 10 become one marker. Since "Agreed <3" is not completed, that
    // marker is not completed either, although the first comment is. The last comment is long
    // enough to be shortened in its title name.
    CommentSource source = commentSet(rate(25, 1, u"25"_qs), 600,
                                      {comment(0, u"Open on the logo"_qs, u"Ann"_qs, true),
                                       comment(10, u"Warmer grade\nin the sky"_qs, u"Lee"_qs, true),
                                       comment(10, u"Agreed <3"_qs, u"Ann"_qs),
                                       comment(500, u"This shot runs long; trim it to the beat of the music"_qs)});
    source.name = u"Spot & Teaser"_qs;
    source.comments[2].isReply = true;
    source.comments[2].hasAnnotation = true;
    source.comments[3].hasReplies = true;
    const QString document = FCPXMLBuilder::build(
        {source}, MarkerType::todo, OutputTarget::referenceTimeline(),
        QUrl::fromLocalFile(u"/home/ann/Movies/Review Library.fcpbundle"_qs), u"Client & Notes"_qs, {},
        IncludeCommenter::yes, AddTitles::yes);

    const QString golden = readTestData(u"timeline-with-titles.fcpxml"_qs);
    // Stops here when the golden file yields nothing, instead of reporting the whole document as a
    // difference.
    QVERIFY(!golden.isEmpty());
    // Comparing line by line first makes a failure name the first line that differs, which is far
    // easier to read than two whole documents.
    QCOMPARE(document.split(u'\n'), golden.split(u'\n'));
    QCOMPARE(document, golden);
}

void FCPXMLBuilderTest::timelineTimesAndFormat_data()
{
    // The sequence duration stands for 250 frames and the markers lie at frames 0 and 50, so each
    // row's expected times are 250 and 50 times its frame duration.
    QTest::addColumn<FrameRate>("frameRate");
    QTest::addColumn<qint64>("width");
    QTest::addColumn<qint64>("height");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("sequenceDuration");
    QTest::addColumn<QStringList>("markers");

    const FrameRate rate25 = rate(25, 1, u"25"_qs);
    // At 25 fps, frame 50 lies at 50/25 = 2s. Whole seconds are written without a denominator, and
    // a marker lasts one frame.
    const QStringList markers25{u"<marker start=\"0s\" duration=\"1/25s\" value=\"first\"/>"_qs,
                                u"<marker start=\"2s\" duration=\"1/25s\" value=\"second\"/>"_qs};
    QTest::newRow("25 fps 1080") << rate25 << qint64(1920) << qint64(1080)
                                 << u"<format id=\"r1\" name=\"FFVideoFormat1080p25\" frameDuration=\"1/25s\" width=\"1920\" height=\"1080\"/>"_qs
                                 << u"10s"_qs << markers25;
    // A width and height of zero fall back to 1920 × 1080.
    QTest::newRow("no size") << rate25 << qint64(0) << qint64(0)
                             << u"<format id=\"r1\" name=\"FFVideoFormat1080p25\" frameDuration=\"1/25s\" width=\"1920\" height=\"1080\"/>"_qs
                             << u"10s"_qs << markers25;
    QTest::newRow("UHD") << rate25 << qint64(3840) << qint64(2160)
                         << u"<format id=\"r1\" name=\"FFVideoFormat3840x2160p25\" frameDuration=\"1/25s\" width=\"3840\" height=\"2160\"/>"_qs
                         << u"10s"_qs << markers25;
    // A timeline whose size has no named format also falls back to 1080p. A browser clip of the
    // same size keeps its real dimensions, as browserClip() checks.
    QTest::newRow("unnamed size") << rate25 << qint64(1000) << qint64(500)
                                  << u"<format id=\"r1\" name=\"FFVideoFormat1080p25\" frameDuration=\"1/25s\" width=\"1920\" height=\"1080\"/>"_qs
                                  << u"10s"_qs << markers25;
    // No format name exists for this rate, so the attribute is left out and the frame duration
    // alone carries the rate. The times are 250 × 2/25 = 20s and 50 × 2/25 = 4s.
    QTest::newRow("12.5 fps") << rate(25, 2, u"12.5"_qs) << qint64(1920) << qint64(1080)
                              << u"<format id=\"r1\" frameDuration=\"2/25s\" width=\"1920\" height=\"1080\"/>"_qs << u"20s"_qs
                              << QStringList{u"<marker start=\"0s\" duration=\"2/25s\" value=\"first\"/>"_qs,
                                             u"<marker start=\"4s\" duration=\"2/25s\" value=\"second\"/>"_qs};
    // Times stay exact: 250 × 1001/24000 reduces to 1001/96 and 50 × 1001/24000 to 1001/480. The
    // name shortens the rate to 2398, while the frame duration keeps the true value.
    QTest::newRow("23.976 fps") << rate(24000, 1001, u"23.976"_qs) << qint64(1920) << qint64(1080)
                                << u"<format id=\"r1\" name=\"FFVideoFormat1080p2398\" frameDuration=\"1001/24000s\" width=\"1920\" height=\"1080\"/>"_qs
                                << u"1001/96s"_qs
                                << QStringList{u"<marker start=\"0s\" duration=\"1001/24000s\" value=\"first\"/>"_qs,
                                               u"<marker start=\"1001/480s\" duration=\"1001/24000s\" value=\"second\"/>"_qs};
}

void FCPXMLBuilderTest::timelineTimesAndFormat()
{
    QFETCH(FrameRate, frameRate);
    QFETCH(qint64, width);
    QFETCH(qint64, height);
    QFETCH(QString, format);
    QFETCH(QString, sequenceDuration);
    QFETCH(QStringList, markers);

    // The later comment comes first on purpose: the expected markers are in frame order, so the
    // builder has to sort them.
    const CommentSource source =
        commentSet(frameRate, 250, {comment(50, u"second"_qs), comment(0, u"first"_qs)}, width, height);
    const QString document = timeline(source);
    // Comparing with a one-element list also proves that the document has no second format.
    QCOMPARE(elementLines(document, u"format"_qs), QStringList{format});
    QCOMPARE(elementLines(document, u"sequence"_qs),
             QStringList{u"<sequence format=\"r1\" duration=\"" + sequenceDuration + u"\" tcStart=\"0s\" tcFormat=\"NDF\">"});
    QCOMPARE(elementLines(document, u"gap"_qs),
             QStringList{u"<gap name=\"Review\" offset=\"0s\" start=\"0s\" duration=\"" + sequenceDuration + u"\">"});
    QCOMPARE(elementLines(document, u"marker"_qs), markers);
    // Without titles the effect resource they refer to must be absent too, not just the titles.
    QVERIFY(elementLines(document, u"effect"_qs).isEmpty());
    QVERIFY(elementLines(document, u"title"_qs).isEmpty());
}

void FCPXMLBuilderTest::browserClip()
{
    // The clip's markers follow the media's rate, not the comment set's.
    const CommentSource source = commentSet(rate(25, 1, u"25"_qs), 250, {comment(30, u"Fix"_qs)});
    // Frame 30 lies at 30 × 1001/30000 = 1001/1000s in the media's rate. Had the set's 25 fps been
    // used, it would be 6/5s.
    MediaReference media = interview(rate(30000, 1001, u"29.97"_qs), 1280, 720);
    const QString document = clip(source, media);
    QCOMPARE(elementLines(document, u"format"_qs),
             QStringList{u"<format id=\"r1\" name=\"FFVideoFormat720p2997\" frameDuration=\"1001/30000s\" width=\"1280\" height=\"720\"/>"_qs});
    // The media has no audio set, so none of the audio attributes appear. The next case is the
    // counterpart.
    QCOMPARE(elementLines(document, u"asset"_qs),
             QStringList{u"<asset id=\"a1\" name=\"Interview\" start=\"0s\" duration=\"1001/20s\" hasVideo=\"1\" videoSources=\"1\" format=\"r1\">"_qs});
    // The space in the folder name has to be percent-encoded in the URL.
    QCOMPARE(elementLines(document, u"media-rep"_qs),
             QStringList{u"<media-rep kind=\"original-media\" src=\"file:///media/Shoot%20Day/Interview.mov\"/>"_qs});
    QCOMPARE(elementLines(document, u"asset-clip"_qs),
             QStringList{u"<asset-clip ref=\"a1\" name=\"Interview — Comments\" duration=\"1001/20s\" start=\"0s\" format=\"r1\" tcFormat=\"NDF\">"_qs});
    QCOMPARE(elementLines(document, u"marker"_qs),
             QStringList{u"<marker start=\"1001/1000s\" duration=\"1001/30000s\" value=\"Fix\"/>"_qs});
    QVERIFY(elementLines(document, u"project"_qs).isEmpty());

    // For a clip, a size without a named format is written as it is and only the name is left out.
    // Replacing it with 1080p, as the timeline does, would misdescribe the file.
    media = interview(rate(25, 1, u"25"_qs), 1000, 500);
    media.hasAudio = true;
    media.audioChannels = 6;
    media.audioRate = 44100;
    const QString withAudio = clip(source, media);
    QCOMPARE(elementLines(withAudio, u"format"_qs),
             QStringList{u"<format id=\"r1\" frameDuration=\"1/25s\" width=\"1000\" height=\"500\"/>"_qs});
    QCOMPARE(elementLines(withAudio, u"asset"_qs),
             QStringList{u"<asset id=\"a1\" name=\"Interview\" start=\"0s\" duration=\"60s\" hasVideo=\"1\" videoSources=\"1\" format=\"r1\" hasAudio=\"1\" audioSources=\"1\" audioChannels=\"6\" audioRate=\"44100\">"_qs});

    // A camera file that starts at 10:00:00:00: the asset and its clip start there, and the
    // markers lie in that time.
    MediaReference camera = interview();
    // 900000 frames at 25 fps are 36000s, which is ten hours. The comment at frame 30 then lies at
    // 900030/25 = 180006/5s: marker times count from the media's start time, not from zero.
    camera.startFrame = 900000;
    const QString fromCamera = clip(source, camera);
    QCOMPARE(elementLines(fromCamera, u"asset"_qs),
             QStringList{u"<asset id=\"a1\" name=\"Interview\" start=\"36000s\" duration=\"60s\" hasVideo=\"1\" videoSources=\"1\" format=\"r1\">"_qs});
    QCOMPARE(elementLines(fromCamera, u"asset-clip"_qs),
             QStringList{u"<asset-clip ref=\"a1\" name=\"Interview — Comments\" duration=\"60s\" start=\"36000s\" format=\"r1\" tcFormat=\"NDF\">"_qs});
    QCOMPARE(elementLines(fromCamera, u"marker"_qs),
             QStringList{u"<marker start=\"180006/5s\" duration=\"1/25s\" value=\"Fix\"/>"_qs});

    // Titles belong to the timeline only.
    const QString noTitles = FCPXMLBuilder::build({source}, MarkerType::todo, OutputTarget::browserClip(media), std::nullopt,
                                                  u"Comments"_qs, {}, IncludeCommenter::no, AddTitles::yes);
    QVERIFY(elementLines(noTitles, u"title"_qs).isEmpty());
    QVERIFY(elementLines(noTitles, u"effect"_qs).isEmpty());
}

void FCPXMLBuilderTest::markerElements()
{
    // Frame 9 mixes a completed and an open comment, so its shared marker must read completed="0",
    // while frame 5 reads "1". Their times are 5/25 = 1/5s and 9/25s.
    const CommentSource source = commentSet(rate(25, 1, u"25"_qs), 250,
                                            {comment(5, u"done"_qs, {}, true), comment(9, u"a"_qs, {}, true),
                                             comment(9, u"b"_qs, {}, false)});
    QCOMPARE(elementLines(timeline(source, MarkerType::todo), u"marker"_qs),
             (QStringList{u"<marker start=\"1/5s\" duration=\"1/25s\" value=\"done\" completed=\"1\"/>"_qs,
                          u"<marker start=\"9/25s\" duration=\"1/25s\" value=\"a | b\" completed=\"0\"/>"_qs}));
    // Only to-do markers have a completed attribute. For the other types the state of the comments
    // is dropped.
    QCOMPARE(elementLines(timeline(source, MarkerType::standard), u"marker"_qs),
             (QStringList{u"<marker start=\"1/5s\" duration=\"1/25s\" value=\"done\"/>"_qs,
                          u"<marker start=\"9/25s\" duration=\"1/25s\" value=\"a | b\"/>"_qs}));
    // Chapters use an element name of their own, so none of the plain kind may be left.
    const QString chapters = timeline(source, MarkerType::chapter);
    QVERIFY(elementLines(chapters, u"marker"_qs).isEmpty());
    QCOMPARE(elementLines(chapters, u"chapter-marker"_qs),
             (QStringList{u"<chapter-marker start=\"1/5s\" duration=\"1/25s\" value=\"done\"/>"_qs,
                          u"<chapter-marker start=\"9/25s\" duration=\"1/25s\" value=\"a | b\"/>"_qs}));

    // Without comments the skeleton stays: a format and an empty gap.
    const QString empty = timeline(commentSet(rate(25, 1, u"25"_qs), 250, {}), MarkerType::todo, AddTitles::yes);
    QCOMPARE(elementLines(empty, u"format"_qs).size(), 1);
    // Checked in the raw text because elementLines() cannot see closing tags. The gap has to close
    // on the very next line, with nothing inside it.
    QVERIFY(empty.contains(u"<gap name=\"Review\" offset=\"0s\" start=\"0s\" duration=\"10s\">\n          </gap>\n"));
}

void FCPXMLBuilderTest::titleLengthsAndNames()
{
    const QString longText = u"This comment is certainly longer than forty characters"_qs;
    // A title lasts until the next marker, or until the end for the last one, but at most six
    // seconds. "a" gets 10 frames = 2/5s, "b" would get 490 frames and is capped at 6s, and the
    // last gets 600 - 500 = 100 frames = 4s. The start is 3600s in each title, and only the offset
    // places it on the timeline.
    const CommentSource source = commentSet(rate(25, 1, u"25"_qs), 600,
                                            {comment(0, u"a"_qs), comment(10, u"b"_qs), comment(500, longText)});
    const QStringList titles = elementLines(timeline(source, MarkerType::todo, AddTitles::yes), u"title"_qs);
    QCOMPARE(titles,
             (QStringList{u"<title ref=\"e1\" lane=\"1\" offset=\"0s\" name=\"a\" start=\"3600s\" duration=\"2/5s\">"_qs,
                          u"<title ref=\"e1\" lane=\"1\" offset=\"2/5s\" name=\"b\" start=\"3600s\" duration=\"6s\">"_qs,
                          u"<title ref=\"e1\" lane=\"1\" offset=\"20s\" name=\"This comment is certainly longer than fo…\" start=\"3600s\" duration=\"4s\">"_qs}));
    const QString document = timeline(source, MarkerType::todo, AddTitles::yes);
    // The name attribute is cut after 40 characters, but the text shown on screen must stay whole.
    QVERIFY(document.contains(u"<text-style ref=\"t1s3\">" + longText + u"</text-style>"));

    // A last marker at or past the end gets one frame; 29.97 caps at 180 frames.
    const CommentSource late = commentSet(rate(30000, 1001, u"29.97"_qs), 600,
                                          {comment(0, u"a"_qs), comment(600, u"b"_qs), comment(700, u"c"_qs)});
    // "b" lies at the end of the 600 frames, yet it runs the 100 frames up to "c". Only "c", with
    // no marker after it and no frames left, falls back to a single frame.
    const QStringList lateTitles = elementLines(timeline(late, MarkerType::todo, AddTitles::yes), u"title"_qs);
    QCOMPARE(lateTitles.size(), 3);
    QVERIFY2(lateTitles[0].endsWith(u"duration=\"3003/500s\">"), qPrintable(lateTitles[0])); // 180 frames
    QVERIFY2(lateTitles[1].endsWith(u"duration=\"1001/300s\">"), qPrintable(lateTitles[1])); // 100 frames
    QVERIFY2(lateTitles[2].endsWith(u"duration=\"1001/30000s\">"), qPrintable(lateTitles[2]));
}

void FCPXMLBuilderTest::libraryLocation()
{
    const CommentSource source = commentSet(rate(25, 1, u"25"_qs), 250, {comment(0, u"a"_qs)});
    // Returns every option line for one location, so each check below also covers the order and
    // number of options.
    const auto options = [&](const std::optional<QUrl> &location) {
        return elementLines(FCPXMLBuilder::build({source}, MarkerType::todo, OutputTarget::referenceTimeline(), location,
                                                 u"E"_qs, {}, IncludeCommenter::no, AddTitles::no),
                            u"option"_qs);
    };
    const QString copyAssets = u"<option key=\"copy assets\" value=\"0\"/>"_qs;
    // The "copy assets" option is written with or without a location and comes first.
    QCOMPARE(options(std::nullopt), QStringList{copyAssets});
    const QString location =
        u"<option key=\"library location\" value=\"file:///home/ann/My%20Review.fcpbundle/\"/>"_qs;
    // The library folder gets a closing slash when the path has none, and no second one when it
    // already does.
    QCOMPARE(options(QUrl::fromLocalFile(u"/home/ann/My Review.fcpbundle"_qs)), (QStringList{copyAssets, location}));
    QCOMPARE(options(QUrl::fromLocalFile(u"/home/ann/My Review.fcpbundle/"_qs)), (QStringList{copyAssets, location}));
    // A percent sign in the folder name is encoded once, not twice.
    QCOMPARE(options(QUrl::fromLocalFile(u"/home/ann/50% Review.fcpbundle"_qs)).value(1),
             u"<option key=\"library location\" value=\"file:///home/ann/50%25%20Review.fcpbundle/\"/>"_qs);
    // Square brackets are no URL path characters: encoded, as everything else is.
    QCOMPARE(options(QUrl::fromLocalFile(u"/home/ann/Cut [v2].fcpbundle"_qs)).value(1),
             u"<option key=\"library location\" value=\"file:///home/ann/Cut%20%5Bv2%5D.fcpbundle/\"/>"_qs);
}

void FCPXMLBuilderTest::escapingKeepsOneElementPerLine()
{
    const CommentSource source = awkwardSet(rate(25, 1, u"25"_qs));
    MediaReference media = interview();
    media.name = u"R&D \"cut\""_qs;
    const QString onClip = FCPXMLBuilder::build({source}, MarkerType::todo, OutputTarget::browserClip(media), std::nullopt,
                                                u"Client & <Co>"_qs, u" v2 "_qs, IncludeCommenter::yes, AddTitles::no);
    // The suffix " v2 " is passed with spaces around it and joined with a single one. The
    // ampersand, quotes and angle brackets come out as entities.
    QCOMPARE(elementLines(onClip, u"event"_qs), QStringList{u"<event name=\"Client &amp; &lt;Co&gt;\">"_qs});
    QCOMPARE(elementLines(onClip, u"asset-clip"_qs),
             QStringList{u"<asset-clip ref=\"a1\" name=\"R&amp;D &quot;cut&quot; v2\" duration=\"60s\" start=\"0s\" format=\"r1\" tcFormat=\"NDF\">"_qs});
    // value() gives an empty string when the index is out of range, so a missing marker fails the
    // comparison instead of stopping the program.
    QCOMPARE(elementLines(onClip, u"marker"_qs).value(0),
             u"<marker start=\"0s\" duration=\"1/25s\" value=\"Ann &amp; Lee: Logo &lt;b&gt;&quot;big&quot;&lt;/b&gt; &amp; &apos;bold&apos;\" completed=\"1\"/>"_qs);
    // The commenter's line feed and the control characters become spaces; the non-characters go.
    QCOMPARE(elementLines(onClip, u"marker"_qs).value(1),
             u"<marker start=\"12/25s\" duration=\"1/25s\" value=\"↳ Zoë K: 色を調整 · Größe — Привет 😀 · zweite Zeile  [drawing] | bell  and  gone \" completed=\"0\"/>"_qs);

    // The same set on a timeline with titles also puts the comment texts into element content,
    // which has to stay on one line just like the attributes.
    const QString onTimeline =
        FCPXMLBuilder::build({source}, MarkerType::todo, OutputTarget::referenceTimeline(), std::nullopt, u"E"_qs, {},
                             IncludeCommenter::yes, AddTitles::yes);
    QCOMPARE(elementLines(onTimeline, u"project"_qs),
             QStringList{u"<project name=\"Spot &quot;A&quot; &amp; &lt;B&gt; - Comment Markers\">"_qs});
    // Every line of the document is one tag (or a tag with its text), never a piece of a comment.
    for (const QString &document : {onClip, onTimeline}) {
        QVERIFY(document.endsWith(u"</fcpxml>\n"));
        // The closing newline is chopped off first, as splitting would otherwise leave an empty
        // last line that fails the check.
        const QStringList lines = document.chopped(1).split(u'\n');
        for (const QString &line : lines)
            QVERIFY2(line.trimmed().startsWith(u'<') && line.endsWith(u'>'), qPrintable(line));
    }
}

// A parser turns a literal tab in an attribute into a space; in element text it keeps it.
void FCPXMLBuilderTest::tabsSurviveAParser()
{
    // The tab is placed in both the set's name and the comment, so it reaches the project, gap,
    // marker and title attributes as well as the title text.
    CommentSource source = commentSet(rate(25, 1, u"25"_qs), 100, {comment(0, u"a\tb"_qs)});
    source.name = u"Spot\tA"_qs;
    const QString document = timeline(source, MarkerType::standard, AddTitles::yes);
    // In an attribute the tab has to be written as a character reference, which a parser gives
    // back as a real tab.
    QVERIFY(document.contains(u"<marker start=\"0s\" duration=\"1/25s\" value=\"a&#9;b\"/>"));
    QStringList attributes;
    QStringList texts;
    QXmlStreamReader xml(document);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // Taken before the text is read, because readElementText() moves the reader on to the end
        // tag.
        const QXmlStreamAttributes found = xml.attributes();
        if (xml.name() == u"marker" || xml.name() == u"param")
            attributes.append(found.value(u"value"_qs).toString());
        else if (xml.name() == u"title" || xml.name() == u"project" || xml.name() == u"gap")
            attributes.append(found.value(u"name"_qs).toString());
        else if (xml.name() == u"text-style" && found.hasAttribute(u"ref"_qs))
            texts.append(xml.readElementText());
    }
    // The loop also ends on a parse error, so without this check a malformed document could pass
    // with whatever had been collected by then.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QVERIFY(attributes.contains(u"Spot\tA - Comment Markers"_qs));
    QVERIFY(attributes.contains(u"Spot\tA"_qs));
    // An exact count, so a tab lost in either place is noticed, and so is an extra param that
    // carried the comment text.
    QCOMPARE(attributes.count(u"a\tb"_qs), 2); // the marker and the title's name
    QCOMPARE(texts, QStringList{u"a\tb"_qs});
}

void FCPXMLBuilderTest::timesBeyond64Bits()
{
    // The largest frame number times 1001 is about a thousand times too big for qint64, so the
    // numerator needs wider arithmetic to come out exactly.
    constexpr qint64 last = std::numeric_limits<qint64>::max();
    const CommentSource source = commentSet(rate(24000, 1001, u"23.976"_qs), last, {comment(last, u"far"_qs)});
    const QString document = timeline(source, MarkerType::todo, AddTitles::yes);
    QCOMPARE(elementLines(document, u"marker"_qs),
             QStringList{u"<marker start=\"9232595408891630582807/24000s\" duration=\"1001/24000s\" value=\"far\" completed=\"0\"/>"_qs});
    // The set's length is the same number as the frame, so the total duration must show the same
    // fraction.
    QVERIFY(document.contains(u"duration=\"9232595408891630582807/24000s\""));

    // A frame before zero is neither clamped nor dropped. Here -2^63 × 1001/24000 can be reduced
    // by 64, which gives the denominator 375.
    const CommentSource negative = commentSet(rate(24000, 1001, u"23.976"_qs), 10,
                                              {comment(std::numeric_limits<qint64>::min(), u"before"_qs)});
    QCOMPARE(elementLines(timeline(negative), u"marker"_qs),
             QStringList{u"<marker start=\"-144259303263931727872/375s\" duration=\"1001/24000s\" value=\"before\"/>"_qs});
}

void FCPXMLBuilderTest::clipNames_data()
{
    // A suffix is trimmed of spaces, tabs and line breaks and then joined to the media name with
    // one space. If nothing is left of it, the name stands alone without a trailing space.
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("expected");
    QTest::newRow("suffix") << u"— Comments"_qs << u"Interview — Comments"_qs;
    QTest::newRow("trimmed suffix") << u" \tv2\n"_qs << u"Interview v2"_qs;
    QTest::newRow("blank suffix") << u"   "_qs << u"Interview"_qs;
    QTest::newRow("no suffix") << QString() << u"Interview"_qs;
}

void FCPXMLBuilderTest::clipNames()
{
    QFETCH(QString, suffix);
    QFETCH(QString, expected);
    QCOMPARE(FCPXMLBuilder::clipName(interview(), suffix), expected);
}

void FCPXMLBuilderTest::markerTypes()
{
    // Fixes the order of the list as well as its content.
    QCOMPARE(allMarkerTypes(), (QList<MarkerType>{MarkerType::todo, MarkerType::standard, MarkerType::chapter}));
    QStringList raws;
    QStringList labels;
    for (const MarkerType type : allMarkerTypes()) {
        raws.append(rawValue(type));
        labels.append(label(type));
        // Each raw value must lead back to its type, so the strings can be stored and read again.
        QCOMPARE(markerTypeFromRawValue(rawValue(type)), type);
    }
    QCOMPARE(raws, (QStringList{u"todo"_qs, u"standard"_qs, u"chapter"_qs}));
    QCOMPARE(labels, (QStringList{u"To-Do"_qs, u"Standard"_qs, u"Chapter"_qs}));
    // The lookup is case-sensitive, and unknown or empty strings give no value rather than a
    // default type.
    QCOMPARE(markerTypeFromRawValue(u"Todo"), std::nullopt);
    QCOMPARE(markerTypeFromRawValue(u""), std::nullopt);

    const MediaReference media = interview();
    QVERIFY(OutputTarget::browserClip(media) == OutputTarget::browserClip(media));
    QVERIFY(OutputTarget::referenceTimeline() == OutputTarget::referenceTimeline());
    QVERIFY(!(OutputTarget::browserClip(media) == OutputTarget::referenceTimeline()));
    // Two clip targets are equal only if their media are: a different frame count alone makes them
    // differ.
    MediaReference other = media;
    other.totalFrames = 2;
    QVERIFY(!(OutputTarget::browserClip(media) == OutputTarget::browserClip(other)));
}

// Runs the tests with a core application, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(FCPXMLBuilderTest)
#include "tst_fcpxmlbuilder.moc"
