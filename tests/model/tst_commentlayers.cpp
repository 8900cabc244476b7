/*
 * Checks the two steps that lead from a set of comments to the ones shown: Model::layeredComments
 * lays edits, deletions and authored comments over the read ones, and Model::filteredComments
 * narrows a list by review round and query. Both are called as plain functions on lists built
 * here, so no ConverterModel is needed and the tests share no state. Results are compared by
 * comment index, or as entire comments where an edit's effect on the fields matters. Data-driven
 * tests take their rows from the function of the same name ending in _data, which Qt Test runs
 * first.
 */
#include "layertesting.h"
#include "model/commentlayers.h"

#include <QTest>
#include <QUuid>

#include <functional>

namespace {

// Calls that leave out the last two arguments get the commenter Sam and no round. The filter rows
// rely on this: Sam contains none of the texts they search for.
ReviewComment comment(qint64 index, qint64 frame, const QString &text, const QString &commenter = u"Sam"_qs,
                      std::optional<qint64> round = std::nullopt)
{
    ReviewComment c;
    c.index = index;
    c.frame = frame;
    c.text = text;
    c.commenter = commenter;
    c.setReviewRound(round);
    return c;
}

} // namespace

class CommentLayersTest : public QObject
{
    Q_OBJECT

private slots:
    void layeredOrder();
    void staleLayerEntriesAreIgnored();
    void editsApplyWhatTheyChange_data();
    void editsApplyWhatTheyChange();
    void filter_data();
    void filter();
};

// Keeps the comments in the order given, so a test can hand over a source that is not sorted by
// frame.
CommentSource sourceOf(const QList<ReviewComment> &comments, const FrameRate &rate = FrameRate())
{
    CommentSource source;
    source.frameRate = rate;
    source.comments = comments;
    return source;
}

// Order is by frame, then by ascending index. b1 at frame 4 comes first; the four at frame 10
// follow as -2, -1, 0, 3, so authored comments, with their negative indexes, stand before the read
// ones there.
void CommentLayersTest::layeredOrder()
{
    const CommentSource base =
        sourceOf({comment(1, 4, u"b1"_qs), comment(0, 10, u"b0"_qs), comment(3, 10, u"b3"_qs)});
    const QList<ReviewComment> authored{comment(-1, 10, u"a1"_qs), comment(-2, 10, u"a2"_qs)};
    QCOMPARE(LayerTesting::indexes(Model::layeredComments(base, {}, {}, authored)),
             (QList<qint64>{1, -2, -1, 0, 3}));

    // An edit that moves a comment re-sorts it; a deleted one drops out.
    Model::CommentEdit moved;
    // At the default rate this is frame 2, ahead of the others, so comment 3 goes from last place
    // to first.
    moved.timecode = u"00:00:00:02"_qs;
    moved.text = u"moved"_qs;
    // Edits are keyed by the index of the comment they change, and deletions are given as indexes.
    const QList<ReviewComment> layered = Model::layeredComments(base, {{3, moved}}, {1}, authored);
    QCOMPARE(LayerTesting::indexes(layered), (QList<qint64>{3, -2, -1, 0}));
    QCOMPARE(layered.first().text, u"moved"_qs);
    QCOMPARE(layered.first().frame, 2);
}

// Entries for indexes the source lacks, an edit for 5 and deletions of 7 and -1, must neither add
// a comment nor disturb the others. The base is already in frame order, so the result can be
// compared with it directly.
void CommentLayersTest::staleLayerEntriesAreIgnored()
{
    const CommentSource base = sourceOf({comment(0, 1, u"b0"_qs), comment(1, 2, u"b1"_qs)});
    Model::CommentEdit gone;
    gone.text = u"gone"_qs;
    QCOMPARE(Model::layeredComments(base, {{5, gone}}, {7, -1}, {}), base.comments);
}

/// A read comment with a marker name, the same each time it is asked for.
ReviewComment readComment()
{
    ReviewComment c = comment(0, 30, u"read"_qs);
    // The expected and the actual comment come from separate calls, so the id is fixed to keep it
    // from setting them apart.
    c.id = QUuid(u"{6f1d2a3b-0000-4000-8000-000000000001}"_qs);
    c.setMarkerName(u"old"_qs);
    return c;
}

