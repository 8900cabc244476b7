/*
 * Checks what the readers share around parsing. The first group covers finalize, which moves stray
 * frames into range, sorts and totals, timelineLength, which guesses a missing length, and the
 * wording of errors and warnings. The second covers ids and the names, texts and extras that many
 * comments hold in common. sourceWith feeds the first group and gives each comment an index that
 * its text repeats, so a mix-up in sorting shows. The text cases depend on scopes: a store or copy
 * run has to be gone before what it handed out is checked.
 */
#include "review/avidlocatorreader.h"
#include "review/commentparser.h"
#include "review/edlreader.h"
#include "review/parseerror.h"
#include "review/readertext.h"
#include "review/reviewcomment.h"
#include "review/textruns.h"

#include <QFile>
#include <QSet>
#include <QTest>

#include <functional>
#include <map>

#include <limits>

// Lets a test table carry a ParseError through the meta-type system. It specializes a Qt template,
// so it has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(ParseError)

namespace {

// A default ReviewComment has a fresh id, so two calls with the same arguments give comments that
// compare unequal.
ReviewComment commentAt(qint64 frame, const QString &text = {})
{
    ReviewComment c;
    c.frame = frame;
    c.text = text;
    return c;
}

// A total of 0 stands for an unknown length. Indexes go up by two so that index and position part
// ways after the first comment: frames 7 and 3 get indexes 0 and 2, and code that confuses the two
// is caught.
CommentSource sourceWith(const QList<qint64> &frames, qint64 total)
{
    CommentSource source;
    source.name = u"review.csv"_qs;
    source.totalFrames = total;
    // Every other record read, as a reader that skipped the rest numbers them.
    for (qsizetype i = 0; i < frames.size(); ++i) {
        source.comments.append(commentAt(frames[i], QString::number(2 * i)));
        source.comments.last().index = 2 * i;
    }
    return source;
}

QList<qint64> framesOf(const CommentSource &source)
{
    QList<qint64> out;
    for (const auto &c : source.comments)
        out.append(c.frame);
    return out;
}

QList<qint64> indexesOf(const CommentSource &source)
{
    QList<qint64> out;
    for (const auto &c : source.comments)
        out.append(c.index);
    return out;
}

QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(VELLUMAR_TEST_DATA) + u'/' + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture");
    return file.readAll();
}

using TimelineRead = std::function<ReaderText::TimelineRecords(const QByteArray &)>;

} // namespace

// The readers differ in type, so the table holds them as one std::function type, which needs its
// own declaration to be a column.
Q_DECLARE_METATYPE(TimelineRead)

class CommentParserTest : public QObject
{
    Q_OBJECT

private slots:
    void finalize_data();
    void finalize();
    void finalizeRefusesEmptyAndOverflow();
    void freshCommentsHaveTheirOwnIDs();
    void timelineRecordsHaveTheirOwnIDs_data();
    void timelineRecordsHaveTheirOwnIDs();
    void timelineLength_data();
    void timelineLength();
    void timelineLengthOverflowRefuses();
    void errorMessages_data();
    void errorMessages();
    void keepingIndexes();
    void valueEquality();
    void sharedPartsCopiedAndLetGoInRuns_data();
    void sharedPartsCopiedAndLetGoInRuns();
    void lastingNamesReadAsGiven();
    void storedTextsActAsTheirOwnStrings();
};

