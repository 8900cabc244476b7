/*
 * Imports review replies into an open project and checks what each one does to its comments,
 * messages, undo stack and unsaved mark. A reply is built in memory, written to a file in the
 * fixture and passed to the model's open(), so reading is tested along with merging. A reply that
 * repeats a round for the same commenter is held as a question instead, and the tests either
 * confirm it by hand or check what drops it. Imports are compared straight after the call, while
 * opening a document has to be waited for.
 */
#include "messagetesting.h"
#include "model/commentediting.h"
#include "model/messagecenter.h"
#include "model/webreviewsession.h"
#include "webreviewtesting.h"

#include <QSignalSpy>
#include <QTest>

#include <limits>

using namespace WebReviewTesting;

namespace {

// The messages are spelled out in full and compared word for word, so a change of wording in the
// model has to be repeated here.
const QString damaged = u"This isn't a Vellumar document, or it has been damaged."_qs;
// Starts with a space because the rows put a count in front, as in "2 landed past the end of the
// video...".
const QString pastTheEnd = u" landed past the end of the video and were clamped to the last frame."_qs;
const QString beforeTheStart = u" landed before the start of the video and were moved to the first frame."_qs;
// The 25 is the reply's own rate label, so this text fits only rows whose label is "25".
const QString rateWarning = u"This review was generated at 25; the open project is 24, so its timecodes may be off "
                            u"by a frame or more."_qs;
const QString nameWarning = u"This review names a different video (Other.mov) than the one open here \u2014 "
                            u"double-check before relying on its timecodes."_qs;

} // namespace

// Qt Test runs init() before each test function and again for each row of its data, so no row sees
// the comments or undo steps of the one before.
class WebReviewReplyTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void mergesAsOneUndoableRound();
    void repeatedRoundWaitsForTheQuestion();
    void heldReplyBelongsToItsReview_data();
    void heldReplyBelongsToItsReview();
    void warnings_data();
    void warnings();
    void framesStayInsideTheVideo_data();
    void framesStayInsideTheVideo();
    void notices_data();
    void notices();
    void badInputLeavesTheReview_data();
    void badInputLeavesTheReview();

private:
    // Goes by way of a real file, so the name matters: messages and the held question quote it.
    // Tests that import more than one reply pass a name to tell them apart.
    void importReply(const VellumarDocument &document, const QString &name = u"Spot_R01_Zoe.vellumarreview"_qs)
    {
        m_model->open({writeReply(*m_fixture, document, name)});
    }

    // Declared before the model because members are destroyed in reverse order: at the end, too,
    // the model goes before the fixture it was made from.
    std::unique_ptr<ModelFixture> m_fixture;
    std::unique_ptr<ConverterModel> m_model;
};

void WebReviewReplyTest::init()
{
    // The model goes first: its jobs may still pass the old fixture's gates.
    m_model.reset();
    m_fixture = std::make_unique<ModelFixture>();
    // A failed check here makes Qt Test skip the test function, so no test runs on a broken
    // fixture.
    QVERIFY(m_fixture->isValid());
    m_model = m_fixture->makeModel();
    // The project opened here is what the expected values rest on: Ana's comment 0 at frame 10,
    // Ben's comment 1 at frame 40, a rate of 24, and 99 as the last frame.
    openProject(*m_fixture, *m_model);
}

