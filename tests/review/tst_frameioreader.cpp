/*
 * Checks how a review export in JSON becomes comments, from single fields up to whole files. Small
 * helpers wrap JSON members into a minimal export, so a row states only what it tests, and
 * CommentParser::parseFrameIO turns that into a source or throws a ParseError. A second group
 * calls CommentParser::frameIORecords, the step that walks the bytes, and compares its outcome
 * with a reference reader for the same input, refusals included. The last tests give that step a
 * ReadMonitor, to watch its progress reports and to stop it midway.
 */
#include "review/commentparser.h"
#include "review/frameioreader.h"
#include "review/parseerror.h"

#include "frameioreference.h"
#include "readertesting.h"

#include <QFile>
#include <QTest>

#include <stop_token>
#include <string_view>

// Lets the error column of errors_data be stored and fetched as a QVariant. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(ParseError)

using namespace ReaderTesting;
using namespace std::string_view_literals;

namespace {

QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(VELLUMAR_TEST_DATA) + u'/' + name);
    // A data slot calls this too, while rows are still being built, so a missing file ends the
    // program instead of failing one test.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture");
    return file.readAll();
}

CommentSource readJson(const QByteArray &json)
{
    // The second argument is the name a source gets when the asset has no name of type string.
    return CommentParser::parseFrameIO(json, u"fallback.fiojson"_qs);
}

// An export whose asset is the given JSON members, with one comment on frame 1.
CommentSource readAsset(const QByteArray &assetMembers)
{
    // The single comment keeps the read from ending in a no-comments error. It also sets the
    // length when the asset gives none: a comment on frame 1 needs 2 frames.
    return readJson(QByteArray(R"({"asset": {)") + assetMembers + R"(}, "comments": [{"frame": 1}]})");
}

// An export with a bare asset and one comment made of the given JSON members.
ReviewComment readComment(const QByteArray &commentMembers)
{
    // The text before the members ends in a comma, so the members must not be empty. The length of
    // 1000 leaves frame 5 where it is.
    return readJson(QByteArray(R"({"asset": {"frames": 1000}, "comments": [{"frame": 5, )") + commentMembers + "}]}")
        .comments.first();
}

QByteArray bytes(std::string_view text)
{
    // The size is passed on because some rows hold a NUL byte, at which a plain C string would
    // end.
    return QByteArray(text.data(), qsizetype(text.size()));
}

// What a parse gave, the fresh ids aside, or the error it refused with.
struct Outcome {
    // Exactly one of the two is set: outcomeOf fills either the records or the error.
    std::optional<CommentParser::FrameIORecords> records;
    std::optional<ParseError> error;

    // Compares the ids of the comments along with the rest, which is why outcomeOf clears them
    // first.
    bool operator==(const Outcome &) const = default;
};

template <typename Parse>
Outcome outcomeOf(Parse parse)
{
    try {
        CommentParser::FrameIORecords records = parse();
        // Each read gives its comments fresh ids, so two equal reads would differ without this.
        for (ReviewComment &comment : records.source.comments)
            comment.id = QUuid();
        return {records, std::nullopt};
    } catch (const ParseError &error) {
        return {std::nullopt, error};
    }
}

QString described(const Outcome &outcome)
{
    // Must come before the records are used, as they are absent when there is an error.
    if (outcome.error)
        return QString::fromLatin1(outcome.error->what());
    const CommentParser::FrameIORecords &records = *outcome.records;
    const CommentSource &source = records.source;
    // All values go into one call of arg, so a percent sign with a digit in a name is not taken
    // for a further place to fill. The warnings are not printed.
    QString text = u"name %1, %2 fps, %3 frames, %4 x %5, %6 frameless\n"_qs.arg(
        records.name.value_or(u"(none)"_qs), source.frameRate.label(), QString::number(source.totalFrames),
        QString::number(source.width), QString::number(source.height), QString::number(records.frameless));
    for (const ReviewComment &comment : source.comments) {
        text += u"  #%1 frame %2 [%3] by [%4] %5%6%7\n"_qs.arg(
            QString::number(comment.index), QString::number(comment.frame), comment.text, comment.commenter,
            comment.completed ? u"done "_qs : QString(), comment.hasAnnotation ? u"drawn "_qs : QString(),
            comment.hasReplies ? u"replies"_qs : QString());
    }
    return text;
}

