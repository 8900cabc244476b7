/*
 * Checks how a VellumarDocument is written to JSON, read back, and turned into the CommentSource
 * the rest of the program works with. The reading tests start from one minimal document, held both
 * as a value and as a JSON object; the patched helpers change one key of the object, and the
 * result must decode to an expected value or throw a DocumentError. The writing tests compare
 * encoded() with an independent rendering through Qt's own JSON classes, so a change of layout
 * shows up byte for byte. The conversion tests set fields directly, without JSON, and compare the
 * resulting source field by field. Slots ending in _data supply the rows that the slot of the same
 * name fetches by column name.
 */
#include "review/documenterror.h"
#include "review/vellumardocument.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <limits>
#include <optional>

// Rows store their cells through Qt's meta-type system, so both types must be known to it before
// addColumn and QFETCH can use them.
Q_DECLARE_METATYPE(DocumentError)
Q_DECLARE_METATYPE(VellumarDocument)

namespace {

using StoredComment = VellumarDocument::StoredComment;
using WebReviewRound = VellumarDocument::WebReviewRound;

// A document with only what is required, as a value and as the JSON object it stands for.
VellumarDocument minimalDocument()
{
    // The version is left at its default. Rows that decode minimalObject() and expect this value
    // therefore also require that default to equal the 1 written there. Change the two functions
    // together.
    VellumarDocument document;
    document.name = u"Cut 3.mov"_qs;
    document.frameRateNumerator = 25;
    document.frameRateDenominator = 1;
    document.frameRateLabel = u"25"_qs;
    document.totalFrames = 500;
    document.width = 1280;
    document.height = 720;
    StoredComment comment;
    comment.frame = 12;
    comment.text = u"Too dark"_qs;
    comment.commenter = u"Ann"_qs;
    document.comments = {comment};
    return document;
}

// The comment object leaves out the four flags, although encoded() writes them. Decoding it to
// minimalDocument() thus also shows that a missing flag takes the default value.
QJsonObject minimalObject()
{
    return QJsonObject{
        {u"version"_qs, 1},
        {u"name"_qs, u"Cut 3.mov"_qs},
        {u"frameRateNumerator"_qs, 25},
        {u"frameRateDenominator"_qs, 1},
        {u"frameRateLabel"_qs, u"25"_qs},
        {u"totalFrames"_qs, 500},
        {u"width"_qs, 1280},
        {u"height"_qs, 720},
        {u"comments"_qs,
         QJsonArray{QJsonObject{{u"frame"_qs, 12}, {u"text"_qs, u"Too dark"_qs}, {u"commenter"_qs, u"Ann"_qs}}}},
    };
}

// Combines the awkward cases in one comment: the lowest 64-bit frame, a line break, quotes and a
// backslash that need escaping, an accented letter, and an emoji that takes two UTF-16 units. The
// flags are set to true so that a dropped one can't hide behind a default.
StoredComment commentWithEveryField()
{
    StoredComment comment;
    comment.frame = std::numeric_limits<qint64>::min();
    comment.text = u"Line one\nLine \"two\" \\ é 🎬"_qs;
    comment.commenter = u"Zoë"_qs;
    comment.markerName = u"Logo"_qs;
    comment.completed = true;
    comment.hasAnnotation = true;
    comment.isReply = true;
    comment.hasReplies = true;
    comment.reviewRound = 2;
    comment.reviewRoundNote = u"After notes"_qs;
    comment.reviewRoundDate = u"2026-12-08"_qs;
    return comment;
}

// Compact output has no line breaks or indentation, so the reading tests don't depend on the
// layout that encoded() produces.
QByteArray toBytes(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The minimal document with one top-level key set (an undefined value removes it).
QByteArray patched(const QString &key, const QJsonValue &value)
{
    QJsonObject object = minimalObject();
    // A null value is not undefined: it goes into the object as a JSON null. That lets rows test a
    // missing key and a null key separately.
    if (value.isUndefined())
        object.remove(key);
    else
        object.insert(key, value);
    return toBytes(object);
}

// The minimal document with one key of its comment set (an undefined value removes it).
QByteArray patchedComment(const QString &key, const QJsonValue &value)
{
    QJsonObject object = minimalObject();
    // Qt's JSON containers are values, so toArray() and toObject() hand out copies. The changed
    // comment must be put back into the array, and the array back into the object, or the patch
    // would be lost.
    QJsonArray comments = object.value(u"comments"_qs).toArray();
    QJsonObject comment = comments.first().toObject();
    if (value.isUndefined())
        comment.remove(key);
    else
        comment.insert(key, value);
    comments.replace(0, comment);
    object.insert(u"comments"_qs, comments);
    return toBytes(object);
}

// Keys in the order they are written, of the objects at one indentation of the indented layout.
QStringList keysAtIndent(const QByteArray &json, int spaces)
{
    // The number of spaces must match exactly, because a quote has to follow them; deeper lines
    // don't match. With four spaces per level, 4 finds the top-level keys and 12 finds the keys of
    // objects inside a top-level array: 4 for the array's key, 8 for the object's brace, 12 for
    // its keys. Multiline mode makes the caret match at each line start.
    const QRegularExpression key(u"^"_qs + QString(spaces, u' ') + uR"re("(\w+)": )re"_qs,
                                 QRegularExpression::MultilineOption);
    QStringList keys;
    auto it = key.globalMatch(QString::fromUtf8(json));
    while (it.hasNext())
        keys.append(it.next().captured(1));
    return keys;
}

// Works on its own copy, so a caller can compare the untouched list with the sorted one.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// The document as Qt's JSON writer lays it out, the layout saved files have always had.
QByteArray qtWriterBytes(const VellumarDocument &d)
{
    // An empty optional leaves the key out instead of writing null. The test is on the optional,
    // not on its content, so a present but empty string is still written as "".
    const auto insertIf = [](QJsonObject &object, const QString &key, const auto &value) {
        if (value)
            object.insert(key, *value);
    };
    // The order of insertion here has no effect on the output, since QJsonObject keeps its keys
    // sorted. That is where the alphabetical layout expected of encoded() comes from.
    QJsonObject object{{u"version"_qs, d.version},         {u"name"_qs, d.name},
                       {u"frameRateNumerator"_qs, d.frameRateNumerator},
                       {u"frameRateDenominator"_qs, d.frameRateDenominator},
                       {u"frameRateLabel"_qs, d.frameRateLabel}, {u"totalFrames"_qs, d.totalFrames},
                       {u"width"_qs, d.width},             {u"height"_qs, d.height}};
    insertIf(object, u"videoPath"_qs, d.videoPath);
    // JSON has no type for raw bytes, so bookmarks are written as base64 text. Its alphabet is
    // plain ASCII, which makes the Latin-1 conversion lossless. A present but empty bookmark still
    // produces its key.
    if (d.videoBookmark)
        object.insert(u"videoBookmark"_qs, QString::fromLatin1(d.videoBookmark->toBase64()));
    insertIf(object, u"importedFrom"_qs, d.importedFrom);
    // A present list without entries writes an empty array, while an absent list writes no key.
    // The two states stay distinct in the file.
    if (d.webReviewRounds) {
        QJsonArray rounds;
        for (const WebReviewRound &r : *d.webReviewRounds) {
            QJsonObject round{{u"number"_qs, r.number}, {u"generatedAt"_qs, r.generatedAt}};
            insertIf(round, u"note"_qs, r.note);
            rounds.append(round);
        }
        object.insert(u"webReviewRounds"_qs, rounds);
    }
    insertIf(object, u"webReviewRoundsGenerated"_qs, d.webReviewRoundsGenerated);
    insertIf(object, u"roundNumber"_qs, d.roundNumber);
    insertIf(object, u"roundNote"_qs, d.roundNote);
    insertIf(object, u"roundDate"_qs, d.roundDate);
    insertIf(object, u"libraryPath"_qs, d.libraryPath);
    if (d.libraryBookmark)
        object.insert(u"libraryBookmark"_qs, QString::fromLatin1(d.libraryBookmark->toBase64()));
    QJsonArray comments;
    for (const StoredComment &c : d.comments) {
        // The flags and the commenter are written whatever their value; the four optional fields
        // go through insertIf and may be missing.
        QJsonObject comment{{u"frame"_qs, c.frame},           {u"text"_qs, c.text},
                            {u"commenter"_qs, c.commenter},   {u"completed"_qs, c.completed},
                            {u"hasAnnotation"_qs, c.hasAnnotation}, {u"isReply"_qs, c.isReply},
                            {u"hasReplies"_qs, c.hasReplies}};
        insertIf(comment, u"markerName"_qs, c.markerName);
        insertIf(comment, u"reviewRound"_qs, c.reviewRound);
        insertIf(comment, u"reviewRoundNote"_qs, c.reviewRoundNote);
        insertIf(comment, u"reviewRoundDate"_qs, c.reviewRoundDate);
        comments.append(comment);
    }
    object.insert(u"comments"_qs, comments);
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

} // namespace

// Qt Test runs the private slots in turn and calls a slot once per row when a matching _data slot
// exists. A new data slot must keep the exact name plus the suffix, or its rows are not found.
class VellumarDocumentTest : public QObject
{
    Q_OBJECT

private slots:
    void roundTripWithEveryField();
    void minimalDocumentWritesRequiredKeysOnly();
    void layoutOfQtWriter_data();
    void layoutOfQtWriter();
    void refusals_data();
    void refusals();
    void errorMessages();
    void lenientReading_data();
    void lenientReading();
    void replyAsThePageWritesIt();
    void conversionFallbacks_data();
    void conversionFallbacks();
    void conversionComments_data();
    void conversionComments();
};

void VellumarDocumentTest::roundTripWithEveryField()
{
    VellumarDocument document;
    document.version = 1;
    document.name = u"Interview – Cut 3.mov"_qs;
    document.frameRateNumerator = 30000;
    document.frameRateDenominator = 1001;
    document.frameRateLabel = u"29.97"_qs;
    // The largest 64-bit value, 9223372036854775807, has no exact double: it would round to
    // 9223372036854775808. The round trip fails if the number passes through floating point on the
    // way.
    document.totalFrames = std::numeric_limits<qint64>::max();
    document.width = 3840;
    document.height = 2160;
    document.videoPath = u"/home/ann/Videos/Cut 3/Interview.mov"_qs;
    // The length is given because the first byte is zero, and a constructor that measures the
    // string would stop there. The slash also ends the \xff escape, which would otherwise swallow
    // the b as another hex digit.
    document.videoBookmark = QByteArray("\x00\xff/bm", 5);
    document.importedFrom = u"review.fiojson"_qs;
    // One round without a note and one with it, so both forms of the round object are written and
    // read.
    document.webReviewRounds = QList<WebReviewRound>{{1, u"2026-12-01T10:00:00Z"_qs, std::nullopt},
                                                     {2, u"2026-12-08T10:00:00Z"_qs, u"After notes"_qs}};
    document.webReviewRoundsGenerated = 2;
    document.roundNumber = 2;
    document.roundNote = u"After notes"_qs;
    document.roundDate = u"2026-12-08"_qs;
    document.libraryPath = u"/media/ann/Drive/Edit.fcpbundle"_qs;
    document.libraryBookmark = QByteArray("library");
    // A comment with nothing but a frame, next to the full one, shows that optional keys are
    // decided for each comment separately.
    StoredComment bare;
    bare.frame = 7;
    document.comments = {commentWithEveryField(), bare};

    const QByteArray bytes = document.encoded();
    const VellumarDocument read = VellumarDocument::decode(bytes);
    QCOMPARE(read, document);
    // Writing the decoded value again must give the same bytes, so opening and saving a file
    // unchanged doesn't alter it.
    QCOMPARE(read.encoded(), bytes);

    // Keys sorted at every level: the top level, then the comment and round objects in turn.
    const QStringList top = keysAtIndent(bytes, 4);
    // Eight required values, the comment list and ten optional keys make 19. The count catches a
    // key that was dropped, which the sorted check below would let pass.
    QCOMPARE(top.size(), 19);
    QCOMPARE(top, sorted(top));
    const QStringList fullKeys{u"commenter"_qs, u"completed"_qs, u"frame"_qs, u"hasAnnotation"_qs,
                               u"hasReplies"_qs, u"isReply"_qs, u"markerName"_qs, u"reviewRound"_qs,
                               u"reviewRoundDate"_qs, u"reviewRoundNote"_qs, u"text"_qs};
    const QStringList bareKeys{u"commenter"_qs, u"completed"_qs, u"frame"_qs, u"hasAnnotation"_qs,
                               u"hasReplies"_qs, u"isReply"_qs, u"text"_qs};
    const QStringList roundKeys{u"generatedAt"_qs, u"number"_qs, u"generatedAt"_qs, u"note"_qs, u"number"_qs};
    // Comment and round objects sit at the same depth, so their keys come back in one list.
    // Comments come first because "comments" sorts before "webReviewRounds": 11 keys of the full
    // comment, 7 of the bare one, then 2 and 3 for the rounds.
    QCOMPARE(keysAtIndent(bytes, 12), fullKeys + bareKeys + roundKeys);

    QVERIFY(bytes.contains(R"("videoPath": "/home/ann/Videos/Cut 3/Interview.mov")"));
    // JSON allows a slash to be written as \/, but paths must appear in the file as they are.
    QVERIFY(!bytes.contains("\\/"));
    QVERIFY(bytes.contains("\"version\": 1,"));
    QVERIFY(bytes.contains(u"\"Zoë\""_qs.toUtf8()));
    // The bytes 00 FF 2F give AP8v, and the remaining 62 6D give Ym0 with one padding character.
    QVERIFY(bytes.contains(R"("videoBookmark": "AP8vYm0=")"));
}

void VellumarDocumentTest::minimalDocumentWritesRequiredKeysOnly()
{
    const QByteArray bytes = minimalDocument().encoded();
    QCOMPARE(keysAtIndent(bytes, 4),
             (QStringList{u"comments"_qs, u"frameRateDenominator"_qs, u"frameRateLabel"_qs,
                          u"frameRateNumerator"_qs, u"height"_qs, u"name"_qs, u"totalFrames"_qs,
                          u"version"_qs, u"width"_qs}));
    // A comment always carries its flags and commenter, never a null for what it lacks.
    QCOMPARE(keysAtIndent(bytes, 12),
             (QStringList{u"commenter"_qs, u"completed"_qs, u"frame"_qs, u"hasAnnotation"_qs,
                          u"hasReplies"_qs, u"isReply"_qs, u"text"_qs}));
    // A plain search is enough, since none of the texts in the minimal document contains this
    // word.
    QVERIFY(!bytes.contains("null"));
    QCOMPARE(VellumarDocument::decode(bytes), minimalDocument());
}

void VellumarDocumentTest::layoutOfQtWriter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("everyField");

    // The writer must turn a null QString into an empty JSON string, not into null and not into a
    // missing key.
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("plain, every field") << u"Too dark"_qs << true;
    QTest::newRow("quote, backslash, slash") << u"a \"b\" \\ c/d"_qs << true;
    // Covers characters with a short escape such as \n, the ends U+0001 and U+001F of the range
    // that needs the numeric form, and U+007F, which lies outside the range JSON requires to be
    // escaped.
    QTest::newRow("control characters") << u"\b\f\n\r\t\u0001\u001F\u007F end"_qs << false;
    // The values sit at the edges of the UTF-8 lengths: U+0080 and U+07FF are the first and last
    // with two bytes, U+0800 and U+FFFF the first and last with three. The emoji needs a surrogate
    // pair and four bytes.
    QTest::newRow("two, three and four UTF-8 bytes") << u"\u0080é\u07FF\u0800色\uFFFE\uFFFF 🎬"_qs << false;
    // A high surrogate before a letter, a low one without a high one before it, and a high one at
    // the very end, where a writer looking ahead for the partner must not run past the string.
    QTest::newRow("surrogates without partner")
        << (QChar(0xD83C) + u"x"_qs + QChar(0xDFAC) + u"y"_qs + QChar(0xD83C)) << false;
}

// Saved files keep the layout they always had: the writer gives Qt's JSON writer's bytes exactly.
void VellumarDocumentTest::layoutOfQtWriter()
{
    QFETCH(QString, text);
    QFETCH(bool, everyField);
    VellumarDocument document = minimalDocument();
    document.name = text;
    document.comments.first().text = text;
    document.comments.first().commenter = text;
    // The rows with this flag also put the text into the optional fields, so escaping is checked
    // there and not just in the required ones.
    if (everyField) {
        document.totalFrames = std::numeric_limits<qint64>::max();
        document.videoPath = u"/home/ann/Videos/Cut 3/Interview.mov"_qs;
        document.videoBookmark = QByteArray("\x00\xff/bm", 5);
        document.importedFrom = text;
        document.webReviewRounds = QList<WebReviewRound>{{1, u"2026-12-01T10:00:00Z"_qs, std::nullopt},
                                                         {2, u"2026-12-08T10:00:00Z"_qs, text}};
        document.webReviewRoundsGenerated = 2;
        document.roundNumber = -3;
        document.roundNote = text;
        document.roundDate = u"2026-12-08"_qs;
        document.libraryPath = u"/media/ann/Drive/Edit.fcpbundle"_qs;
        // Present but empty: the key must appear with an empty string, unlike a bookmark that is
        // not set.
        document.libraryBookmark = QByteArray();
        StoredComment bare;
        bare.frame = std::numeric_limits<qint64>::min();
        // The new list is built before it is assigned, so first() still reads the comment carrying
        // the row's text.
        document.comments = {commentWithEveryField(), bare, document.comments.first()};
    }
    QCOMPARE(document.encoded(), qtWriterBytes(document));

    // Empty arrays have a layout of their own, so both lists are emptied and the whole document is
    // compared again. The round list stays present here, which means its key must still be
    // written.
    document.comments.clear();
    document.webReviewRounds = QList<WebReviewRound>();
    QCOMPARE(document.encoded(), qtWriterBytes(document));
}

void VellumarDocumentTest::refusals_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<DocumentError>("expected");
    const DocumentError unreadable = DocumentError::unreadable();

