/*
 * Checks that comments written as EDL text or as Avid locator text read back with the same frames,
 * texts and commenters. Each test makes a CommentSource, sends it through a builder and the
 * matching CommentParser function, and compares both sides reduced to Kept. The builders take the
 * start as a frame number and the parsers take it as a timecode, so both must stand for the same
 * moment or the frames come back shifted.
 */
#include "export/avidtxtbuilder.h"
#include "export/edlbuilder.h"
#include "markerfixtures.h"
#include "review/avidlocatorreader.h"
#include "review/commentparser.h"
#include "review/edlreader.h"
#include "review/timecode.h"

#include <QTest>

using MarkerFixtures::comment;
using MarkerFixtures::sourceWith;

namespace {

// What a marker file keeps of a comment.
struct Kept {
    qint64 frame = 0;
    QString text;
    QString commenter;

    bool operator==(const Kept &) const = default;
};

QList<Kept> kept(const CommentSource &source)
{
    QList<Kept> out;
    for (const ReviewComment &c : source.comments)
        out.append({c.frame, c.text, c.commenter});
    return out;
}

// QTest finds this overload by argument-dependent lookup and uses it in the message of a failed
// QCOMPARE. QTest frees the returned array, so it must be one allocated by QTest::toString(), not
// a pointer into a local string.
char *toString(const Kept &k)
{
    return QTest::toString(QString::number(k.frame) + u" «"_qs + k.text + u"» by «"_qs + k.commenter + u"»"_qs);
}

// One comment per frame, each with a commenter and a one-line text, spread over the timeline
// up to a frame past 100 hours.
CommentSource everyKindOfFrame(const QString &rateLabel)
{
    const FrameRate rate = MarkerFixtures::rate(rateLabel);
    const qint64 second = rate.nominalRate();
    // The frames lie on both sides of a carry in the timecode. At 25 frames to the second they are
    // 0, 1, 24, 25, 89999 (00:59:59:24) and 9000007 (100:00:00:07), the last needing three digits
    // for its hours.
    const QList<qint64> frames{0, 1, second - 1, second, 3600 * second - 1, 100 * 3600 * second + 7};
    QList<ReviewComment> comments;
    for (qsizetype i = 0; i < frames.size(); ++i)
        comments.append(comment(frames[i], u"Note %1: «warmer», 10% less\tgrain ↳ ok"_qs.arg(i),
                                i % 2 ? u"Ann"_qs : u"Zoë Brandt-Øster"_qs));
    return sourceWith(comments, rateLabel, frames.last() + 1);
}

void addRateRows()
{
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("startTimecode");
    for (const QString &rate : {u"23.976"_qs, u"25"_qs, u"29.97"_qs, u"60"_qs}) {
        QTest::addRow("%s from zero", qPrintable(rate)) << rate << u"00:00:00:00"_qs;
        QTest::addRow("%s from one hour", qPrintable(rate)) << rate << u"01:00:00:00"_qs;
    }
}

} // namespace

class MarkerRoundTripTest : public QObject
{
    Q_OBJECT

private slots:
    void edlReadsBack_data() { addRateRows(); }
    void edlReadsBack();
    void avidReadsBack_data() { addRateRows(); }
    void avidReadsBack();
    void mergedFramesReadBack();
    void lineBreaksNeverSplitARecord();
};

void MarkerRoundTripTest::edlReadsBack()
{
    QFETCH(QString, rate);
    QFETCH(QString, startTimecode);
    const CommentSource source = everyKindOfFrame(rate);
    const qint64 start = frameFromTimecode(startTimecode, source.frameRate).value();
    // One build takes one colour for the whole file, so comparing the first marker's colour is
    // enough.
    for (const auto color : EDLBuilder::allMarkerColors()) {
        const QString edl = EDLBuilder::build(source, IncludeCommenter::yes, color, start);
        const CommentSource read = CommentParser::parseEDL(edl.toUtf8(), source.name, source.frameRate,
                                                           source.totalFrames, startTimecode);
        QCOMPARE(kept(read), kept(source));
        QCOMPARE(read.warnings, QStringList());
        QCOMPARE(EDLReader::parse(edl).first().color,
                 std::optional(u"ResolveColor"_qs + EDLBuilder::resolveColorName(color)));
    }
}