void CommentParserTest::finalize_data()
{
    QTest::addColumn<QList<qint64>>("frames");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QList<qint64>>("expectedFrames");
    QTest::addColumn<QList<qint64>>("expectedIndexes");
    QTest::addColumn<qint64>("expectedTotal");
    QTest::addColumn<QStringList>("expectedWarnings");

    // The frames 7, 3, 7, 1 carry indexes 0, 2, 4, 6. Sorting by frame gives 6, 2, 0, 4: the two
    // comments on frame 7 stay in the order they came.
    QTest::newRow("sorted stably, each keeping its record's index")
        << QList<qint64>{7, 3, 7, 1} << qint64(100) << QList<qint64>{1, 3, 7, 7} << QList<qint64>{6, 2, 0, 4}
        << qint64(100) << QStringList();
    // With 100 frames the last is 99, so 100 is already one too far. Both moved comments are
    // counted in a single warning.
    QTest::newRow("out of range moves onto the last frame")
        << QList<qint64>{5, 100, 250} << qint64(100) << QList<qint64>{5, 99, 99} << QList<qint64>{0, 2, 4}
        << qint64(100) << QStringList{CommentParser::Warnings::movedOntoLastFrame(2)};
    // The same warning counts comments moved at either end, so one raised to frame 0 is reported
    // like one pulled back from beyond the last.
    QTest::newRow("before the start moves to frame 0")
        << QList<qint64>{10, -3} << qint64(100) << QList<qint64>{0, 10} << QList<qint64>{2, 0} << qint64(100)
        << QStringList{CommentParser::Warnings::movedOntoLastFrame(1)};
    QTest::newRow("no total: largest frame plus one, no warning")
        << QList<qint64>{40, 12} << qint64(0) << QList<qint64>{12, 40} << QList<qint64>{2, 0} << qint64(41)
        << QStringList();
    // The largest frame plus one would be -4. The total is held at 1 so that frame 0 exists for
    // both comments to land on, and equal frames again keep their order.
    QTest::newRow("all before the start keep a total of one")
        << QList<qint64>{-5, -9} << qint64(0) << QList<qint64>{0, 0} << QList<qint64>{0, 2} << qint64(1)
        << QStringList{CommentParser::Warnings::movedOntoLastFrame(2)};
}

void CommentParserTest::finalize()
{
    QFETCH(QList<qint64>, frames);
    QFETCH(qint64, total);
    QFETCH(QList<qint64>, expectedFrames);
    QFETCH(QList<qint64>, expectedIndexes);
    QFETCH(qint64, expectedTotal);
    QFETCH(QStringList, expectedWarnings);

    CommentSource in = sourceWith(frames, total);
    // A warning put in beforehand shows that finalize adds its own after the reader's and drops
    // none.
    in.warnings = QStringList{u"from the reader"_qs};
    const CommentSource out = CommentParser::finalize(in);
    QCOMPARE(framesOf(out), expectedFrames);
    QCOMPARE(indexesOf(out), expectedIndexes);
    QCOMPARE(out.totalFrames, expectedTotal);
    QCOMPARE(out.warnings, QStringList{u"from the reader"_qs} + expectedWarnings);
    QCOMPARE(out.name, in.name);
    // Each comment keeps its own text through the sort.
    for (const auto &c : out.comments)
        QCOMPARE(c.text, QString::number(c.index));
}

void CommentParserTest::finalizeRefusesEmptyAndOverflow()
{
    QVERIFY_THROWS_EXCEPTION(ParseError, CommentParser::finalize(CommentSource{}));
    // The largest qint64 plus one doesn't fit, and the source is refused where the total would
    // wrap to a negative length. The error is caught by hand because QVERIFY_THROWS_EXCEPTION
    // checks the type alone, not which ParseError it is.
    try {
        (void)CommentParser::finalize(sourceWith({std::numeric_limits<qint64>::max()}, 0));
        QFAIL("an overflowing total was accepted");
    } catch (const ParseError &error) {
        QCOMPARE(error, ParseError::noComments());
    }
}

void CommentParserTest::timelineLength_data()
{
    QTest::addColumn<QList<qint64>>("frames");
    // A position in FrameRate::all(). Two seconds are 48 frames at position 1, 50 at 2, 60 at 3
    // and 120 at 7, which is what the guessed totals below add.
    QTest::addColumn<int>("rateIndex");
    QTest::addColumn<std::optional<qint64>>("known");
    QTest::addColumn<qint64>("expectedTotal");
    QTest::addColumn<bool>("warns");
    QTest::newRow("known total") << QList<qint64>{10} << 1 << std::optional<qint64>(500) << qint64(500) << false;
    // The largest frame counts, not the last in the list: 500 + 48 = 548.
    QTest::newRow("last comment plus two seconds") << QList<qint64>{10, 500, 20} << 1 << std::optional<qint64>()
                                                   << qint64(548) << true;
    // A total of zero or less can't be a length, so it is treated as not given and the guess steps
    // in with its warning: 10 + 60 = 70.
    QTest::newRow("known zero is unknown") << QList<qint64>{10} << 3 << std::optional<qint64>(0) << qint64(70)
                                           << true;
    QTest::newRow("known negative is unknown") << QList<qint64>{0} << 7 << std::optional<qint64>(-4)
                                               << qint64(120) << true;
    // With no comment to count from, the two seconds alone make the length, and nothing is thrown.
    QTest::newRow("no comments") << QList<qint64>{} << 1 << std::optional<qint64>() << qint64(48) << true;
    // Frames before the start go in as they are, not moved to 0 first: the largest is -25, and -25
    // + 50 = 25.
    QTest::newRow("all before the start") << QList<qint64>{-25, -30} << 2 << std::optional<qint64>() << qint64(25)
                                          << true;
    // A start timecode an hour late: the guess never states a length below one frame.
    QTest::newRow("all far before the start") << QList<qint64>{-86160, -86400} << 1 << std::optional<qint64>()
                                              << qint64(1) << true;
}