void WebReviewReplyTest::mergesAsOneUndoableRound()
{
    ConverterModel &model = *m_model;
    // The frames are given out of order on purpose. Indices follow the reply's own order, so frame
    // 30 gets -1 and frame 20 gets -2, while the list is sorted by frame.
    importReply(reply(1, {{30, u"Zoe"_qs}, {20, u"Zoe"_qs}}));
    // Narrows the view to round 1, so that the second import below has a filter to clear.
    model.editing().setSelectedReviewRound(1);
    // Each entry reads index, frame, round and commenter, with a dash for no round. Ana and Ben
    // are listed although round 1 is selected, so this list doesn't follow the filter.
    const QStringList afterFirst{u"0 10 - Ana"_qs, u"-2 20 1 Zoe"_qs, u"-1 30 1 Zoe"_qs, u"1 40 - Ben"_qs};
    QCOMPARE(shown(model), afterFirst);
    // Position 1 is frame 20, the second comment in the reply, which is why its text is "reply 2".
    // The round's note and date come from the reply as a whole.
    const ReviewComment merged = model.source()->comments.at(1);
    QCOMPARE(merged.reviewRoundNote(), u"first pass"_qs);
    QCOMPARE(merged.reviewRoundDate(), u"2025-01-02T10:00:00Z"_qs);
    QCOMPARE(merged.text, u"reply 2"_qs);
    QCOMPARE(model.messages().successNotice()->message, u"Round 01 \u00b7 Zoe \u00b7 2 comments"_qs);
    QCOMPARE(model.messages().statusMessage(), std::nullopt);
    QCOMPARE(model.messages().errorMessage(), std::nullopt);
    // Two comments arrive but make one undo step.
    QCOMPARE(model.undoStack()->count(), 1);
    QCOMPARE(model.undoStack()->undoText(), u"Import Web Review Comments"_qs);
    QVERIFY(model.hasUnsavedChanges());
    // Authored comments count downwards from -1. With -1 and -2 taken, the next is -3.
    QCOMPARE(model.editing().nextAuthoredIndex(), -3);

    // A second round clears the round filter, so that its comments are in view.
    MessageTesting::setStatusMessage(model, u"left over"_qs);
    importReply(reply(2, {{50, u"Zoe"_qs}}), u"Spot_R02_Zoe.vellumarreview"_qs);
    QCOMPARE(model.editing().selectedReviewRound(), std::nullopt);
    // Two project comments, two from the first reply and one from the second: with the filter
    // gone, all five are visible.
    QCOMPARE(model.editing().visibleComments().size(), 5);
    // The second reply has nothing to warn about, and importing it also removes the status that
    // was left over.
    QCOMPARE(model.messages().statusMessage(), std::nullopt);
    // One above the highest merged round: 2 gives 3.
    QCOMPARE(model.webReview().nextWebReviewRound(), 3);

    // Each undo takes one whole reply back, with the counter and the mark.
    model.undoStack()->undo();
    QCOMPARE(shown(model), afterFirst);
    // The second reply had used -3. Undoing it hands that index back, so the counter isn't left at
    // -4.
    QCOMPARE(model.editing().nextAuthoredIndex(), -3);
    model.undoStack()->undo();
    QCOMPARE(shown(model), (QStringList{u"0 10 - Ana"_qs, u"1 40 - Ben"_qs}));
    QCOMPARE(model.editing().authoredComments(), QList<ReviewComment>());
    QCOMPARE(model.editing().nextAuthoredIndex(), -1);
    // With both imports undone the review is as it was opened, so it no longer counts as changed.
    QVERIFY(!model.hasUnsavedChanges());
}