    QTest::newRow("empty file") << QByteArray() << unreadable;
    QTest::newRow("not JSON") << QByteArray("Frame,Comment\n12,Too dark\n") << unreadable;
    // The output ends with a newline, the closing brace and another newline. Cutting three bytes
    // removes the brace; cutting one would leave valid JSON.
    QTest::newRow("cut short") << minimalDocument().encoded().chopped(3) << unreadable;
    QTest::newRow("an array") << QByteArray("[]") << unreadable;
    // The byte FF can't occur in UTF-8, and a QString can't hold it as a raw byte, so a
    // placeholder is swapped after writing. The @ appears nowhere else in the minimal object.
    QTest::newRow("not UTF-8") << patched(u"name"_qs, u"@"_qs).replace('@', "\xff") << unreadable;
    QTest::newRow("no version") << patched(u"version"_qs, QJsonValue::Undefined) << unreadable;
    QTest::newRow("version as text") << patched(u"version"_qs, u"1"_qs) << unreadable;
    // The number is above the supported version, yet the result is unreadable and not too new: a
    // version must be a whole number before it is compared.
    QTest::newRow("fractional version") << patched(u"version"_qs, 2.5) << unreadable;
    QTest::newRow("required key missing") << patched(u"name"_qs, QJsonValue::Undefined) << unreadable;
    QTest::newRow("required key null") << patched(u"totalFrames"_qs, QJsonValue::Null) << unreadable;
    QTest::newRow("comments not a list") << patched(u"comments"_qs, u"none"_qs) << unreadable;
    QTest::newRow("a comment that is no object") << patched(u"comments"_qs, QJsonArray{12}) << unreadable;
    QTest::newRow("comment without text") << patchedComment(u"text"_qs, QJsonValue::Undefined) << unreadable;
    QTest::newRow("flag holding yes") << patchedComment(u"completed"_qs, u"yes"_qs) << unreadable;
    QTest::newRow("fractional frame") << patchedComment(u"frame"_qs, 1.5) << unreadable;
    // The value lies above the 64-bit limit of about 9.22e18. It must be refused, not wrapped or
    // clamped.
    QTest::newRow("frame beyond 64 bits") << patchedComment(u"frame"_qs, 1e19) << unreadable;
    // Bookmarks must be strict base64. YQ== is the one accepted spelling of the byte 61: without
    // padding it is refused, and a single character carries 6 bits, too few for a byte. In YR==
    // the last character is 010001, whose lower four bits belong to no byte and must be zero, as
    // they are in Q, 010000.
    QTest::newRow("bookmark not base64") << patched(u"videoBookmark"_qs, u"not base64!"_qs) << unreadable;
    QTest::newRow("bookmark without padding") << patched(u"videoBookmark"_qs, u"YQ"_qs) << unreadable;
    QTest::newRow("bookmark of one character") << patched(u"libraryBookmark"_qs, u"Y"_qs) << unreadable;
    QTest::newRow("bookmark padded too far") << patched(u"videoBookmark"_qs, u"Y==="_qs) << unreadable;
    QTest::newRow("bookmark padding in the middle") << patched(u"videoBookmark"_qs, u"YQ==YQ=="_qs) << unreadable;
    QTest::newRow("bookmark with spare bits set") << patched(u"videoBookmark"_qs, u"YR=="_qs) << unreadable;
    QTest::newRow("round without its date")
        << patched(u"webReviewRounds"_qs, QJsonArray{QJsonObject{{u"number"_qs, 1}}}) << unreadable;