void CommentParserTest::timelineLength()
{
    QFETCH(QList<qint64>, frames);
    QFETCH(int, rateIndex);
    QFETCH(std::optional<qint64>, known);
    QFETCH(qint64, expectedTotal);
    QFETCH(bool, warns);
    // Only the comments are passed on, so the total of 0 given to sourceWith plays no part; known
    // is the only length the call sees.
    const auto result = CommentParser::timelineLength(sourceWith(frames, 0).comments, FrameRate::all()[rateIndex], known);
    QCOMPARE(result.totalFrames, expectedTotal);
    QCOMPARE(result.warning.has_value(), warns);
    if (warns)
        QCOMPARE(*result.warning, CommentParser::Warnings::guessedDuration(expectedTotal));
}

void CommentParserTest::timelineLengthOverflowRefuses()
{
    // Leaves room for ten more frames, too few for the two seconds to be added.
    const auto comments = sourceWith({std::numeric_limits<qint64>::max() - 10}, 0).comments;
    QVERIFY_THROWS_EXCEPTION(ParseError, (void)CommentParser::timelineLength(comments, FrameRate(), std::nullopt));
}

void CommentParserTest::errorMessages_data()
{
    QTest::addColumn<ParseError>("error");
    QTest::addColumn<QString>("message");
    // The extension goes in without its dot, which the message adds. An empty one is worded as no
    // extension, so that no bare dot appears.
    QTest::newRow("unsupported") << ParseError::unsupportedFormat(u"docx"_qs)
                                 << u"Unsupported format (.docx). Drop a .csv, .txt, .xml, .fiojson or .edl comment export."_qs;
    QTest::newRow("no extension") << ParseError::unsupportedFormat(QString())
                                  << u"Unsupported format (no extension). Drop a .csv, .txt, .xml, .fiojson or .edl comment export."_qs;
    QTest::newRow("not readable") << ParseError::notReadable() << u"The file can't be read: it isn't UTF-8 encoded."_qs;
    QTest::newRow("malformed") << ParseError::malformedJSON() << u"This .fiojson isn't a valid export."_qs;
    QTest::newRow("no comments") << ParseError::noComments() << u"No comment in this file is placed on a frame."_qs;
    QTest::newRow("csv") << ParseError::unrecognizedCSV()
                         << u"This CSV doesn't look like a comment export Vellumar recognises: it needs a time column (Timecode, Time, Frame, …) and a text column (Comment, Note, …)."_qs;
}

void CommentParserTest::errorMessages()
{
    QFETCH(ParseError, error);
    QFETCH(QString, message);
    QCOMPARE(error.message(), message);
    // Two errors of one kind differ when their extensions do, so comparing errors checks more than
    // the kind.
    QVERIFY(ParseError::unsupportedFormat(u"a"_qs) != ParseError::unsupportedFormat(u"b"_qs));
    QCOMPARE(CommentParser::Warnings::guessedDuration(548),
             u"The file doesn't carry the video's duration: the generated timeline runs 548 frames (last comment + 2s). Give the exact duration for a precise result."_qs);
    // Seven digits show that the count is written without thousands separators.
    QCOMPARE(CommentParser::Warnings::commentsWithoutFrame(1234567),
             u"1234567 comment(s) with no frame (general notes) were not converted."_qs);
}

