#include "review/commentparser.h"
#include "review/frameioreader.h"
#include "review/parseerror.h"

#include "readertesting.h"

#include <QFile>
#include <QTest>

Q_DECLARE_METATYPE(ParseError)

using namespace ReaderTesting;

namespace {

QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(VELLUMAR_TEST_DATA) + u'/' + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture");
    return file.readAll();
}

CommentSource readJson(const QByteArray &json)
{
    return CommentParser::parseFrameIO(json, u"fallback.fiojson"_qs);
}

// An export whose asset is the given JSON members, with one comment on frame 1.
CommentSource readAsset(const QByteArray &assetMembers)
{
    return readJson(QByteArray(R"({"asset": {)") + assetMembers + R"(}, "comments": [{"frame": 1}]})");
}

// An export with a bare asset and one comment made of the given JSON members.
ReviewComment readComment(const QByteArray &commentMembers)
{
    return readJson(QByteArray(R"({"asset": {"frames": 1000}, "comments": [{"frame": 5, )") + commentMembers + "}]}")
        .comments.first();
}

} // namespace

class FrameIOReaderTest : public QObject
{
    Q_OBJECT

private slots:
    void readsExport();
    void assetFallbacks_data();
    void assetFallbacks();
    void pictureSizes_data();
    void pictureSizes();
    void commentFields_data();
    void commentFields();
    void frames_data();
    void frames();
    void commentListChoice_data();
    void commentListChoice();
    void errors_data();
    void errors();
};

void FrameIOReaderTest::readsExport()
{
    const CommentSource source = CommentParser::parseFrameIO(fixture(u"frameio/review.fiojson"_qs), u"x.json"_qs);
    QCOMPARE(source.name, u"Spot_v3.mov"_qs);
    QCOMPARE(source.frameRate, FrameRate::all()[0]); // 23.976 snaps to 24000/1001
    QCOMPARE(source.totalFrames, 1440);
    QCOMPARE(source.width, 3840);
    QCOMPARE(source.height, 2160);
    QCOMPARE(source.warnings, (QStringList{CommentParser::Warnings::commentsWithoutFrame(1),
                                           CommentParser::Warnings::movedOntoLastFrame(1)}));
    QCOMPARE(source.comments.size(), 3);

    const ReviewComment &first = source.comments[0];
    QCOMPARE(first.frame, 12);
    QCOMPARE(first.index, 0);
    QCOMPARE(first.text, u"Lift the shadows"_qs);
    QCOMPARE(first.commenter, u"Ana"_qs);
    QVERIFY(first.completed);
    QVERIFY(first.hasAnnotation);
    QVERIFY(first.hasReplies);
    QVERIFY(!first.isReply);
    QCOMPARE(first.markerName, std::nullopt);

    const ReviewComment &sameFrame = source.comments[1];
    QCOMPARE(sameFrame.frame, 12);
    QCOMPARE(sameFrame.index, 3); // its place in the file, the frameless note before it counted
    QCOMPARE(sameFrame.commenter, CommentParser::unknownCommenter());

    const ReviewComment &moved = source.comments[2];
    QCOMPARE(moved.frame, 1439);
    QCOMPARE(moved.index, 1);
    QCOMPARE(moved.text, u"Logo too late"_qs);
    QVERIFY(!moved.completed);
    QVERIFY(!moved.hasAnnotation);
}