void WebReviewReplyTest::repeatedRoundWaitsForTheQuestion()
{
    ConverterModel &model = *m_model;
    // Frames 20 and 30 take -1 and -2 on the first import, which is what the expected list further
    // down builds on.
    const VellumarDocument first = reply(1, {{20, u"Zoe"_qs}, {30, u"Zoe"_qs}});
    importReply(first);
    QCOMPARE(model.source()->comments.size(), 4);

    // Created after the first import, so the single signal counted below can only come from the
    // repeat.
    QSignalSpy pending(&model.webReview(), &Model::WebReviewSession::pendingWebReviewImportChanged);
    // Cleared so that an empty notice after the repeat proves the held reply announced nothing.
    // Otherwise the first import's notice would still be there.
    MessageTesting::setSuccessNotice(model, std::nullopt);
    importReply(first);
    QCOMPARE(pending.size(), 1);
    // The question keeps the whole reply, its file name, the round and the commenter who repeats
    // it: all that is needed to ask, and to merge later without reading the file again.
    QCOMPARE(model.webReview().pendingWebReviewImport(),
             (ConverterModel::PendingWebReviewImport{first, u"Spot_R01_Zoe.vellumarreview"_qs, 1, u"Zoe"_qs}));
    // Still two project comments and two from the first import, with one undo step: holding a
    // reply changes nothing in the review.
    QCOMPARE(model.source()->comments.size(), 4);
    QCOMPARE(model.undoStack()->count(), 1);
    QCOMPARE(model.messages().successNotice(), std::nullopt);

    // "Import Again": the window clears the question and merges the held reply.
    const VellumarDocument held = model.webReview().pendingWebReviewImport()->reply;
    model.webReview().setPendingWebReviewImport(std::nullopt);
    // Merging directly skips the question, so the same round and commenter go in a second time.
    model.webReview().mergeWebReviewReply(held);
    // The second copy gets -3 and -4. Where two comments share a frame the lower index comes
    // first, so -3 stands before -1 at frame 20.
    QCOMPARE(shown(model), (QStringList{u"0 10 - Ana"_qs, u"-3 20 1 Zoe"_qs, u"-1 20 1 Zoe"_qs,
                                        u"-4 30 1 Zoe"_qs, u"-2 30 1 Zoe"_qs, u"1 40 - Ben"_qs}));

    // Another reviewer answering the same round is merged at once, and so is a new round.
    importReply(reply(1, {{60, u"Yao"_qs}, {61, u"Zoe"_qs}}), u"Spot_R01_Yao.vellumarreview"_qs);
    // Yao is new to round 1 but Zoe isn't, and one repeated commenter is enough to hold the whole
    // reply, Yao's comment included.
    QCOMPARE(model.webReview().pendingWebReviewImport()->commenter, u"Zoe"_qs);
    model.webReview().setPendingWebReviewImport(std::nullopt);
    importReply(reply(1, {{60, u"Yao"_qs}}), u"Spot_R01_Yao.vellumarreview"_qs);
    importReply(reply(2, {{70, u"Zoe"_qs}}), u"Spot_R02_Zoe.vellumarreview"_qs);
    QCOMPARE(model.webReview().pendingWebReviewImport(), std::nullopt);
    // Six comments after "Import Again", then one from Yao and one from Zoe's round 2. The mixed
    // reply added none, or there would be ten.
    QCOMPARE(model.source()->comments.size(), 8);
    // A reply without a round can't repeat one, even though Zoe has already answered rounds 1 and
    // 2.
    QCOMPARE(model.webReview().duplicateRoundImport(reply(std::nullopt, {{1, u"Zoe"_qs}})), std::nullopt);
}

void WebReviewReplyTest::heldReplyBelongsToItsReview_data()
{
    QTest::addColumn<QString>("then");
    QTest::newRow("reset") << u"reset"_qs;
    QTest::newRow("another export opened") << u"export"_qs;
    QTest::newRow("a document opened") << u"document"_qs;
    QTest::newRow("another reply, merged") << u"reply"_qs;
    QTest::newRow("another reply without comments") << u"empty reply"_qs;
}