// An export of this many comments, with an unread member of that many numbers before them.
QByteArray largeExport(int comments, int unread = 0)
{
    // With 100000 frames, more than the comments any test asks for, no comment lies past the end.
    QByteArray json = R"({"asset": {"frames": 100000}, "unread": [)";
    // These numbers stand before the comments, so the reader has to pass over them first. They
    // make a long stretch of the file in which no comment is completed.
    for (int i = 0; i < unread; ++i)
        json += i == 0 ? "0" : ",0";
    json += R"(], "comments": [)";
    for (int i = 0; i < comments; ++i) {
        if (i > 0)
            json += ',';
        json += R"({"frame": )" + QByteArray::number(i) + R"(, "text": "note", "owner": {"name": "Ana"}})";
    }
    return json + "]}";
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
    void sameAsDocumentRead_data();
    void sameAsDocumentRead();
    void reportsProgress();
    void stops_data();
    void stops();
};

void FrameIOReaderTest::readsExport()
{
    // The file holds four entries. One has no frame and is dropped, which leaves three.
    const CommentSource source = CommentParser::parseFrameIO(fixture(u"frameio/review.fiojson"_qs), u"x.json"_qs);
    QCOMPARE(source.name, u"Spot_v3.mov"_qs);
    QCOMPARE(source.frameRate, FrameRate::all()[0]); // 23.976 snaps to 24000/1001
    QCOMPARE(source.totalFrames, 1440);
    QCOMPARE(source.width, 3840);
    QCOMPARE(source.height, 2160);
    // The entry without a frame is reported before the one moved back from beyond the end.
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
    QCOMPARE(first.markerName(), std::nullopt);

    // Two comments share frame 12, and their order in the file decides which comes first.
    const ReviewComment &sameFrame = source.comments[1];
    QCOMPARE(sameFrame.frame, 12);
    QCOMPARE(sameFrame.index, 3); // its place in the file, the frameless note before it counted
    QCOMPARE(sameFrame.commenter, CommentParser::unknownCommenter());

    const ReviewComment &moved = source.comments[2];
    // 1440 frames are numbered from 0, so the last is 1439. The comment moved there sorts last
    // although it is second in the file.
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
    // With nothing to go by, the rate is 24 and the size 1920 x 1080. The length of 2 comes from
    // the comment on frame 1.
    QTest::newRow("nothing known") << QByteArray() << fallback << u"24"_qs << qint64(2) << qint64(1920) << qint64(1080);
    QTest::newRow("name not a string") << QByteArray(R"("name": 7)") << fallback << u"24"_qs << qint64(2)
                                       << qint64(1920) << qint64(1080);
    // An empty name is still a string and is kept; the fallback is for a missing name or one of
    // another type. The rate may be a number inside a string.
    QTest::newRow("fps as a string") << QByteArray(R"("name": "", "fps": "25")") << QString() << u"25"_qs
                                     << qint64(2) << qint64(1920) << qint64(1080);
    // Number strings are not trimmed, so the leading space makes this one unusable.
    QTest::newRow("fps with spaces is no number")
        << QByteArray(R"("fps": " 25")") << fallback << u"24"_qs << qint64(2) << qint64(1920) << qint64(1080);
    // The blob inside the metadata is the second place to look when the asset itself has no usable
    // value.
    QTest::newRow("fps from the blob")
        << QByteArray(R"("metadata": {"blob": {"fps": 29.97}})") << fallback << u"29.97"_qs << qint64(2)
        << qint64(1920) << qint64(1080);
    // The string does parse, to infinity, but a rate must be finite, so the blob's value is taken.
    QTest::newRow("infinite fps falls back to the blob")
        << QByteArray(R"("fps": "inf", "metadata": {"blob": {"fps": 50}})") << fallback << u"50"_qs << qint64(2)
        << qint64(1920) << qint64(1080);
    QTest::newRow("odd fps kept to the thousandth")
        << QByteArray(R"("fps": 12.5)") << fallback << u"12.5"_qs << qint64(2) << qint64(1920) << qint64(1080);
    // Zero frames count as unknown, so the duration is used: 10.5 * 25 = 262.5, rounded to 263.
    QTest::newRow("zero frames, duration rounds away from zero")
        << QByteArray(R"("fps": 25, "frames": 0, "duration": 10.5)") << fallback << u"25"_qs << qint64(263)
        << qint64(1920) << qint64(1080);
    // The duration is in seconds and is multiplied by the rate, here the default one: 2 * 24 = 48.
    QTest::newRow("duration from the blob")
        << QByteArray(R"("frames": "abc", "metadata": {"blob": {"duration": "2"}})") << fallback << u"24"_qs
        << qint64(48) << qint64(1920) << qint64(1080);
    // 99.5 rounds to 100. The duration would have given 240.
    QTest::newRow("frames beat the duration")
        << QByteArray(R"("frames": 99.5, "duration": 10)") << fallback << u"24"_qs << qint64(100) << qint64(1920)
        << qint64(1080);
    QTest::newRow("blob not an object")
        << QByteArray(R"("metadata": {"blob": [1, 2]})") << fallback << u"24"_qs << qint64(2) << qint64(1920)
        << qint64(1080);
    // The codec type is compared with its case, so the stream called Video is passed over and its
    // width of 1 is not used. 1280.9 is cut to 1280, not rounded as frames are, and the missing
    // height comes from the blob.
    QTest::newRow("video stream lacks the height")
        << QByteArray(R"("metadata": {"blob": {"height": 720, "streams": [{"codec_type": "Video", "width": 1},
           {"codec_type": "video", "width": 1280.9}]}})")
        << fallback << u"24"_qs << qint64(2) << qint64(1280) << qint64(720);
    QTest::newRow("no video stream, no blob size")
        << QByteArray(R"("metadata": {"blob": {"streams": [{"codec_type": "audio", "width": 5}]}})") << fallback
        << u"24"_qs << qint64(2) << qint64(1920) << qint64(1080);
    // 1e300 is finite but does not fit into 64 bits, and "nan" is no number, so both sides take
    // the default.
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
    // These fit into 64 bits exactly, so the range check lets them through and the test for a
    // positive side has to stop them.
    QTest::newRow("the smallest 64-bit numbers")
        << QByteArray(R"("width": -9223372036854775808, "height": "-9223372036854775808")") << qint64(1920)
        << qint64(1080);
    // Cut to whole pixels these become 0, so the check for a positive side must come after the
    // cutting.
    QTest::newRow("a fraction of a pixel") << QByteArray(R"("width": 0.5, "height": "0.9")") << qint64(1920)
                                           << qint64(1080);
    // Each side of the stream is unusable, so each is looked up in the blob in turn before the
    // default is considered.
    QTest::newRow("zero in the stream takes the blob's")
        << QByteArray(R"("width": 1280, "height": 720, "streams": [{"codec_type": "video", "width": 0, "height": -1}])")
        << qint64(1280) << qint64(720);
    QTest::newRow("zero in the stream and the blob")
        << QByteArray(R"("width": 0, "height": -720, "streams": [{"codec_type": "video", "width": 0, "height": 0}])")
        << qint64(1920) << qint64(1080);
    // The sides are settled one by one. The width stays 640 beside a default height, even though
    // the two do not belong to one picture.
    QTest::newRow("one side usable") << QByteArray(R"("width": 640, "height": -480)") << qint64(640) << qint64(1080);
    QTest::newRow("one pixel is a size") << QByteArray(R"("width": 1, "height": 1)") << qint64(1) << qint64(1);
}

