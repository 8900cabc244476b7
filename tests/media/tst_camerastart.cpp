/*
 * Makes short videos that start at a given timecode, probes them and checks the times in the
 * FCPXML document built from the probe's result. A data row goes from makeVideo through
 * Media::probe, which reads the start frame, to clipDocument, which places comments as markers;
 * clipTimes then reads the times back as exact fractions. The expected values come from frameTime,
 * so nothing is rounded on either side. The last test compares the starts with those in a stored
 * Final Cut Pro export.
 */
#include "export/fcpxmlbuilder.h"
#include "media/probe.h"
#include "review/commentparser.h"
#include "review/timecode.h"
#include "testvideo.h"

#include "../export/xmlcheck.h"

#include <QFile>
#include <QTest>
#include <QXmlStreamReader>

using Options = TestVideo::VideoOptions;

// Camera files start at a timecode of their own. The probe reads it, and markers on a Final Cut
// Pro clip of such a file sit in that time, as Final Cut Pro's own exports of such media do.
namespace {

/// "0s", "36000s" or "1001/30000s" as an exact time; none for anything else.
std::optional<Rational> fcpxmlTime(QStringView text)
{
    // The unit is required, so a missing attribute, which arrives as empty text, gives none here.
    if (!text.endsWith(u's'))
        return std::nullopt;
    // "1001/30000s" becomes the parts 1001 and 30000; "0s" leaves the single part 0, over a
    // denominator of 1.
    const QList<QStringView> parts = text.chopped(1).split(u'/');
    bool ok = false;
    const qint64 numerator = parts.value(0).toLongLong(&ok);
    if (!ok || parts.size() > 2)
        return std::nullopt;
    // With no second part, ok is still true from the numerator. Refusing a denominator of zero or
    // below also lets operator< multiply across without turning the comparison round.
    const qint64 denominator = parts.size() == 2 ? parts[1].toLongLong(&ok) : 1;
    if (!ok || denominator <= 0)
        return std::nullopt;
    return Rational(numerator, denominator);
}

struct ClipTimes {
    std::optional<Rational> assetStart;
    std::optional<Rational> clipStart;
    std::optional<Rational> clipDuration;
    QList<Rational> markers;
};

// Walks the document once. A later asset or asset-clip overwrites an earlier one, so this suits
// documents with one clip; markers add up in document order.
ClipTimes clipTimes(const QByteArray &document)
{
    ClipTimes times;
    QXmlStreamReader xml(document);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (xml.name() == u"asset")
            times.assetStart = fcpxmlTime(attributes.value(QLatin1StringView("start")));
        else if (xml.name() == u"asset-clip") {
            times.clipStart = fcpxmlTime(attributes.value(QLatin1StringView("start")));
            times.clipDuration = fcpxmlTime(attributes.value(QLatin1StringView("duration")));
        } else if (xml.name() == u"marker") {
            // An unreadable marker time is kept as -1 s, so the count and the pairing by index
            // hold and the comparison fails, as no expected time is negative.
            times.markers.append(fcpxmlTime(attributes.value(QLatin1StringView("start"))).value_or(Rational(-1, 1)));
        }
    }
    return times;
}

// Divides the frame by the rate in whole numbers: frame 12 at 30000/1001 is 12 * 1001 / 30000 s,
// at 25 it is 12/25 s.
Rational frameTime(qint64 frame, const FrameRate &rate)
{
    return Rational(frame * rate.framesPerSecond().denominator(), rate.framesPerSecond().numerator());
}

// Cross-multiplies: 1/3 < 2/5 because 1 * 5 < 2 * 3. The 128-bit products have room for two 64-bit
// factors.
bool operator<(const Rational &a, const Rational &b)
{
    return static_cast<__int128>(a.numerator()) * b.denominator() < static_cast<__int128>(b.numerator()) * a.denominator();
}

// The probed media is both the source of the comments and the clip they go on. The frames count
// from the file's first frame, not from its timecode.
QByteArray clipDocument(const MediaReference &media, const QList<qint64> &frames)
{
    CommentSource source;
    source.name = media.name;
    source.frameRate = media.frameRate;
    source.totalFrames = media.totalFrames;
    for (const qint64 frame : frames) {
        ReviewComment comment = CommentParser::commentWithID(QUuid::createUuid(), source.comments.size());
        comment.frame = frame;
        comment.text = u"Frame "_qs + QString::number(frame);
        comment.commenter = u"Ana"_qs;
        source.comments.append(comment);
    }
    return FCPXMLBuilder::buildUtf8({source}, MarkerType::standard, OutputTarget::browserClip(media), std::nullopt,
                                    u"Comments"_qs, {}, IncludeCommenter::no, AddTitles::no);
}

} // namespace

class CameraStartTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void clipSitsInTheFilesTime_data();
    void clipSitsInTheFilesTime();
    void startsWhereFinalCutProStartsIt();

private:
    // One folder for the whole run; the tests write different file names into it, so none
    // overwrites another's video.
    TestVideo::Folder m_media;
};

void CameraStartTest::initTestCase()
{
    QVERIFY(m_media.isValid());
}