    // A readable whole version above the supported one gives its own error carrying that number,
    // so the user can be told to update.
    QTest::newRow("version 2") << patched(u"version"_qs, 2) << DocumentError::tooNew(2);
    // A later format may change anything, so its shape is never looked at.
    QTest::newRow("version 2 with another shape")
        << QByteArray(R"({"version": 2, "comments": {"byFrame": {}}, "name": 7})") << DocumentError::tooNew(2);
    // The number doesn't fit in 32 bits, so the version must be kept in 64 bits all the way into
    // the error. The other required keys are missing, and that must not matter.
    QTest::newRow("far version, nothing else")
        << QByteArray(R"({"version": 9000000000})") << DocumentError::tooNew(9000000000);
}

void VellumarDocumentTest::refusals()
{
    QFETCH(QByteArray, bytes);
    QFETCH(DocumentError, expected);
    try {
        (void)VellumarDocument::decode(bytes);
        // Reached when decode() returns without throwing; without it, such a row would pass
        // unnoticed.
        QFAIL("the file was read");
    } catch (const DocumentError &error) {
        QCOMPARE(error, expected);
        QCOMPARE(error.version(), expected.version());
    }
}

void VellumarDocumentTest::errorMessages()
{
    QCOMPARE(DocumentError::tooNew(2).message(),
             u"This document was written by a newer version of Vellumar. Update Vellumar to open it."_qs);
    QCOMPARE(DocumentError::unreadable().message(), u"This isn't a Vellumar document, or it has been damaged."_qs);
    // The version takes part in the comparison, which is what lets the refusal rows tell one
    // too-new error from another.
    QVERIFY(DocumentError::tooNew(2) != DocumentError::tooNew(3));
    QVERIFY(DocumentError::tooNew(2) != DocumentError::unreadable());
}