void FrameIOReaderTest::pictureSizes()
{
    QFETCH(QByteArray, blob);
    QFETCH(qint64, width);
    QFETCH(qint64, height);
    // The braces added after the blob close the blob and the metadata; readAsset closes the asset.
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
    // The unknown member is there because readComment needs at least one.
    QTest::newRow("bare") << QByteArray(R"("x": 0)") << QString() << unknown << false << false << false;
    QTest::newRow("text not a string") << QByteArray(R"("text": 5)") << QString() << unknown << false << false
                                       << false;
    QTest::newRow("owner without name") << QByteArray(R"("owner": {"name": 3})") << QString() << unknown << false
                                        << false << false;
    QTest::newRow("owner not an object") << QByteArray(R"("owner": "Ana")") << QString() << unknown << false
                                         << false << false;
    // A commenter with an empty name stays empty. The name for unknown commenters is used when
    // there is no string at all.
    QTest::newRow("empty owner name kept") << QByteArray(R"("owner": {"name": ""})") << QString() << QString()
                                           << false << false << false;
    // The text loses the white space around it, the owner's name does not.
    QTest::newRow("owner name untrimmed") << QByteArray(R"("owner": {"name": " Ana "}, "text": "\tHi\n")")
                                          << u"Hi"_qs << u" Ana "_qs << false << false << false;
    // Flags given as strings are compared without regard to case; yes, true and 1 count as set.
    QTest::newRow("flag strings") << QByteArray(R"("completed": "Yes", "has_replies": "TRUE")") << QString()
                                  << unknown << true << false << true;
    QTest::newRow("flag string one") << QByteArray(R"("completed": "1", "has_replies": "no")") << QString()
                                     << unknown << true << false << false;
    // Any number but zero sets a flag, so 0.5 does and is not cut to 0 first.
    QTest::newRow("flag numbers") << QByteArray(R"("completed": 0, "has_replies": 0.5)") << QString() << unknown
                                  << false << false << true;
    // An array does not set a flag even when it holds something, unlike an annotation, for which a
    // filled object counts.
    QTest::newRow("flag null") << QByteArray(R"("completed": null, "has_replies": [1])") << QString() << unknown
                               << false << false << false;
    // From here on the rows ask only whether an annotation has content. Null, false, zero and
    // empty strings, arrays or objects have none; what a filled one holds is not examined.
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
    QCOMPARE(comment.markerName(), std::nullopt);
    QCOMPARE(comment.reviewRound(), std::nullopt);
}