void CommentLayersTest::editsApplyWhatTheyChange_data()
{
    QTest::addColumn<Model::CommentEdit>("edit");
    QTest::addColumn<double>("framesPerSecond");
    QTest::addColumn<ReviewComment>("shown");

    // Each expectation starts from a fresh read comment and alters just what its row is about; the
    // remaining fields are thereby expected to stay.
    const auto changed = [](const std::function<void(ReviewComment &)> &change) {
        ReviewComment c = readComment();
        change(c);
        return c;
    };
    Model::CommentEdit done;
    done.completed = true;
    QTest::newRow("done keeps the record's frame")
        << done << 25.0 << changed([](ReviewComment &c) { c.completed = true; });
    Model::CommentEdit timed;
    // The edit holds timecode text, not a frame: one second and ten frames is 25 + 10 = 35 at 25
    // fps and 30 + 10 = 40 at 30 fps.
    timed.timecode = u"00:00:01:10"_qs;
    QTest::newRow("a set time is read at the rate") << timed << 25.0 << changed([](ReviewComment &c) { c.frame = 35; });
    QTest::newRow("the same time at another rate") << timed << 30.0 << changed([](ReviewComment &c) { c.frame = 40; });
    Model::CommentEdit late;
    // Frame numbers at 24 fps run from 0 to 23, so 26 cannot be read and the comment stays at
    // frame 30. At 30 fps it is 30 + 26 = 56.
    late.timecode = u"00:00:01:26"_qs;
    QTest::newRow("a time this rate cannot read leaves the frame") << late << 24.0 << readComment();
    QTest::newRow("a rate that reads it moves it") << late << 30.0 << changed([](ReviewComment &c) { c.frame = 56; });
    Model::CommentEdit named;
    named.text = u"new"_qs;
    named.commenter = u"Ann"_qs;
    named.markerName = u"Shot"_qs;
    QTest::newRow("text, commenter and marker") << named << 24.0 << changed([](ReviewComment &c) {
        c.text = u"new"_qs;
        c.commenter = u"Ann"_qs;
        c.setMarkerName(u"Shot"_qs);
    });
    Model::CommentEdit unnamed;
    // Set but empty, which is not the same as unset: an unset name would keep "old".
    unnamed.markerName = QString();
    QTest::newRow("an emptied marker name is none")
        << unnamed << 24.0 << changed([](ReviewComment &c) { c.setMarkerName(std::nullopt); });
}

void CommentLayersTest::editsApplyWhatTheyChange()
{
    QFETCH(Model::CommentEdit, edit);
    QFETCH(double, framesPerSecond);
    QFETCH(ReviewComment, shown);
    // The rate belongs to the source, and the edit's timecode is read at it. Key 0 below is the
    // index readComment() gives.
    const CommentSource base = sourceOf({readComment()}, FrameRate::fromDetectedFPS(framesPerSecond));
    QCOMPARE(Model::layeredComments(base, {{0, edit}}, {}, {}), QList<ReviewComment>{shown});
}