void CommentParserTest::keepingIndexes()
{
    // finalize puts these in the order of indexes 4, 0, 2, 6 on frames 2, 4, 4, 9.
    CommentSource source = CommentParser::finalize(sourceWith({4, 4, 2, 9}, 20));
    source.warnings = QStringList{u"w"_qs};
    // Picks by index, not by position: 0 means the first comment on frame 4, though the one on
    // frame 2 stands at the front. 42 belongs to no comment and is passed over.
    const CommentSource kept = source.keeping({0, 2, 6, 42});
    QCOMPARE(indexesOf(kept), (QList<qint64>{0, 2, 6}));
    QCOMPARE(framesOf(kept), (QList<qint64>{4, 4, 9}));
    QCOMPARE(kept.warnings, source.warnings);
    QCOMPARE(kept.totalFrames, source.totalFrames);
    // Keeping nothing is allowed and returns a source with its name and no comments, whereas
    // finalize throws on an empty one.
    const CommentSource none = source.keeping({});
    QVERIFY(none.comments.isEmpty());
    QCOMPARE(none.name, source.name);
}

void CommentParserTest::valueEquality()
{
    const ReviewComment a = commentAt(3, u"same"_qs);
    ReviewComment b = commentAt(3, u"same"_qs);
    QVERIFY(a != b); // a fresh id each
    b.id = a.id;
    QVERIFY(a == b);
    b.setReviewRound(1);
    QVERIFY(a != b);

    // The round's fields are shared between copies until one changes: the other keeps its own.
    b.setReviewRoundNote(u"Grade"_qs);
    ReviewComment c = b;
    c.setReviewRoundNote(u"Sound"_qs);
    QCOMPARE(b.reviewRoundNote(), u"Grade"_qs);
    QCOMPARE(c.reviewRoundNote(), u"Sound"_qs);
    QCOMPARE(c.reviewRound(), 1);
    // A round given and taken back again equals none at all.
    c.setReviewRound(std::nullopt);
    c.setReviewRoundNote(std::nullopt);
    QVERIFY(c.reviewRoundDate() == std::nullopt);
    QVERIFY(c == a);

    // A draft is new as long as editing holds no comment. The copy has a comment of its own, so
    // changing its text leaves the first draft as it was.
    CommentDraft draft;
    QVERIFY(draft.isNew());
    draft.editing = a;
    QVERIFY(!draft.isNew());
    CommentDraft copy = draft;
    QVERIFY(copy == draft);
    copy.editing->text = u"changed"_qs;
    QVERIFY(copy != draft);
}

// Texts, commenters and extras copied in runs and let go of in runs keep their counts right: a
// copy changed later leaves the others as they were, and each is freed once, after its last
// holder (the sanitizers see a count left too high or too low). The texts lie in one shared
// block, as a reader keeps them, so one run spans texts that differ.
void CommentParserTest::sharedPartsCopiedAndLetGoInRuns_data()
{
    // A letter a comment, its marker name, text and commenter; '-' for none and a literal text.
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("listShared");
    QTest::newRow("one run") << u"AAAA"_qs << false;
    // A comes back after B and once more after two gaps, so a run has to end and a later one has
    // to begin on a part already held.
    QTest::newRow("runs and gaps") << u"AA-BBA--A"_qs << false;
    QTest::newRow("none") << u"---"_qs << false;
    QTest::newRow("the first without") << u"-AA-B"_qs << false;
    QTest::newRow("list with another holder") << u"AAB"_qs << true;
}