void FrameIOReaderTest::frames_data()
{
    QTest::addColumn<QByteArray>("frames");
    QTest::addColumn<QList<qint64>>("read");
    QTest::addColumn<qint64>("frameless");

    // 12.5 becomes 13 and 0.49 becomes 0. The expected list is in order of frames, not of the
    // file.
    QTest::newRow("rounded half away from zero") << QByteArray(R"(12.5, "7", 0.49)") << QList<qint64>{0, 7, 13}
                                                 << qint64(0);
    QTest::newRow("null and text are general notes") << QByteArray(R"(null, "abc", 3)") << QList<qint64>{3}
                                                     << qint64(2);
    // Only "0x10" is usable: as a string it is read as hexadecimal, 16. The other five count as
    // comments without a frame, the boolean among them.
    QTest::newRow("unusable numbers are general notes")
        << QByteArray(R"("nan", "-inf", 1e30, "0x10", true, " 4")") << QList<qint64>{16} << qint64(5);
}

void FrameIOReaderTest::frames()
{
    QFETCH(QByteArray, frames);
    QFETCH(QList<qint64>, read);
    QFETCH(qint64, frameless);

    QByteArray comments;
    // The row is cut at its commas, so no value in it may hold one. Each piece goes into a comment
    // of its own as raw JSON.
    for (const QByteArray &frame : frames.split(',')) {
        if (!comments.isEmpty())
            comments += ',';
        comments += R"({"frame": )" + frame.trimmed() + '}';
    }
    // 100 frames are more than any expected frame needs, so a comment without a frame is the one
    // cause of a warning here.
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
    // One entry that is not an object rules out the whole root list. Its good first comment is not
    // kept, and the asset's list is read in its place.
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
    // The comment list is sound, but without an asset object the file counts as unreadable rather
    // than as lacking comments.
    QTest::newRow("no asset") << QByteArray(R"({"comments": [{"frame": 1}]})") << ParseError::malformedJSON();
    QTest::newRow("asset not an object") << QByteArray(R"({"asset": "clip.mov", "comments": [{"frame": 1}]})")
                                         << ParseError::malformedJSON();
    QTest::newRow("no comments") << QByteArray(R"({"asset": {}})") << ParseError::noComments();
    QTest::newRow("empty list") << QByteArray(R"({"asset": {}, "comments": []})") << ParseError::noComments();
    // The error takes along the count of comments dropped for want of a frame, unlike the one for
    // an empty list.
    QTest::newRow("only general notes") << QByteArray(R"({"asset": {}, "comments": [{"text": "overall"}]})")
                                        << ParseError::noComments({CommentParser::Warnings::commentsWithoutFrame(1)});
    // There is no further list to fall back on after the asset's, so nothing is left to read.
    QTest::newRow("asset list of non-objects") << QByteArray(R"({"asset": {"comments": [1, 2]}})")
                                               << ParseError::noComments();
}

void FrameIOReaderTest::errors()
{
    QFETCH(QByteArray, json);
    QFETCH(ParseError, error);
    QCOMPARE(thrownBy([&] { return CommentParser::parseFrameIO(json, u"f.json"_qs); }), error);
}