void MarkerRoundTripTest::avidReadsBack()
{
    QFETCH(QString, rate);
    QFETCH(QString, startTimecode);
    CommentSource source = everyKindOfFrame(rate);
    // The name must be set before the build for the locator text to carry it. Kept has no marker
    // name, so it gets a check of its own at the end.
    source.comments[1].setMarkerName(u"Logo"_qs);
    const qint64 start = frameFromTimecode(startTimecode, source.frameRate).value();
    const QString text = AvidTXTBuilder::build(source, AvidTXTBuilder::MarkerColor::magenta, u"V2"_qs, start);
    QVERIFY(CommentParser::looksLikeAvidLocatorText(text));
    const CommentSource read = CommentParser::parseAvidLocatorText(text, source.name, source.frameRate,
                                                                   source.totalFrames, startTimecode);
    // The tab inside each text is the one character a locator field cannot hold.
    for (ReviewComment &c : source.comments)
        c.text.replace(u'\t', u' ');
    // The expected texts lose their tab only after the build, so the builder was still handed the
    // tab.
    QCOMPARE(kept(read), kept(source));
    QCOMPARE(read.warnings, QStringList());
    QCOMPARE(read.comments[1].markerName(), std::optional(u"Logo"_qs));
}

// Comments that share a frame come back as one, their texts and commenters joined; a frame
// without a commenter comes back under the name each format writes for nobody.
void MarkerRoundTripTest::mergedFramesReadBack()
{
    // Frame 10 holds three comments, the last without a commenter: its text C joins the others,
    // but it adds nothing to "Ann / Bob". Frame 20 has no commenter at all, which brings out each
    // format's default name.
    const CommentSource source = sourceWith({comment(10, u"A"_qs, u"Ann"_qs), comment(10, u"B"_qs, u"Bob"_qs),
                                             comment(10, u"C"_qs), comment(20, u"Alone"_qs)});
    const QString edl = EDLBuilder::build(source, IncludeCommenter::yes, EDLBuilder::MarkerColor::red, 0);
    const CommentSource fromEDL =
        CommentParser::parseEDL(edl.toUtf8(), source.name, source.frameRate, source.totalFrames, u"00:00:00:00");
    QCOMPARE(kept(fromEDL),
             (QList<Kept>{{10, u"A / B / C"_qs, u"Ann / Bob"_qs}, {20, u"Alone"_qs, CommentParser::unknownCommenter()}}));

    const QString avid = AvidTXTBuilder::build(source, AvidTXTBuilder::MarkerColor::red, QString(), 0);
    const CommentSource fromAvid = CommentParser::parseAvidLocatorText(avid, source.name, source.frameRate,
                                                                       source.totalFrames, u"00:00:00:00");
    QCOMPARE(kept(fromAvid), (QList<Kept>{{10, u"A / B / C"_qs, u"Ann / Bob"_qs}, {20, u"Alone"_qs, u"Vellumar User"_qs}}));
}

// A line break of any kind in a text, commenter, marker name or track leaves one record per frame.
void MarkerRoundTripTest::lineBreaksNeverSplitARecord()
{
    const QString breaks = u"a\r\nb\rc\nd\u0085e\u2028f\u2029g\vh\fi"_qs;
    QList<ReviewComment> comments{comment(10, breaks, breaks), comment(20, u"x|y"_qs, breaks)};
    comments[1].setMarkerName(breaks);
    const CommentSource source = sourceWith(comments);
    // Commenters and marker names get a plain space for each break, while comment texts get a dot
    // between spaces.
    const QString spaced = u"a b c d e f g h i"_qs;
    const QString dotted = u"a · b · c · d · e · f · g · h · i"_qs;

    CommentSource titled = source;
    titled.name = breaks;
    const QString edl = EDLBuilder::build(titled, IncludeCommenter::yes, EDLBuilder::MarkerColor::red, 0);
    const CommentSource fromEDL =
        CommentParser::parseEDL(edl.toUtf8(), source.name, source.frameRate, source.totalFrames, u"00:00:00:00");
    // The bar in "x|y" comes back from the EDL as a slash; the locator text below keeps it.
    QCOMPARE(kept(fromEDL), (QList<Kept>{{10, dotted, spaced}, {20, u"x/y"_qs, spaced}}));

    const QString avid = AvidTXTBuilder::build(source, AvidTXTBuilder::MarkerColor::red, breaks, 0);
    const CommentSource fromAvid = CommentParser::parseAvidLocatorText(avid, source.name, source.frameRate,
                                                                       source.totalFrames, u"00:00:00:00");
    QCOMPARE(kept(fromAvid), (QList<Kept>{{10, dotted, spaced}, {20, u"x|y"_qs, spaced}}));
    QCOMPARE(fromAvid.comments[1].markerName(), std::optional(spaced));
}

QTEST_GUILESS_MAIN(MarkerRoundTripTest)
#include "tst_markerroundtrip.moc"