void FrameIOReaderTest::assetFallbacks_data()
{
    QTest::addColumn<QByteArray>("asset");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("width");
    QTest::addColumn<qint64>("height");

    const QString fallback = u"fallback.fiojson"_qs;
    QTest::newRow("nothing known") << QByteArray() << fallback << u"24"_qs << qint64(2) << qint64(1920) << qint64(1080);
    QTest::newRow("name not a string") << QByteArray(R"("name": 7)") << fallback << u"24"_qs << qint64(2)
                                       << qint64(1920) << qint64(1080);
    QTest::newRow("fps as a string") << QByteArray(R"("name": "", "fps": "25")") << QString() << u"25"_qs
                                     << qint64(2) << qint64(1920) << qint64(1080);
    QTest::newRow("fps with spaces is no number")
        << QByteArray(R"("fps": " 25")") << fallback << u"24"_qs << qint64(2) << qint64(1920) << qint64(1080);
    QTest::newRow("fps from the blob")
        << QByteArray(R"("metadata": {"blob": {"fps": 29.97}})") << fallback << u"29.97"_qs << qint64(2)
        << qint64(1920) << qint64(1080);
    QTest::newRow("infinite fps falls back to the blob")
        << QByteArray(R"("fps": "inf", "metadata": {"blob": {"fps": 50}})") << fallback << u"50"_qs << qint64(2)
        << qint64(1920) << qint64(1080);
    QTest::newRow("odd fps kept to the thousandth")
        << QByteArray(R"("fps": 12.5)") << fallback << u"12.5"_qs << qint64(2) << qint64(1920) << qint64(1080);
    QTest::newRow("zero frames, duration rounds away from zero")
        << QByteArray(R"("fps": 25, "frames": 0, "duration": 10.5)") << fallback << u"25"_qs << qint64(263)
        << qint64(1920) << qint64(1080);
    QTest::newRow("duration from the blob")
        << QByteArray(R"("frames": "abc", "metadata": {"blob": {"duration": "2"}})") << fallback << u"24"_qs
        << qint64(48) << qint64(1920) << qint64(1080);
    QTest::newRow("frames beat the duration")
        << QByteArray(R"("frames": 99.5, "duration": 10)") << fallback << u"24"_qs << qint64(100) << qint64(1920)
        << qint64(1080);
    QTest::newRow("blob not an object")
        << QByteArray(R"("metadata": {"blob": [1, 2]})") << fallback << u"24"_qs << qint64(2) << qint64(1920)
        << qint64(1080);
    QTest::newRow("video stream lacks the height")
        << QByteArray(R"("metadata": {"blob": {"height": 720, "streams": [{"codec_type": "Video", "width": 1},
           {"codec_type": "video", "width": 1280.9}]}})")
        << fallback << u"24"_qs << qint64(2) << qint64(1280) << qint64(720);
    QTest::newRow("no video stream, no blob size")
        << QByteArray(R"("metadata": {"blob": {"streams": [{"codec_type": "audio", "width": 5}]}})") << fallback
        << u"24"_qs << qint64(2) << qint64(1920) << qint64(1080);
    QTest::newRow("size too large to use")
        << QByteArray(R"("metadata": {"blob": {"width": 1e300, "height": "nan"}})") << fallback << u"24"_qs
        << qint64(2) << qint64(1920) << qint64(1080);
}

void FrameIOReaderTest::assetFallbacks()
{
    QFETCH(QByteArray, asset);
    QFETCH(QString, name);
    QFETCH(QString, rate);
    QFETCH(qint64, total);
    QFETCH(qint64, width);
    QFETCH(qint64, height);

    const CommentSource source = readAsset(asset);
    QCOMPARE(source.name, name);
    QCOMPARE(source.frameRate.label(), rate);
    QCOMPARE(source.totalFrames, total);
    QCOMPARE(source.width, width);
    QCOMPARE(source.height, height);
    // The length comes from the file or the comments, never with the guessed-duration warning.
    QCOMPARE(source.warnings, QStringList());
}

// A side of zero or less is no size: it falls back as an absent one does, side by side.
void FrameIOReaderTest::pictureSizes_data()
{
    QTest::addColumn<QByteArray>("blob");
    QTest::addColumn<qint64>("width");
    QTest::addColumn<qint64>("height");
    QTest::newRow("negative and zero") << QByteArray(R"("width": -5, "height": 0)") << qint64(1920) << qint64(1080);
    QTest::newRow("the smallest 64-bit numbers")
        << QByteArray(R"("width": -9223372036854775808, "height": "-9223372036854775808")") << qint64(1920)
        << qint64(1080);
    QTest::newRow("a fraction of a pixel") << QByteArray(R"("width": 0.5, "height": "0.9")") << qint64(1920)
                                           << qint64(1080);
    QTest::newRow("zero in the stream takes the blob's")
        << QByteArray(R"("width": 1280, "height": 720, "streams": [{"codec_type": "video", "width": 0, "height": -1}])")
        << qint64(1280) << qint64(720);
    QTest::newRow("zero in the stream and the blob")
        << QByteArray(R"("width": 0, "height": -720, "streams": [{"codec_type": "video", "width": 0, "height": 0}])")
        << qint64(1920) << qint64(1080);
    QTest::newRow("one side usable") << QByteArray(R"("width": 640, "height": -480)") << qint64(640) << qint64(1080);
    QTest::newRow("one pixel is a size") << QByteArray(R"("width": 1, "height": 1)") << qint64(1) << qint64(1);
}