// The reader walks the file itself; whatever the bytes, it must give what the whole-document parse
// it replaced gave: the same records, or the same refusal.
void FrameIOReaderTest::sameAsDocumentRead_data()
{
    QTest::addColumn<QByteArray>("json");
    // Says whether the bytes can be read at all, not whether comments come out. Two rows marked
    // true yield none, as refusing an empty result is left to parseFrameIO.
    QTest::addColumn<bool>("readable");

    // A plain literal turns into a view that ends at its first NUL. Rows with a NUL inside need
    // the sv suffix to keep what follows it.
    const auto row = [](const char *name, std::string_view json, bool readable) {
        QTest::newRow(name) << bytes(json) << readable;
    };
    QTest::newRow("fixture") << fixture(u"frameio/review.fiojson"_qs) << true;
    row("white space and byte-order mark",
        "\xEF\xBB\xBF \r\n\t{ \"asset\" : { } ,\r\n \"comments\" : [ { \"frame\" : 1 } ] }\n", true);
    row("escapes", R"({"asset":{},"comments":[{"frame":1,"text":"q\" b\\ s\/ \b\f\n\r\t \u00e9 \uD83D\uDE00 end"}]})",
        true);
    // A surrogate without its partner is accepted when written as an escape. The same code point
    // written as UTF-8 bytes is refused further down.
    row("lone surrogates kept",
        R"({"asset":{},"comments":[{"frame":1,"text":"\uD800 and \uDC00x"},{"frame":2,"owner":{"name":"\udbff"}}]})",
        true);
    // The byte FF is not valid UTF-8, but after a backslash it is taken by itself. The literal is
    // split so that the letter a does not join the hex escape.
    row("other escaped bytes stand for themselves",
        "{\"asset\":{},\"comments\":[{\"frame\":1,\"text\":\"\\x\\'\\\xFF" "a\"}]}", true);
    row("escaped member names",
        R"({"\u0061sset":{"n\u0061me":"clip"},"c\u006Fmments":[{"fr\u0061me":3,"t\u0065xt":"hi",)"
        R"("own\u0065r":{"n\u0061me":"Ana"},"has_r\u0065plies":true}]})",
        true);
    row("UTF-8 of every length",
        "{\"asset\":{\"name\":\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xAC\"},\"comments\":[{\"frame\":1,"
        "\"text\":\"\xE4\xB8\xAD\xE6\x96\x87\",\"owner\":{\"name\":\"\xC3\x89mile\"}}]}",
        true);
    // The literals are split where the next letter is a hex digit, as a, b, c and f are.
    row("byte-order marks inside strings and names",
        "{\"asset\":{\"name\":\"\xEF\xBB\xBF\xEF\xBB\xBF" "a\\n\xEF\xBB\xBF" "b\",\"\xEF\xBB\xBF" "fps\":30},"
        "\"comments\":[{\"frame\":1,\"text\":\"\xEF\xBB\xBF" "c\"},{\"\xEF\xBB\xBF" "frame\":2},"
        "{\"frame\":3,\"owner\":{\"name\":\"\xEF\xBB\xBF\\u0041\"}}]}",
        true);
    row("control bytes and noncharacters in strings",
        "{\"asset\":{},\"comments\":[{\"frame\":1,\"text\":\"\xEF\xBF\xBF\t\x01\0a \"}]}"sv, true);
    // Holds the limits where whole numbers and doubles part: 9007199254740993 is 2^53 + 1, which a
    // double cannot hold, and 9223372036854775808 is one more than the largest signed 64-bit
    // number.
    row("numbers",
        R"({"asset":{"fps":"25"},"comments":[{"frame":-0},{"frame":-0.0},{"frame":1.0},{"frame":1.000},{"frame":1e2},)"
        R"({"frame":1E+2},{"frame":125e-1},{"frame":2.5},{"frame":-1.5},{"frame":9007199254740993},)"
        R"({"frame":9223372036854775807},{"frame":9223372036854775808},{"frame":-9223372036854775809},)"
        R"({"frame":1e308},{"frame":1e-320},{"frame":123456789012345678},{"frame":1234567890123456789},)"
        R"({"frame":0.1e1},{"frame":"12.5"},{"frame":"1e3"},{"frame":" 4"},{"frame":"0x10"}]})",
        true);
    // Strict JSON wants a digit on both sides of the point. Qt takes one side as enough, and so
    // must the reader; a point alone is refused below.
    row("numbers Qt reads leniently",
        R"({"asset":{"fps":.5e2},"comments":[{"frame":.5},{"frame":-.5},{"frame":1.},{"frame":1.e3}]})", true);
    // A reader that goes through the file once has to undo what an earlier member set. The text
    // "a" followed by 5 leaves no text, not "a".
    row("duplicate members, the last counts",
        R"({"asset":{"name":"a","name":"b","fps":25,"fps":"30"},"comments":[{"frame":1,"frame":2,"text":"a",)"
        R"("text":5,"owner":{"name":"A"},"owner":{"name":"B","name":7},"completed":true,"completed":false,)"
        R"("annotation":[1],"annotation":[]},{"frame":3,"owner":{"name":"A","name":"C"},"has_replies":0,)"
        R"("has_replies":"yes"}]})",
        true);
    row("root list given twice",
        R"({"asset":{},"comments":[{"frame":1,"text":"first"}],"comments":[{"frame":2,"text":"second"}]})", true);
    // The second root list replaces the first and is itself ruled out by the 7, so the asset's
    // list with frame 3 is the one to use. The good first list must not come back.
    row("root list, then one with a non-object",
        R"({"asset":{"comments":[{"frame":3}]},"comments":[{"frame":1}],"comments":[{"frame":2},7]})", true);
    // An asset that is not an object is no failure until it is known to be the last one. The
    // reverse order is refused below.
    row("asset given twice", R"({"asset":"clip","asset":{"name":"b","comments":[{"frame":1}]}})", true);
    // The comments of the first asset go with it. The result has no comments and is still
    // readable.
    row("earlier asset's list dropped", R"({"asset":{"comments":[{"frame":1}]},"asset":{"name":"b"}})", true);
    // An empty list holds no wrong entry, so it is a valid choice and the asset's comment is not
    // used.
    row("empty root list beats the asset's", R"({"comments":[],"asset":{"comments":[{"frame":1}]}})", true);
    // The choice of list must not depend on which comes first in the file.
    row("root list after the asset", R"({"asset":{"comments":[{"frame":9}]},"comments":[{"frame":1}]})", true);
    row("root list not a list", R"({"comments":{"frame":1},"asset":{"comments":[{"frame":2}]}})", true);
    row("non-objects in the asset's list", R"({"asset":{"comments":[{"frame":1},"x"]}})", true);
    // Replies and nested objects use the same member names as comments do, so a name counts only
    // at its proper depth.
    row("replies, unknown members and nesting",
        R"({"asset":{"metadata":{"blob":{"streams":[{"codec_type":"audio"},{"codec_type":"video","width":640,)"
        R"("height":"480"}],"duration":"2"}},"extra":[1,{"a":[true,false,null]}]},"comments":[{"frame":1,)"
        R"("replies":[{"frame":2,"text":"reply","replies":[]}],"owner":{"name":"A","avatar":{"url":"x"}},)"
        R"("annotation":{"shapes":[]}},{"frame":4,"annotation":"","completed":"TRUE","owner":[]},)"
        R"({"frame":5,"annotation":0.5,"owner":null},{"frame":6,"annotation":{},"text":null}],"extra":null})",
        true);
    row("literals", R"({"asset":{"name":null,"fps":true},"comments":[{"frame":true},{"frame":null,"text":false}]})",
        true);

    // A long list makes room for its comments from the bytes its first records take: a guess
    // short of the truth, or far beyond it, reads the same.
    const auto longList = [](int shortRecords, int longRecords, int moreShort) {
        // A short record takes 11 to 14 bytes, a long one about 350, so a guess made from the
        // first kind is far off for the second.
        std::string json = R"({"asset":{},"comments":[)";
        const std::string padding(300, 'x');
        for (int i = 0; i < shortRecords + longRecords + moreShort; ++i) {
            const bool isLong = i >= shortRecords && i < shortRecords + longRecords;
            json += (i ? "," : "") + ("{\"frame\":" + std::to_string(i));
            json += isLong ? R"(,"text":"long )" + padding + R"(","owner":{"name":"Ana"}})" : std::string("}");
        }
        return bytes(json + "]}");
    };
    // Judged by the short records, the file would hold many thousands of comments; it holds 1064.
    QTest::newRow("long list, short records first") << longList(64, 1000, 0) << true;
    // Judged by the long records, it would hold a few hundred; it holds 5100, so the room has to
    // grow while reading.
    QTest::newRow("long list, long records first") << longList(0, 100, 5000) << true;

    // One nesting level above the root's is Qt's limit of 1024.
    const auto nested = [](int depth) {
        return "{\"asset\":{},\"x\":" + std::string(size_t(depth), '[') + std::string(size_t(depth), ']') + '}';
    };
    // 1023 arrays inside the root object make 1024 levels, the most that is allowed.
    QTest::newRow("deepest nesting") << bytes(nested(1023)) << true;
    QTest::newRow("one level too deep") << bytes(nested(1024)) << false;

    row("empty", "", false);
    row("white space only", " \n", false);
    row("byte-order mark only", "\xEF\xBB\xBF", false);
    // The mark itself is skipped; the object after it is refused because it has no asset.
    row("byte-order mark before nothing readable", "\xEF\xBB\xBF{}", false);
    row("root array", R"([{"asset":{}}])", false);
    row("root string", R"("asset")", false);
    row("no asset", R"({"comments":[{"frame":1}]})", false);
    // The last asset decides, so the usable one before it does not help.
    row("asset, then not an object", R"({"asset":{"comments":[{"frame":1}]},"asset":7})", false);
    row("trailing comma in an object", R"({"asset":{},})", false);
    row("trailing comma in a list", R"({"asset":{},"comments":[{"frame":1},]})", false);
    row("comma first in a list", R"({"asset":{},"comments":[,{"frame":1}]})", false);
    row("missing colon", R"({"asset" {}})", false);
    row("missing comma", R"({"asset":{} "comments":[]})", false);
    row("garbage after the root", R"({"asset":{}} x)", false);
    row("two roots", R"({"asset":{}}{})", false);
    // Without the sv suffix the NUL would be lost and the row would be a readable file.
    row("NUL after the root", "{\"asset\":{}}\0"sv, false);
    row("single quotes", R"({'asset':{}})", false);
    row("bare name", R"({asset:{}})", false);
    row("leading zero", R"({"asset":{"fps":01}})", false);
    row("plus sign", R"({"asset":{"fps":+1}})", false);
    row("lone minus", R"({"asset":{"fps":-}})", false);
    row("exponent without digits", R"({"asset":{"fps":1e}})", false);
    row("NaN", R"({"asset":{"fps":NaN}})", false);
    // A number too large for a double makes the whole file unreadable. It is not treated like
    // "nan" in a string, which costs one comment its frame.
    row("number past a double's range", R"({"asset":{},"comments":[{"frame":1e400}]})", false);
    // Too small to be told from zero, and refused as well, whereas 1e-320 above can still be held
    // and is read.
    row("number below a double's least", R"({"asset":{},"comments":[{"frame":-1e-400}]})", false);
    row("point alone", R"({"asset":{"fps":.}})", false);
    row("literal cut short", R"({"asset":{"x":tru}})", false);
    row("literal run on", R"({"asset":{"x":nullx}})", false);
    row("literal in capitals", R"({"asset":{"x":True}})", false);
    row("unterminated string", R"({"asset":{"name":"abc}})", false);
    // C0 80 is a NUL spread over two bytes, a longer form than UTF-8 allows.
    row("overlong UTF-8", "{\"asset\":{\"name\":\"\xC0\x80\"}}", false);
    // These bytes would stand for U+D800, a surrogate.
    row("UTF-8 surrogate", "{\"asset\":{\"name\":\"\xED\xA0\x80\"}}", false);
    // These bytes would stand for U+110000, one past the last code point.
    row("UTF-8 past U+10FFFF", "{\"asset\":{\"name\":\"\xF4\x90\x80\x80\"}}", false);
    row("stray continuation byte", "{\"asset\":{\"name\":\"a\x80\"}}", false);
    row("sequence cut by the quote", "{\"asset\":{\"name\":\"\xE2\x82\"}}", false);
    row("bad UTF-8 in a name", "{\"\xFF\":1,\"asset\":{}}", false);
    // Members that are not used still have to be checked, since bad bytes anywhere refuse the
    // file.
    row("bad UTF-8 in a skipped value", "{\"asset\":{},\"x\":[\"\xC3\"]}", false);
    row("bad UTF-8 after an escape", "{\"asset\":{\"name\":\"\\n\xC3\x28\"}}", false);
    // The backslash takes only the byte C3. The A9 that belonged to it is then left alone, which
    // is not valid.
    row("escaped lead byte, then its continuation", "{\"asset\":{\"name\":\"\\\xC3\xA9\"}}", false);
    row("bad hex escape", R"({"asset":{"name":"\u12G4"}})", false);
    row("short hex escape", R"({"asset":{"name":"\u12"}})", false);
    row("comment list cut short", R"({"asset":{},"comments":[{"frame":1})", false);
    row("bad value in a comment", R"({"asset":{},"comments":[{"frame":1,"text":'a'}]})", false);
    // The 1 already rules the list out, but the rest of it must still be parsed to find the
    // missing value.
    row("bad value after a non-object", R"({"asset":{},"comments":[1,{"frame":}]})", false);
}