// Imports the same reply twice to raise the question, then takes one of five ways on. The question
// must be gone after each, or confirming it would merge a reply into a review it wasn't held for.
void WebReviewReplyTest::heldReplyBelongsToItsReview()
{
    QFETCH(QString, then);
    ConverterModel &model = *m_model;
    const VellumarDocument first = reply(1, {{20, u"Zoe"_qs}});
    importReply(first);
    importReply(first);
    QVERIFY(model.webReview().pendingWebReviewImport());

    if (then == u"reset")
        model.resetDocument();
    else if (then == u"export") {
        // Nothing unsaved, so nothing asks before the review is replaced.
        model.editing().markSaved();
        // Opening the project again replaces the review the held reply was meant for.
        openProject(*m_fixture, model);
    }
    else if (then == u"document") {
        model.editing().markSaved();
        model.open({writeFile(*m_fixture, u"Other.vellumar"_qs, reply(std::nullopt, {{5, u"Ana"_qs}}).encoded())});
        // Documents load in the background, so the origin is polled before the question is looked
        // at.
        QTRY_COMPARE(model.origin(), ConverterModel::Origin::document);
    } else if (then == u"reply")
        importReply(reply(3, {{20, u"Zoe"_qs}}), u"Spot_R03_Zoe.vellumarreview"_qs);
    else
        importReply(reply(3, {}), u"Spot_R03_Zoe.vellumarreview"_qs);
    QCOMPARE(model.webReview().pendingWebReviewImport(), std::nullopt);
}

void WebReviewReplyTest::warnings_data()
{
    // Rates are passed as a fraction and compared by value: 50/2 counts as 25 and draws the
    // warning, while 48/2 equals the project's 24 and draws none. When rate and name both differ,
    // only the rate is reported.
    QTest::addColumn<qint64>("numerator");
    QTest::addColumn<qint64>("denominator");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("name");
    QTest::addColumn<std::optional<QString>>("status");

    QTest::newRow("rate and name: the rate only") << qint64(25) << qint64(1) << u"25"_qs << u"Other.mov"_qs
                                                  << std::optional<QString>(rateWarning);
    QTest::newRow("rate, as an unreduced fraction") << qint64(50) << qint64(2) << u"25"_qs << projectName
                                                    << std::optional<QString>(rateWarning);
    QTest::newRow("name alone") << qint64(24) << qint64(1) << u"24"_qs << u"Other.mov"_qs
                                << std::optional<QString>(nameWarning);
    QTest::newRow("neither") << qint64(48) << qint64(2) << u"24"_qs << projectName << std::optional<QString>();
    QTest::newRow("no usable rate counts as 24") << qint64(0) << qint64(0) << u"?"_qs << projectName
                                                 << std::optional<QString>();
}

void WebReviewReplyTest::warnings()
{
    QFETCH(qint64, numerator);
    QFETCH(qint64, denominator);
    QFETCH(QString, label);
    QFETCH(QString, name);
    QFETCH(std::optional<QString>, status);
    VellumarDocument document = reply(1, {{20, u"Zoe"_qs}});
    document.frameRateNumerator = numerator;
    document.frameRateDenominator = denominator;
    document.frameRateLabel = label;
    document.name = name;
    importReply(document);
    QCOMPARE(m_model->messages().statusMessage(), status);
    // Merged all the same.
    QCOMPARE(m_model->source()->comments.size(), 3);
}

void WebReviewReplyTest::framesStayInsideTheVideo_data()
{
    QTest::addColumn<QList<qint64>>("frames");
    QTest::addColumn<QList<qint64>>("landed");
    QTest::addColumn<std::optional<QString>>("status");

    // Frames 0 to 99 are valid, so 98 stays while 100 and 250 both land on 99. The count in the
    // message is of moved comments, two here, and not of all three.
    QTest::newRow("past the end") << QList<qint64>{98, 100, 250} << QList<qint64>{98, 99, 99}
                                  << std::optional<QString>(u"2"_qs + pastTheEnd);
    QTest::newRow("before the start") << QList<qint64>{-5, 0} << QList<qint64>{0, 0}
                                      << std::optional<QString>(u"1"_qs + beforeTheStart);
    // Both ends at once: the smallest qint64 moves to 0, 101 moves to 99, and 99 itself isn't
    // counted. The extreme value also shows that clamping it doesn't overflow.
    QTest::newRow("both") << QList<qint64>{std::numeric_limits<qint64>::min(), 99, 101}
                          << QList<qint64>{0, 99, 99}
                          << std::optional<QString>(u"1"_qs + pastTheEnd + u" 1"_qs + beforeTheStart);
    QTest::newRow("inside") << QList<qint64>{0, 99} << QList<qint64>{0, 99} << std::optional<QString>();
}