void CommentLayersTest::filter_data()
{
    QTest::addColumn<QList<ReviewComment>>("comments");
    QTest::addColumn<int>("framesPerSecond");
    QTest::addColumn<std::optional<qint64>>("round");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QList<qint64>>("shown");

    // Qt Test wants the streamed value to have the column's exact type, which a bare std::nullopt
    // does not.
    const std::optional<qint64> none;
    QList<ReviewComment> names{comment(0, 0, u"fine"_qs, u"Ann"_qs), comment(1, 0, u"an ANNOTATION here"_qs),
                               comment(2, 0, u"fine"_qs, u"Ana"_qs), comment(3, 0, u"fine"_qs)};
    names[3].setMarkerName(u"ann"_qs);
    // The query's trailing space is dropped and case is ignored: "ann" is in Ann and ANNOTATION
    // but not in Ana. Comment 3 has it only as a marker name.
    QTest::newRow("commenter and text, not marker name")
        << names << 24 << none << u"ann "_qs << QList<qint64>{0, 1};

    const QList<ReviewComment> accents{comment(0, 0, u"caf\u00E9"_qs), comment(1, 0, u"cafe\u0301"_qs),
                                       comment(2, 0, u"CAFE"_qs)};
    // The second spelling is a plain e followed by a combining accent. Comparing code units alone
    // would find the e in it, so the pair has to count as one letter.
    QTest::newRow("e finds no e with an accent") << accents << 24 << none << u"e"_qs << QList<qint64>{2};
    QTest::newRow("precomposed query finds both spellings")
        << accents << 24 << none << u"\u00C9"_qs << QList<qint64>{0, 1};
    QTest::newRow("decomposed query finds both spellings")
        << accents << 24 << none << u"e\u0301"_qs << QList<qint64>{0, 1};

    // Full case folding: a letter that folds to more than one, and letters outside ASCII.
    const QList<ReviewComment> folds{comment(0, 0, u"Stra\u00DFe"_qs), comment(1, 0, u"STRASSE"_qs),
                                     comment(2, 0, u"\uFB01le"_qs), comment(3, 0, u"\u03A3\u039F\u03A6\u039F\u03A3"_qs),
                                     comment(4, 0, u"ok"_qs, u"\u00C5SA"_qs)};
    // Sharp s folds to ss, so either spelling finds both; lower-casing alone would leave it a
    // single letter.
    QTest::newRow("ss finds sharp s") << folds << 24 << none << u"strasse"_qs << QList<qint64>{0, 1};
    QTest::newRow("sharp s finds ss") << folds << 24 << none << u"stra\u00DF"_qs << QList<qint64>{0, 1};
    QTest::newRow("capital sharp s") << folds << 24 << none << u"\u1E9E"_qs << QList<qint64>{0, 1};
    QTest::newRow("ligature letters") << folds << 24 << none << u"FI"_qs << QList<qint64>{2};
    // The capital sigma and the word-final one fold to the same letter, so a query ending in the
    // final form finds the word in capitals.
    QTest::newRow("final sigma") << folds << 24 << none << u"\u03C3\u03BF\u03C6\u03BF\u03C2"_qs << QList<qint64>{3};
    QTest::newRow("commenter beyond ASCII") << folds << 24 << none << u"\u00E5sa"_qs << QList<qint64>{4};

    const QList<ReviewComment> frames{comment(0, 1500, u"x"_qs), comment(1, 24, u"y"_qs)};
    // At 25 fps frame 1500 is 00:01:00:00, which contains the query. At 24 fps it is 00:01:02:12
    // and drops out, while frame 24 becomes 00:00:01:00 and is found.
    QTest::newRow("timecode text at the rate") << frames << 25 << none << u"01:00"_qs << QList<qint64>{0};
    QTest::newRow("timecode text at another rate") << frames << 24 << none << u"01:00"_qs << QList<qint64>{1};

    const QList<ReviewComment> breaks{comment(0, 0, u"one\ntwo"_qs), comment(1, 0, u"one two"_qs)};
    QTest::newRow("spaces only is no query") << breaks << 24 << none << u" \t\u00A0"_qs << QList<qint64>{0, 1};
    // Unlike spaces, a line break is not trimmed away, so it must occur in the text.
    QTest::newRow("a line break is a query") << breaks << 24 << none << u"\n"_qs << QList<qint64>{0};

    const QList<ReviewComment> rounds{comment(0, 0, u"fix colour"_qs, u"Zed"_qs, 1),
                                      comment(1, 1, u"fix colour"_qs, u"Zed"_qs, 2),
                                      comment(2, 2, u"fix sound"_qs, u"Zed"_qs, 2),
                                      comment(3, 3, u"fix colour"_qs),
                                      comment(4, 4, u"fix colour"_qs, u"Zed"_qs, 2)};
    // Both conditions must hold: round 2 leaves 1, 2 and 4, and the query then drops 2. Comment 3
    // has no round, so choosing one hides it.
    QTest::newRow("round and query") << rounds << 24 << std::optional<qint64>(2) << u"colour"_qs
                                     << QList<qint64>{1, 4};
    QTest::newRow("round alone") << rounds << 24 << std::optional<qint64>(2) << QString() << QList<qint64>{1, 2, 4};
    QTest::newRow("no round keeps the order") << rounds << 24 << none << QString() << QList<qint64>{0, 1, 2, 3, 4};
    QTest::newRow("a round nobody carries") << rounds << 24 << std::optional<qint64>(9) << QString()
                                            << QList<qint64>();
}

void CommentLayersTest::filter()
{
    QFETCH(QList<ReviewComment>, comments);
    QFETCH(int, framesPerSecond);
    QFETCH(std::optional<qint64>, round);
    QFETCH(QString, query);
    QFETCH(QList<qint64>, shown);
    // The indexes are compared in order, so a filter that reorders the list fails as well.
    QCOMPARE(LayerTesting::indexes(
                 Model::filteredComments(comments, LayerTesting::rate(framesPerSecond), round, query)),
             shown);
}

QTEST_MAIN(CommentLayersTest)
#include "tst_commentlayers.moc"