void CommentParserTest::sharedPartsCopiedAndLetGoInRuns()
{
    QFETCH(QString, pattern);
    QFETCH(bool, listShared);
    // Holds one reference to each letter's parts for the whole test. The last loop reads them to
    // show that letting go of the copies didn't take this hold away too.
    struct Parts {
        CommentExtras extras;
        QString text;
        QString commenter;
    };
    const auto textOf = [](QChar letter) { return letter == u'-' ? u"none"_qs : u"text " + letter; };
    const auto commenterOf = [](QChar letter) { return letter == u'-' ? QString() : u"user " + letter; };
    const auto nameOf = [](QChar letter) { return letter == u'-' ? std::nullopt : std::optional(QString(letter)); };
    std::map<QChar, Parts> originals;
    {
        // The store is gone at the end of this block; after that, the strings taken from it are
        // what keeps the shared characters alive.
        ReaderText::TextStore texts;
        for (const QChar letter : pattern) {
            // The characters of a literal lie in static memory and have no count to raise or
            // lower. The empty extras and null commenter have nothing to count either.
            if (letter == u'-')
                originals[letter] = {{}, QStringLiteral("none"), {}};
            else if (!originals.contains(letter))
                originals[letter] = {CommentExtras::withMarkerName(QString(letter)), texts.add(textOf(letter)),
                                     commenterOf(letter)};
        }
    }
    QList<ReviewComment> comments;
    {
        // One run for each kind of part, fed in list order. All three end with this block, before
        // a comment is checked, changed or let go.
        CommentExtras::CopyRun extrasRun;
        TextCopyRun textRun;
        TextCopyRun commenterRun;
        for (const QChar letter : pattern) {
            const Parts &parts = originals.at(letter);
            ReviewComment comment = commentAt(0);
            comment.extras = extrasRun.copy(parts.extras);
            comment.text = textRun.copy(parts.text);
            comment.commenter = commenterRun.copy(parts.commenter);
            comments.append(std::move(comment));
        }
    }
    // Compares with values worked out from the pattern, not with originals, so damage to a shared
    // part can't hide by showing on both sides. An empty list passes.
    const auto checkAll = [&](const QList<ReviewComment> &list) {
        for (qsizetype j = 0; j < list.size(); ++j) {
            QCOMPARE(list.at(j).markerName(), nameOf(pattern.at(j)));
            QCOMPARE(list.at(j).text, textOf(pattern.at(j)));
            QCOMPARE(list.at(j).commenter, commenterOf(pattern.at(j)));
        }
    };
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        // The assignment shares the list, and the first changed[i] detaches it and copies each
        // comment in the ordinary way. Parts taken in runs are thus counted up and down singly as
        // well.
        QList<ReviewComment> changed = comments;
        changed[i].setMarkerName(u"changed"_qs);
        changed[i].text.append(u'!');
        changed[i].commenter.append(u'!');
        checkAll(comments);
    }

    // With listShared the list itself has a second holder, so the release below must leave intact
    // the parts it still shows. Otherwise this list is empty and its check passes at once.
    const QList<ReviewComment> otherHolder = listShared ? comments : QList<ReviewComment>();
    releaseInRuns(comments);
    comments.clear();
    checkAll(otherHolder);
    for (const auto &[letter, parts] : originals) {
        QCOMPARE(parts.extras.markerName(), nameOf(letter));
        QCOMPARE(parts.text, textOf(letter));
        QCOMPARE(parts.commenter, commenterOf(letter));
    }
}

// Names kept for the whole run come back as given, shared by every read that meets them, and
// so do the names past what is kept (long ones, and any once the bound is reached).
void CommentParserTest::lastingNamesReadAsGiven()
{
    const QStringList names = {u"Ana"_qs, u"Émile Ørsted 李"_qs, QString(64, u'x'), QString(65, u'y'), QString()};
    for (const QString &name : names) {
        const QString first = ReaderText::lastingName(name);
        QCOMPARE(first, name);
        // QString treats null and empty as equal, so the comparison above would accept an empty
        // string for a null name; this one tells them apart.
        QCOMPARE(first.isNull(), name.isNull());
        QCOMPARE(ReaderText::lastingName(name), name);
    }
    // Far more names than are kept: each still reads as itself, before and after the bound.
    for (int n = 0; n < 6000; ++n) {
        const QString name = u"Reviewer %1"_qs.arg(n);
        QCOMPARE(ReaderText::lastingName(name), name);
    }
    QCOMPARE(ReaderText::lastingName(u"Ana"_qs), u"Ana"_qs);
}