void WebReviewReplyTest::framesStayInsideTheVideo()
{
    QFETCH(QList<qint64>, frames);
    QFETCH(QList<qint64>, landed);
    QFETCH(std::optional<QString>, status);
    QList<ReplyComment> comments;
    for (const qint64 frame : frames)
        comments.append({frame, u"Zoe"_qs});
    VellumarDocument document = reply(1, comments);
    // A differing name makes each row raise the name warning as well, which shows how the two
    // messages combine.
    document.name = u"Other.mov"_qs;
    importReply(document);

    QList<qint64> merged;
    for (const ReviewComment &comment : m_model->editing().authoredComments())
        merged.append(comment.frame);
    QCOMPARE(merged, landed);
    // The clamp message comes first, then a space and the name warning. The "inside" row has no
    // clamp message and leaves the name warning by itself.
    QCOMPARE(m_model->messages().statusMessage(), status ? std::optional<QString>(*status + u' ' + nameWarning) : nameWarning);
}

void WebReviewReplyTest::notices_data()
{
    QTest::addColumn<std::optional<qint64>>("round");
    QTest::addColumn<QStringList>("commenters");
    QTest::addColumn<QString>("notice");

    // Names are listed once each, but the number counts comments: Ann, Bob and Ann give two names
    // and "3 comments". The round is padded to two digits.
    QTest::newRow("round 3, Ann, Bob and Ann") << std::optional<qint64>(3) << QStringList{u"Ann"_qs, u"Bob"_qs, u"Ann"_qs}
                                               << u"Round 03 \u00b7 Ann \u00b7 Bob \u00b7 3 comments"_qs;
    QTest::newRow("blank commenters") << std::optional<qint64>(12) << QStringList{QString(), u" \n"_qs}
                                      << u"Round 12 \u00b7 2 comments"_qs;
    // Names are trimmed before they are compared, so " bob\n" and "bob" become one, and then
    // sorted, which puts Ann first.
    QTest::newRow("trimmed and sorted") << std::optional<qint64>(1) << QStringList{u" bob\n"_qs, u"Ann "_qs, u"bob"_qs}
                                        << u"Round 01 \u00b7 Ann \u00b7 bob \u00b7 3 comments"_qs;
    QTest::newRow("no round") << std::optional<qint64>() << QStringList{u"Ann"_qs} << u"Ann \u00b7 1 comment"_qs;
}

void WebReviewReplyTest::notices()
{
    QFETCH(std::optional<qint64>, round);
    QFETCH(QStringList, commenters);
    QFETCH(QString, notice);
    QList<ReplyComment> comments;
    for (const QString &commenter : commenters)
        comments.append({20, commenter});
    VellumarDocument document = reply(round, comments);
    // Round tags a reply's comments carry themselves never count: the reply's round does.
    for (VellumarDocument::StoredComment &comment : document.comments) {
        // Gives each comment a round and note that disagree with the reply's, so a merge that
        // trusted them would show up below.
        comment.reviewRound = 7;
        comment.reviewRoundNote = u"stale"_qs;
    }
    importReply(document);
    QCOMPARE(m_model->messages().successNotice()->message, notice);
    for (const ReviewComment &comment : m_model->editing().authoredComments()) {
        // In the row without a round the merged comments must have no round, note or date at all,
        // although each came in with 7 and "stale".
        QCOMPARE(comment.reviewRound(), round);
        QCOMPARE(comment.reviewRoundNote().has_value(), round.has_value());
        QCOMPARE(comment.reviewRoundDate().has_value(), round.has_value());
    }
}