void CameraStartTest::clipSitsInTheFilesTime_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("timecode");
    // The start as a frame count: 10 hours at 25 are 36000 * 25 = 900000. Empty where the probe
    // should report no start.
    QTest::addColumn<std::optional<qint64>>("startFrame");

    // QuickTime and MPEG-4 carry a timecode track; Matroska a tag of the whole file.
    QTest::newRow("25 in QuickTime") << u"camera25.mov"_qs << u"25"_qs << u"10:00:00:00"_qs
                                     << std::optional<qint64>(900000);
    QTest::newRow("25 in MPEG-4") << u"camera25.mp4"_qs << u"25"_qs << u"10:00:00:00"_qs
                                  << std::optional<qint64>(900000);
    QTest::newRow("25 in Matroska") << u"camera25.mkv"_qs << u"25"_qs << u"10:00:00:00"_qs
                                    << std::optional<qint64>(900000);
    // Counted at 30 frames a second, as every timecode here is.
    QTest::newRow("29.97 in QuickTime") << u"camera2997.mov"_qs << u"30000/1001"_qs << u"10:00:00:00"_qs
                                        << std::optional<qint64>(1080000);
    QTest::newRow("29.97 in MPEG-4") << u"camera2997.mp4"_qs << u"30000/1001"_qs << u"10:00:00:00"_qs
                                     << std::optional<qint64>(1080000);
    // The semicolon marks drop-frame counting. With no start expected, the clip is checked from 0
    // s.
    QTest::newRow("drop-frame timecode is not read") << u"dropframe.mov"_qs << u"30000/1001"_qs
                                                     << u"10:00:00;00"_qs << std::optional<qint64>();
    QTest::newRow("no timecode") << u"plain.mov"_qs << u"25"_qs << QString() << std::optional<qint64>();
}

void CameraStartTest::clipSitsInTheFilesTime()
{
    QFETCH(QString, file);
    QFETCH(QString, rate);
    QFETCH(QString, timecode);
    QFETCH(std::optional<qint64>, startFrame);
    const QString error = TestVideo::makeVideo(
        m_media.path(file), Options().withRate(rate).withSize(QSize(112, 64)).withFrames(25).withTone(TestVideo::Tone::none)
                                .withTimecode(timecode));
    QVERIFY2(error.isEmpty(), qPrintable(error));

    const MediaReference media = Media::probe(m_media.url(file));
    QCOMPARE(media.startFrame, startFrame);
    QCOMPARE(media.totalFrames, qint64(25));

    const QList<qint64> frames{0, 12, 24};
    const QByteArray document = clipDocument(media, frames);
    const ClipTimes times = clipTimes(document);
    // For 29.97 the start is 1080000 * 1001 / 30000 = 36036 s, not 36000 s, since the timecode
    // counts 30 frames where a second holds slightly fewer.
    const Rational start = frameTime(startFrame.value_or(0), media.frameRate);
    QCOMPARE(times.assetStart, start);
    QCOMPARE(times.clipStart, start);
    QCOMPARE(times.clipDuration, frameTime(25, media.frameRate));
    QCOMPARE(times.markers.size(), frames.size());
    for (qsizetype i = 0; i < frames.size(); ++i) {
        QCOMPARE(times.markers[i], frameTime(startFrame.value_or(0) + frames[i], media.frameRate));
        // Inside the clip, as Final Cut Pro wants a clip's markers.
        QVERIFY(!(times.markers[i] < start));
        // The end is exclusive: frame 24, the last, must lie before the time of frame 25.
        QVERIFY(times.markers[i] < frameTime(startFrame.value_or(0) + 25, media.frameRate));
    }
    if (!startFrame) {
        // Media without a start are written as they always were.
        QVERIFY(document.contains("start=\"0s\" duration="));
        QVERIFY(document.contains("<marker start=\"0s\" "));
    }

    // Comes last because QSKIP leaves the function: without the DTD, the checks above have still
    // run.
    const QString dtd = validatorPath(u"fcpxml-1.10.dtd"_qs);
    if (dtd.isEmpty())
        QSKIP("The FCPXML 1.10 DTD is not beside the checkout (../shared/validators/fcpxml-1.10.dtd); times checked.");
    const QString errors = xmllintErrors(QString::fromUtf8(document), dtd);
    QVERIFY2(errors.isEmpty(), qPrintable(errors));
}

// Final Cut Pro's export of a 29.97 file that starts at 00:59:50:00 (tests/data/README.md): the
// same start made here gives the asset and the clip the same start.
void CameraStartTest::startsWhereFinalCutProStartsIt()
{
    QFile exported(QStringLiteral(VELLUMAR_SOURCE_DIR "/tests/data/fcp-standalone-asset-clip.fcpxml"));
    QVERIFY(exported.open(QIODevice::ReadOnly));
    const ClipTimes theirs = clipTimes(exported.readAll());
    // Without this, two empty starts would compare equal, and clipStart is dereferenced at the
    // end.
    QVERIFY(theirs.assetStart && theirs.clipStart);
    QCOMPARE(theirs.assetStart, theirs.clipStart);

    const QString error = TestVideo::makeVideo(m_media.path(u"TestVideo.mov"_qs),
                                               Options().withRate(u"30000/1001"_qs).withSize(QSize(112, 64)).withFrames(30)
                                                   .withTone(TestVideo::Tone::none).withTimecode(u"00:59:50:00"_qs));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const MediaReference media = Media::probe(m_media.url(u"TestVideo.mov"_qs));
    // A comment on frame 0 puts its marker exactly at the clip's start: (59 * 60 + 50) * 30 =
    // 107700 frames, or 107700 * 1001 / 30000 = 3593.59 s.
    const ClipTimes ours = clipTimes(clipDocument(media, {0}));
    QCOMPARE(ours.assetStart, theirs.assetStart);
    QCOMPARE(ours.clipStart, theirs.clipStart);
    QCOMPARE(ours.markers, QList<Rational>{*theirs.clipStart});
}

QTEST_GUILESS_MAIN(CameraStartTest)
#include "tst_camerastart.moc"