void FrameIOReaderTest::pictureSizes()
{
    QFETCH(QByteArray, blob);
    QFETCH(qint64, width);
    QFETCH(qint64, height);
    const CommentSource source = readAsset(R"("metadata": {"blob": {)" + blob + "}}");
    QCOMPARE(source.width, width);
    QCOMPARE(source.height, height);
}

void FrameIOReaderTest::commentFields_data()
{
    QTest::addColumn<QByteArray>("members");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("commenter");
    QTest::addColumn<bool>("completed");
    QTest::addColumn<bool>("annotation");
    QTest::addColumn<bool>("replies");

    const QString unknown = CommentParser::unknownCommenter();
    QTest::newRow("bare") << QByteArray(R"("x": 0)") << QString() << unknown << false << false << false;
    QTest::newRow("text not a string") << QByteArray(R"("text": 5)") << QString() << unknown << false << false
                                       << false;
    QTest::newRow("owner without name") << QByteArray(R"("owner": {"name": 3})") << QString() << unknown << false
                                        << false << false;
    QTest::newRow("owner not an object") << QByteArray(R"("owner": "Ana")") << QString() << unknown << false
                                         << false << false;
    QTest::newRow("empty owner name kept") << QByteArray(R"("owner": {"name": ""})") << QString() << QString()
                                           << false << false << false;
    QTest::newRow("owner name untrimmed") << QByteArray(R"("owner": {"name": " Ana "}, "text": "\tHi\n")")
                                          << u"Hi"_qs << u" Ana "_qs << false << false << false;
    QTest::newRow("flag strings") << QByteArray(R"("completed": "Yes", "has_replies": "TRUE")") << QString()
                                  << unknown << true << false << true;
    QTest::newRow("flag string one") << QByteArray(R"("completed": "1", "has_replies": "no")") << QString()
                                     << unknown << true << false << false;
    QTest::newRow("flag numbers") << QByteArray(R"("completed": 0, "has_replies": 0.5)") << QString() << unknown
                                  << false << false << true;
    QTest::newRow("flag null") << QByteArray(R"("completed": null, "has_replies": [1])") << QString() << unknown
                               << false << false << false;
    QTest::newRow("annotation empty string") << QByteArray(R"("annotation": "")") << QString() << unknown << false
                                             << false << false;
    QTest::newRow("annotation empty array") << QByteArray(R"("annotation": [])") << QString() << unknown << false
                                            << false << false;
    QTest::newRow("annotation empty object") << QByteArray(R"("annotation": {})") << QString() << unknown << false
                                             << false << false;
    QTest::newRow("annotation object") << QByteArray(R"("annotation": {"shape": "arrow"})") << QString() << unknown
                                       << false << true << false;
    QTest::newRow("annotation string") << QByteArray(R"("annotation": "M0 0 L1 1")") << QString() << unknown
                                       << false << true << false;
    QTest::newRow("annotation null") << QByteArray(R"("annotation": null)") << QString() << unknown << false
                                     << false << false;
    QTest::newRow("annotation false") << QByteArray(R"("annotation": false)") << QString() << unknown << false
                                      << false << false;
    QTest::newRow("annotation zero") << QByteArray(R"("annotation": 0)") << QString() << unknown << false << false
                                     << false;
    QTest::newRow("annotation true") << QByteArray(R"("annotation": true)") << QString() << unknown << false
                                     << true << false;
    QTest::newRow("annotation number") << QByteArray(R"("annotation": 2)") << QString() << unknown << false << true
                                       << false;
}

void FrameIOReaderTest::commentFields()
{
    QFETCH(QByteArray, members);
    QFETCH(QString, text);
    QFETCH(QString, commenter);
    QFETCH(bool, completed);
    QFETCH(bool, annotation);
    QFETCH(bool, replies);

    const ReviewComment comment = readComment(members);
    QCOMPARE(comment.frame, 5);
    QCOMPARE(comment.text, text);
    QCOMPARE(comment.commenter, commenter);
    QCOMPARE(comment.completed, completed);
    QCOMPARE(comment.hasAnnotation, annotation);
    QCOMPARE(comment.hasReplies, replies);
    QVERIFY(!comment.isReply);
    QCOMPARE(comment.markerName, std::nullopt);
    QCOMPARE(comment.reviewRound, std::nullopt);
}