void VellumarDocumentTest::lenientReading_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<VellumarDocument>("expected");

    // An older version number is accepted and kept as read; it isn't raised to the current one.
    VellumarDocument versionZero = minimalDocument();
    versionZero.version = 0;
    QTest::newRow("version 0 is read") << patched(u"version"_qs, 0) << versionZero;

    VellumarDocument noCommenter = minimalDocument();
    noCommenter.comments[0].commenter.clear();
    QTest::newRow("no commenter reads empty") << patchedComment(u"commenter"_qs, QJsonValue::Undefined)
                                              << noCommenter;
    QTest::newRow("null commenter reads empty") << patchedComment(u"commenter"_qs, QJsonValue::Null)
                                                << noCommenter;

    QTest::newRow("null top-level options are absent") << patched(u"roundNote"_qs, QJsonValue::Null)
                                                       << minimalDocument();
    QTest::newRow("null rounds are absent") << patched(u"webReviewRounds"_qs, QJsonValue::Null)
                                            << minimalDocument();
    QTest::newRow("null flag reads false") << patchedComment(u"completed"_qs, QJsonValue::Null)
                                           << minimalDocument();
    QTest::newRow("null marker name is none") << patchedComment(u"markerName"_qs, QJsonValue::Null)
                                              << minimalDocument();
    QTest::newRow("unknown keys are ignored") << patched(u"colour"_qs, QJsonObject{{u"r"_qs, u"x"_qs}})
                                              << minimalDocument();

    // The count is read by itself and doesn't create a round list, which stays absent in the
    // expected value.
    VellumarDocument olderCount = minimalDocument();
    olderCount.webReviewRoundsGenerated = 3;
    QTest::newRow("older round count") << patched(u"webReviewRoundsGenerated"_qs, 3) << olderCount;

    // An empty array gives a present, empty list, whereas the null row above expects no list.
    // Merging these two cases would change what is written on the next save.
    VellumarDocument noRounds = minimalDocument();
    noRounds.webReviewRounds = QList<WebReviewRound>();
    QTest::newRow("empty round list") << patched(u"webReviewRounds"_qs, QJsonArray()) << noRounds;
}