void WebReviewReplyTest::badInputLeavesTheReview_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("projectOpen");
    QTest::addColumn<std::optional<QString>>("error");
    QTest::addColumn<std::optional<QString>>("status");

    const QString name = u"Spot_R01_Zoe.vellumarreview"_qs;
    const QByteArray valid = reply(1, {{20, u"Zoe"_qs}}).encoded();
    const auto withRound = [](qint64 round) { return reply(round, {{20, u"Zoe"_qs}}).encoded(); };
    const std::optional<QString> none;
    // Spoils the valid reply by one text replacement. It aborts if the text isn't found, because
    // the row would otherwise test an intact reply without anyone noticing.
    const auto replaced = [&valid](const char *from, const char *to) {
        if (!valid.contains(from))
            qFatal("the reply has no %s", from);
        return QByteArray(valid).replace(from, to);
    };
    const std::optional<QString> cantRead = u"Can't read "_qs + name + u": "_qs + damaged;

    QTest::newRow("no project open") << valid << false
                                     << std::optional<QString>(u"Open the project this review belongs to first, then "
                                                               u"bring in "_qs + name + u"."_qs)
                                     << none;
    QTest::newRow("not JSON") << QByteArray("Round 1, Zoe") << true << cantRead << none;
    QTest::newRow("a flag of the wrong type")
        << replaced("\"hasAnnotation\": false", "\"hasAnnotation\": \"yes\"") << true << cantRead
        << none;
    QTest::newRow("version 2") << replaced("\"version\": 1", "\"version\": 2") << true
                               << std::optional<QString>(u"Can't read "_qs + name + u": This document was written by "
                                                         u"a newer version of Vellumar. Update Vellumar to open it."_qs)
                               << none;
    // An empty reply is readable, so it gives a status and no error, but it leaves the review
    // unchanged just like the others.
    QTest::newRow("no comments") << reply(1, {}).encoded() << true << none
                                 << std::optional<QString>(name + u" had no comments in it."_qs);
    // Rounds just outside 1 to 9999 are refused as damaged, at both ends and at the extreme of the
    // type.
    QTest::newRow("round 0") << withRound(0) << true << cantRead << none;
    QTest::newRow("round -1") << withRound(-1) << true << cantRead << none;
    QTest::newRow("round 10,000") << withRound(10000) << true << cantRead << none;
    QTest::newRow("the largest round") << withRound(std::numeric_limits<qint64>::max()) << true << cantRead << none;
}

void WebReviewReplyTest::badInputLeavesTheReview()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, projectOpen);
    QFETCH(std::optional<QString>, error);
    QFETCH(std::optional<QString>, status);
    ConverterModel &model = *m_model;
    if (!projectOpen) {
        model.resetDocument();
    } else {
        // A history to keep: one merged round.
        importReply(reply(1, {{30, u"Ann"_qs}}), u"first.vellumarreview"_qs);
    }
    // Copies of the state before the import. They are compared one by one afterwards, so a partly
    // merged reply would be caught even if the error message were right.
    const std::optional<CommentSource> before = model.source();
    const Model::CommentLayers layers = model.editing().commentLayers();
    const int steps = model.undoStack()->count();
    const bool unsaved = model.hasUnsavedChanges();

    model.open({writeFile(*m_fixture, u"Spot_R01_Zoe.vellumarreview"_qs, bytes)});
    QCOMPARE(model.messages().errorMessage(), error);
    // Compared only where a row expects a status. Other rows leave it unchecked.
    if (status)
        QCOMPARE(model.messages().statusMessage(), status);
    QCOMPARE(model.source(), before);
    QVERIFY(model.editing().commentLayers() == layers);
    QCOMPARE(model.undoStack()->count(), steps);
    QCOMPARE(model.hasUnsavedChanges(), unsaved);
    // A refused reply mustn't leave a question behind either.
    QCOMPARE(model.webReview().pendingWebReviewImport(), std::nullopt);
}

QTEST_MAIN(WebReviewReplyTest)
#include "tst_webreviewreply.moc"