void FrameIOReaderTest::frames_data()
{
    QTest::addColumn<QByteArray>("frames");
    QTest::addColumn<QList<qint64>>("read");
    QTest::addColumn<qint64>("frameless");

    QTest::newRow("rounded half away from zero") << QByteArray(R"(12.5, "7", 0.49)") << QList<qint64>{0, 7, 13}
                                                 << qint64(0);
    QTest::newRow("null and text are general notes") << QByteArray(R"(null, "abc", 3)") << QList<qint64>{3}
                                                     << qint64(2);
    QTest::newRow("unusable numbers are general notes")
        << QByteArray(R"("nan", "-inf", 1e30, "0x10", true, " 4")") << QList<qint64>{16} << qint64(5);
}

void FrameIOReaderTest::frames()
{
    QFETCH(QByteArray, frames);
    QFETCH(QList<qint64>, read);
    QFETCH(qint64, frameless);

    QByteArray comments;
    for (const QByteArray &frame : frames.split(',')) {
        if (!comments.isEmpty())
            comments += ',';
        comments += R"({"frame": )" + frame.trimmed() + '}';
    }
    const CommentSource source = readJson(QByteArray(R"({"asset": {"frames": 100}, "comments": [)") + comments + "]}");
    QCOMPARE(framesOf(source), read);
    QCOMPARE(source.warnings,
             frameless > 0 ? QStringList{CommentParser::Warnings::commentsWithoutFrame(frameless)} : QStringList());
}

void FrameIOReaderTest::commentListChoice_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("text");

    QTest::newRow("root list wins") << QByteArray(R"({"comments": [{"frame": 1, "text": "root"}],
        "asset": {"comments": [{"frame": 1, "text": "asset"}]}})") << u"root"_qs;
    QTest::newRow("asset list when the root has none")
        << QByteArray(R"({"asset": {"comments": [{"frame": 1, "text": "asset"}]}})") << u"asset"_qs;
    QTest::newRow("asset list when the root holds a non-object")
        << QByteArray(R"({"comments": [{"frame": 1, "text": "root"}, 5],
        "asset": {"comments": [{"frame": 1, "text": "asset"}]}})") << u"asset"_qs;
}

void FrameIOReaderTest::commentListChoice()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, text);
    const CommentSource source = readJson(json);
    QCOMPARE(source.comments.size(), 1);
    QCOMPARE(source.comments.first().text, text);
}

void FrameIOReaderTest::errors_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<ParseError>("error");

    QTest::newRow("empty") << QByteArray() << ParseError::malformedJSON();
    QTest::newRow("not JSON") << QByteArray("Timecode,Comment\n") << ParseError::malformedJSON();
    QTest::newRow("cut short") << QByteArray(R"({"asset": {"name": "a")") << ParseError::malformedJSON();
    QTest::newRow("array root") << QByteArray(R"([{"asset": {}}])") << ParseError::malformedJSON();
    QTest::newRow("no asset") << QByteArray(R"({"comments": [{"frame": 1}]})") << ParseError::malformedJSON();
    QTest::newRow("asset not an object") << QByteArray(R"({"asset": "clip.mov", "comments": [{"frame": 1}]})")
                                         << ParseError::malformedJSON();
    QTest::newRow("no comments") << QByteArray(R"({"asset": {}})") << ParseError::noComments();
    QTest::newRow("empty list") << QByteArray(R"({"asset": {}, "comments": []})") << ParseError::noComments();
    QTest::newRow("only general notes") << QByteArray(R"({"asset": {}, "comments": [{"text": "overall"}]})")
                                        << ParseError::noComments();
    QTest::newRow("asset list of non-objects") << QByteArray(R"({"asset": {"comments": [1, 2]}})")
                                               << ParseError::noComments();
}

void FrameIOReaderTest::errors()
{
    QFETCH(QByteArray, json);
    QFETCH(ParseError, error);
    QCOMPARE(thrownBy([&] { return CommentParser::parseFrameIO(json, u"f.json"_qs); }), error);
}

QTEST_APPLESS_MAIN(FrameIOReaderTest)
#include "tst_frameioreader.moc"