void VellumarDocumentTest::lenientReading()
{
    QFETCH(QByteArray, bytes);
    QFETCH(VellumarDocument, expected);
    QCOMPARE(VellumarDocument::decode(bytes), expected);
}

void VellumarDocumentTest::replyAsThePageWritesIt()
{
    // The macro must expand to a string literal, because it is joined to the file name by literal
    // concatenation at compile time.
    QFile file(QStringLiteral(VELLUMAR_TEST_DATA "/reply.vellumarreview"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const VellumarDocument reply = VellumarDocument::decode(file.readAll());

    QCOMPARE(reply.roundNumber, std::optional<qint64>(3));
    // The note is present and empty, which is not the same as a missing note.
    QCOMPARE(reply.roundNote, std::optional<QString>(QString()));
    QCOMPARE(reply.roundDate, std::optional<QString>(u"2026-12-15T09:30:00.000Z"_qs));
    QVERIFY(!reply.webReviewRounds);
    QCOMPARE(reply.comments.size(), 2);
    // Fields not set here keep their defaults, so the comparison also requires the reply's first
    // comment to have no flags, marker name or round data.
    StoredComment expected;
    expected.frame = 240;
    expected.text = u"Hold the wide shot longer — it’s rushed."_qs;
    expected.commenter = u"Ann"_qs;
    QCOMPARE(reply.comments[0], expected);

    const CommentSource source = reply.commentSource();
    QCOMPARE(source.frameRate, FrameRate::all()[0]);
    // Frame 12 follows frame 240: the conversion keeps the order of the file and doesn't sort by
    // frame.
    QCOMPARE(source.comments[1].frame, 12);
    // The document's round number 3 is not passed down to its comments.
    QVERIFY(!source.comments[1].reviewRound());
}

void VellumarDocumentTest::conversionFallbacks_data()
{
    QTest::addColumn<qint64>("numerator");
    QTest::addColumn<qint64>("denominator");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("width");
    QTest::addColumn<qint64>("height");
    QTest::addColumn<FrameRate>("rate");
    QTest::addColumn<qint64>("expectedTotal");
    QTest::addColumn<qint64>("expectedWidth");
    QTest::addColumn<qint64>("expectedHeight");

    // The stored rate is used when numerator and denominator are both positive; otherwise the
    // default rate replaces it, label included. Frame count, width and height fall back one by one
    // to 1, 1920 and 1080 when they aren't positive.
    const FrameRate stored(Rational(30000, 1001), u"stored"_qs);
    const FrameRate fallback = FrameRate::defaultRate();
    QTest::newRow("stored values kept") << qint64(30000) << qint64(1001) << qint64(500) << qint64(1280)
                                        << qint64(720) << stored << qint64(500) << qint64(1280) << qint64(720);
    // The fraction 48/2 becomes 24/1 while the label stays as stored. The remaining values are 1,
    // the smallest that is kept.
    QTest::newRow("rate reduced, label kept")
        << qint64(48) << qint64(2) << qint64(1) << qint64(1) << qint64(1)
        << FrameRate(Rational(24, 1), u"stored"_qs) << qint64(1) << qint64(1) << qint64(1);
    QTest::newRow("zero denominator, zero sizes") << qint64(24) << qint64(0) << qint64(0) << qint64(0)
                                                  << qint64(0) << fallback << qint64(1) << qint64(1920)
                                                  << qint64(1080);
    QTest::newRow("negative numerator, negative sizes")
        << qint64(-24) << qint64(1) << qint64(-3) << qint64(-5) << qint64(-1) << fallback << qint64(1)
        << qint64(1920) << qint64(1080);
    // A bad rate doesn't affect the other values: 10 frames and 640 by 480 come through unchanged.
    QTest::newRow("negative denominator") << qint64(24) << qint64(-1) << qint64(10) << qint64(640)
                                          << qint64(480) << fallback << qint64(10) << qint64(640) << qint64(480);
    // The quotient of -24 and -1 would be a valid 24, but the signs are checked before dividing,
    // so the default rate is used.
    QTest::newRow("both negative") << qint64(-24) << qint64(-1) << qint64(10) << qint64(640) << qint64(480)
                                   << fallback << qint64(10) << qint64(640) << qint64(480);
    QTest::newRow("zero numerator") << qint64(0) << qint64(1) << qint64(10) << qint64(640) << qint64(480)
                                    << fallback << qint64(10) << qint64(640) << qint64(480);
}

void VellumarDocumentTest::conversionFallbacks()
{
    QFETCH(qint64, numerator);
    QFETCH(qint64, denominator);
    QFETCH(qint64, total);
    QFETCH(qint64, width);
    QFETCH(qint64, height);
    VellumarDocument document = minimalDocument();
    document.frameRateNumerator = numerator;
    document.frameRateDenominator = denominator;
    document.frameRateLabel = u"stored"_qs;
    document.totalFrames = total;
    document.width = width;
    document.height = height;

    const CommentSource source = document.commentSource();
    // QTEST compares with the named column of the current row, so the expected values need no
    // fetch of their own.
    QTEST(source.frameRate, "rate");
    QTEST(source.totalFrames, "expectedTotal");
    QTEST(source.width, "expectedWidth");
    QTEST(source.height, "expectedHeight");
}

// The ways to get a source: commentSource() leaves the document intact, takeCommentSource()
// empties its comment list, and the last case takes while a second document shares that list.
enum class Conversion { copied, taken, takenWhileShared };

void VellumarDocumentTest::conversionComments_data()
{
    QTest::addColumn<Conversion>("conversion");
    QTest::newRow("copied") << Conversion::copied;
    QTest::newRow("taken") << Conversion::taken;
    // Another holder of the same list keeps every comment.
    QTest::newRow("taken while shared") << Conversion::takenWhileShared;
}

void VellumarDocumentTest::conversionComments()
{
    QFETCH(Conversion, conversion);
    VellumarDocument document = minimalDocument();
    // With 40 frames, the comments at -4 and 90 lie before and after the video, as does the lowest
    // 64-bit frame of the full comment.
    document.totalFrames = 40;
    document.roundNumber = 5; // the reply's round is the merge's business, not the conversion's
    StoredComment early;
    early.frame = -4;
    early.text = u"Before the start"_qs;
    StoredComment late;
    late.frame = 90;
    late.text = u"After the end"_qs;
    // A list of its own, so that the taking conversion is the only holder of the document's.
    const QList<StoredComment> expected = {document.comments[0], commentWithEveryField(), early, late};
    document.comments = {document.comments[0], commentWithEveryField(), early, late};

    std::optional<VellumarDocument> otherHolder;
    // Copying the document shares the list's storage until one side changes it. Taking from the
    // original must therefore not move strings out of the storage the copy still uses.
    if (conversion == Conversion::takenWhileShared)
        otherHolder = document;
    const CommentSource source =
        conversion == Conversion::copied ? document.commentSource() : document.takeCommentSource();
    QCOMPARE(source.name, document.name);
    QVERIFY(source.warnings.isEmpty());
    QCOMPARE(source.comments.size(), 4);
    QSet<QUuid> ids;
    for (qsizetype i = 0; i < source.comments.size(); ++i) {
        const ReviewComment &comment = source.comments[i];
        const StoredComment &stored = expected[i];
        // The index is the position in the stored list, so it runs from 0 to 3 here whatever the
        // frames are.
        QCOMPARE(comment.index, i);
        // Stored order and frames stay as they are, even outside the video.
        QCOMPARE(comment.frame, stored.frame);
        QCOMPARE(comment.text, stored.text);
        QCOMPARE(comment.commenter, stored.commenter);
        QCOMPARE(comment.markerName(), stored.markerName);
        QCOMPARE(comment.completed, stored.completed);
        QCOMPARE(comment.hasAnnotation, stored.hasAnnotation);
        QCOMPARE(comment.isReply, stored.isReply);
        QCOMPARE(comment.hasReplies, stored.hasReplies);
        QCOMPARE(comment.reviewRound(), stored.reviewRound);
        QCOMPARE(comment.reviewRoundNote(), stored.reviewRoundNote);
        QCOMPARE(comment.reviewRoundDate(), stored.reviewRoundDate);
        ids.insert(comment.id);
    }
    // Each comment gets an identity of its own; a repeated one would shrink the set below four.
    QCOMPARE(ids.size(), 4);
    if (otherHolder)
        QCOMPARE(otherHolder->comments, expected);
    if (conversion != Conversion::copied) {
        // Taking leaves the comment list empty but keeps the name, which was compared above after
        // the conversion.
        QVERIFY(document.comments.isEmpty());
        return;
    }
    QCOMPARE(document.comments, expected);
    // Converting again gives new identities to the same comments.
    QVERIFY(!ids.contains(document.commentSource().comments[0].id));
}

// No application object is created, since nothing here needs an event loop or a window.
QTEST_APPLESS_MAIN(VellumarDocumentTest)
#include "tst_vellumardocument.moc"