void FrameIOReaderTest::sameAsDocumentRead()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, readable);
    const Outcome expected = outcomeOf([&] { return FrameIOReference::records(json); });
    const Outcome streamed = outcomeOf([&] { return CommentParser::frameIORecords(json); });
    // Compared before the row's own expectation, so a failure shows both outcomes side by side.
    QVERIFY2(streamed == expected, qPrintable(u"streamed:\n"_qs + described(streamed) + u"\nwhole document:\n"_qs +
                                              described(expected)));
    // Guards the table itself: without it, two readers that refuse a file alike would pass a row
    // meant to be readable.
    QCOMPARE(expected.records.has_value(), readable);
    if (!readable)
        QCOMPARE(expected.error, ParseError::malformedJSON());
}

// Progress goes by the bytes read, rising from 0 to 1, once per 1024 records or so.
void FrameIOReaderTest::reportsProgress()
{
    QList<double> reports;
    // An empty stop token can never ask for a stop, so this monitor only listens.
    const ReadMonitor monitor(std::stop_token(), [&reports](double fraction) { reports.append(fraction); });
    const CommentParser::FrameIORecords records = CommentParser::frameIORecords(largeExport(10000), monitor);
    QCOMPARE(records.source.comments.size(), 10000);
    QCOMPARE(reports.first(), 0.0);
    QCOMPARE(reports.last(), 1.0);
    // 10000 / 1024 gives 9 full steps, and the reports at 0 and 1 bring that to about 11. The
    // range leaves some room for where the checks fall.
    QVERIFY2(reports.size() >= 10 && reports.size() <= 14, qPrintable(QString::number(reports.size())));
    QVERIFY(std::is_sorted(reports.cbegin(), reports.cend()));
}