void CommentParserTest::storedTextsActAsTheirOwnStrings()
{
    // Enough texts to fill several blocks, long ones that go alone among them.
    QStringList expected;
    QList<QString> stored;
    {
        ReaderText::TextStore store;
        for (int n = 0; n < 4000; ++n) {
            // Eight of the 4,000 texts, the first at n = 7 with 5,007 characters, are long. The
            // others carry their number, so a text read from the wrong place shows.
            const QString text = n % 500 == 7 ? QString(5000 + n, QChar(u'a' + n % 26)) : u"Note %1 é 李"_qs.arg(n);
            expected.append(text);
            stored.append(store.add(text));
        }
        // Null and empty stay apart: a null view gives a null string, while an empty view that
        // points at something gives an empty string that isn't null.
        QVERIFY(store.add(QStringView()).isNull());
        const QString empty = store.add(QStringView(u""));
        QVERIFY(empty.isEmpty() && !empty.isNull());
    }
    for (qsizetype i = 0; i < stored.size(); ++i) {
        QCOMPARE(stored[i], expected[i]);
        // Read as a C string, each ends where it should.
        QCOMPARE(stored[i].utf16()[stored[i].size()], u'\0');
    }

    // Changing one string leaves the texts beside it in its block as they were.
    stored[1][0] = u'X';
    stored[2].append(u" and more"_qs);
    stored[3].prepend(u"Before "_qs);
    stored[4].chop(2);
    expected[1][0] = u'X';
    expected[2].append(u" and more"_qs);
    expected[3].prepend(u"Before "_qs);
    expected[4].chop(2);
    QCOMPARE(stored, QList<QString>(expected.cbegin(), expected.cend()));

    // The last holder of a block may grow, shrink and squeeze in place; what follows it in the
    // block is no one's any more.
    QString last = stored[10];
    QString lastExpected = expected[10];
    stored.clear();
    // The rounds add 1,000 characters to a text of about ten, so the growth goes well past the
    // text's own place in the block.
    for (int n = 0; n < 200; ++n) {
        last.append(u" more"_qs);
        lastExpected.append(u" more"_qs);
    }
    QCOMPARE(last, lastExpected);
    last.resize(3);
    last.squeeze();
    QCOMPARE(last, lastExpected.left(3));
    QCOMPARE(last.utf16()[3], u'\0');
}

void CommentParserTest::freshCommentsHaveTheirOwnIDs()
{
    QSet<QUuid> seen;
    // Each pass makes a new generator, as a new read would, so the set catches repeats within one
    // and between the two.
    for (int read = 0; read < 2; ++read) {
        CommentParser::CommentIDs ids;
        for (int i = 0; i < 50000; ++i) {
            const ReviewComment comment = ids.freshComment();
            QCOMPARE(comment.id.version(), QUuid::Random);
            QCOMPARE(comment.id.variant(), QUuid::DCE);
            seen.insert(comment.id);
            // Every other field is a default comment's.
            ReviewComment plain;
            // A default comment has its own id; with that replaced, one equality check covers all
            // the other fields.
            plain.id = comment.id;
            QVERIFY(comment == plain);
        }
    }
    // Across reads too: each read seeds its own.
    QCOMPARE(seen.size(), 100000);
}

void CommentParserTest::timelineRecordsHaveTheirOwnIDs_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<TimelineRead>("readFile");
    // The EDL and XML readers take bytes and fit TimelineRead as they are. The Avid text reader
    // takes a QString, so a lambda decodes the bytes first.
    QTest::newRow("EDL") << u"edl/resolve-markers.edl"_qs << TimelineRead(&CommentParser::edlRecords);
    QTest::newRow("Avid text") << u"avid/locators.txt"_qs << TimelineRead([](const QByteArray &data) {
        return CommentParser::avidLocatorTextRecords(QString::fromUtf8(data));
    });
    QTest::newRow("Avid XML") << u"avid/locators.xml"_qs << TimelineRead(&CommentParser::avidLocatorXMLRecords);
}

// Each marker of a read gets an id of its own, and a second read of the same file draws new ones.
void CommentParserTest::timelineRecordsHaveTheirOwnIDs()
{
    QFETCH(QString, file);
    QFETCH(TimelineRead, readFile);
    const QByteArray data = fixture(file);
    QSet<QUuid> seen;
    qsizetype records = 0;
    for (int pass = 0; pass < 2; ++pass) {
        const ReaderText::TimelineRecords read = readFile(data);
        for (qint64 n = 0; n < read.records.size(); ++n) {
            // The ids lie apart from the records and are looked up by the same position n.
            const QUuid id = read.ids.at(n);
            QCOMPARE(id.version(), QUuid::Random);
            QCOMPARE(id.variant(), QUuid::DCE);
            seen.insert(id);
            ++records;
        }
    }
    // Both passes are counted together, so four means two records or more in the file. With a
    // single one, a clash within a read could not show.
    QVERIFY(records >= 4);
    // A set keeps one of each, so it would be smaller than the count if an id came twice, in one
    // pass or across both.
    QCOMPARE(seen.size(), records);
}

QTEST_APPLESS_MAIN(CommentParserTest)
#include "tst_commentparser.moc"