void FrameIOReaderTest::stops_data()
{
    QTest::addColumn<int>("unread");
    QTest::addColumn<double>("stopAt");
    QTest::newRow("among the comments") << 0 << 0.3;
    // 200000 numbers of two bytes each fill about a quarter of the file, so a stop at 0.1 falls
    // well inside them, before the first comment.
    QTest::newRow("inside a member not read") << 200000 << 0.1;
}

// Asked to stop, the read ends soon after, wherever it is in the file.
void FrameIOReaderTest::stops()
{
    QFETCH(int, unread);
    QFETCH(double, stopAt);
    std::stop_source stop;
    // Negative means that no stop was asked yet. This keeps a later report from overwriting the
    // fraction noted first.
    double asked = -1;
    double last = 0;
    // Runs inside the read, so the stop is asked for from within a report and the reader meets it
    // at its next check.
    const ReadMonitor monitor(stop.get_token(), [&](double fraction) {
        last = fraction;
        if (fraction >= stopAt && asked < 0) {
            asked = fraction;
            stop.request_stop();
        }
    });
    const QByteArray json = largeExport(20000, unread);
    // The read must end by this exception and not by returning the comments it has so far.
    QVERIFY_THROWS_EXCEPTION(ReadStopped, (void)CommentParser::frameIORecords(json, monitor));
    // Also fails when no report reached the limit, as the value is then still -1.
    QVERIFY(asked >= stopAt);
    // No report after the stop was asked: the next check threw.
    QCOMPARE(last, asked);
    // Shows that reports come closely enough. One step of 1024 among 20000 comments is about 0.05
    // of the file, so the first report past the limit lies within 0.1 of it.
    QVERIFY(asked < stopAt + 0.1);
}

QTEST_APPLESS_MAIN(FrameIOReaderTest)
#include "tst_frameioreader.moc"
