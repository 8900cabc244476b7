/*
 * Tests how the comments of a review follow from an imported base set and the layers over it:
 * edits, deletions, added comments and exclusions. Base comments have indexes from 0 up and added
 * ones from -1 down, which is how the layers name them. The tests change the layers through
 * editing(), move along the undo stack, save or read the file again, and compare the layers, the
 * resulting source and the shown list. The unsaved mark is checked against the undo position of
 * the last save. A final randomized test recomputes the derived lists after each step and compares
 * them with the model's.
 */
#include "layertesting.h"
#include "model/commentediting.h"
#include "model/commentlistmodel.h"
#include "model/webreviewsession.h"
#include "modelfixture.h"
#include "modeltesting.h"

#include <QAbstractItemModelTester>

#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

using namespace LayerTesting;

class LayersTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void authoredCommentsComeFirstOnTheirFrame();
    void editTwiceThenUndoTwice();
    void deletingAnAuthoredComment();
    void deletingAnEditedExcludedBaseComment();
    void undoAndTheSelection_data();
    void undoAndTheSelection();
    void undoClosesTheEditor();
    void unsavedMarkFollowsUndo();
    void savedThenUndoneReadsAsUnsaved();
    void rereadKeepsTheLayers();
    void rereadWithFewerComments();
    void roundFilterFollowsTheRebuild();
    void staleRowsBringNothingBack();
    void randomEditSequences();

private:
    // Declared before the model, so that the model is destroyed first.
    std::unique_ptr<ModelFixture> m_fixture;
    std::unique_ptr<ConverterModel> m_model;
};

void LayersTest::init()
{
    // The model goes first: its jobs may still pass the old fixture's gates.
    m_model.reset();
    m_fixture = std::make_unique<ModelFixture>();
    QVERIFY(m_fixture->isValid());
    m_model = m_fixture->makeModel();
    importReview(*m_model);
    // The tests rely on indexes 0 to 9 being there; read at 25 frames a second, the same review
    // gives eleven comments.
    QCOMPARE(m_model->source()->comments.size(), 10);
}

void LayersTest::authoredCommentsComeFirstOnTheirFrame()
{
    addComment(*m_model, 10, u"first"_qs);
    addComment(*m_model, 10, u"second"_qs);
    // The first addition gets -1 and the second -2. The later one sorts ahead of the earlier, and
    // both stand ahead of the base comments.
    QCOMPARE(sourceIndexes(*m_model).mid(0, 4), (QList<qint64>{-2, -1, 0, 1}));
}

void LayersTest::editTwiceThenUndoTwice()
{
    // Kept whole, so that the last undo is checked on each field and not just on the text.
    const ReviewComment read = commentAt(*m_model, 3);
    const QList<qint64> order = sourceIndexes(*m_model);
    for (const QString &text : {u"first"_qs, u"second"_qs}) {
        m_model->editing().editComment(commentAt(*m_model, 3));
        m_model->editing().setDraftText(text);
        m_model->editing().commitCommentDraft();
    }
    // Two commits leave one entry, holding the latest text, but two steps on the undo stack.
    QCOMPARE(m_model->editing().editedComments().size(), 1);
    QCOMPARE(m_model->editing().editedComments().value(3).text, u"second"_qs);
    // Nothing but the text was touched: the rest follows the record.
    QVERIFY(!m_model->editing().editedComments().value(3).timecode && !m_model->editing().editedComments().value(3).completed);
    QCOMPARE(m_model->undoStack()->undoText(), u"Edit Comment"_qs);

    m_model->undoStack()->undo();
    QCOMPARE(commentAt(*m_model, 3).text, u"first"_qs);
    m_model->undoStack()->undo();
    QCOMPARE(commentAt(*m_model, 3), read);
    QCOMPARE(sourceIndexes(*m_model), order);
    // Undoing the first edit removes the entry; an entry that merely repeats the base values would
    // fail here.
    QVERIFY(m_model->editing().editedComments().isEmpty());
}

void LayersTest::deletingAnAuthoredComment()
{
    addComment(*m_model, 30, u"mine"_qs);
    const ReviewComment mine = commentAt(*m_model, -1);
    m_model->editing().deleteComment(mine);
    // An added comment is dropped from its own layer. Nothing goes into the deleted layer, which
    // hides base comments.
    QVERIFY(m_model->editing().authoredComments().isEmpty());
    QVERIFY(m_model->editing().deletedComments().isEmpty());
    // Index -1 stays used after the deletion, because undo can bring its owner back. Reusing it
    // would give two comments the same index.
    QCOMPARE(m_model->editing().nextAuthoredIndex(), -2);
    QCOMPARE(m_model->undoStack()->undoText(), u"Delete Comment"_qs);

    m_model->undoStack()->undo();
    QCOMPARE(commentAt(*m_model, -1), mine);
    QCOMPARE(m_model->editing().nextAuthoredIndex(), -2);
}

void LayersTest::deletingAnEditedExcludedBaseComment()
{
    // Completion is stored as an edit, so this toggle and the exclusion below put comment 4 into
    // two layers.
    m_model->editing().toggleCompleted(commentAt(*m_model, 4));
    m_model->editing().setIncluded(false, commentAt(*m_model, 4));
    const Model::CommentLayers before = m_model->editing().commentLayers();
    QCOMPARE(before.edited.keys(), QList<qint64>{4});
    QCOMPARE(before.excluded, Model::CommentIndexes{4});

    m_model->editing().deleteComment(commentAt(*m_model, 4));
    // Deleting clears the comment's edit and exclusion, so that index 4 remains in the deleted
    // layer alone.
    QVERIFY(m_model->editing().editedComments().isEmpty());
    QVERIFY(m_model->editing().excluded().isEmpty());
    QCOMPARE(m_model->editing().deletedComments(), Model::CommentIndexes{4});
    QVERIFY(!sourceIndexes(*m_model).contains(4));

    // One undo must bring back all three layers together, as the deletion changed them in one
    // step.
    m_model->undoStack()->undo();
    QCOMPARE(m_model->editing().commentLayers(), before);
    QVERIFY(commentAt(*m_model, 4).completed);
}

void LayersTest::undoAndTheSelection_data()
{
    QTest::addColumn<qint64>("selected");
    QTest::addColumn<bool>("kept");
    // Index -1 is the comment the undone step had added; 5 is a base comment that the step never
    // touched.
    QTest::newRow("undo removes the selected comment") << qint64(-1) << false;
    QTest::newRow("undo keeps the selected comment") << qint64(5) << true;
}

void LayersTest::undoAndTheSelection()
{
    QFETCH(qint64, selected);
    QFETCH(bool, kept);
    addComment(*m_model, 30, u"mine"_qs);
    const QUuid id = commentAt(*m_model, selected).id;
    m_model->editing().setSelectedCommentID(id);
    // Selecting is not an undo step, so this takes back the addition.
    m_model->undoStack()->undo();
    // A selection whose comment is gone is cleared instead of keeping an id that matches nothing.
    QCOMPARE(m_model->editing().selectedCommentID(), kept ? std::optional<QUuid>(id) : std::nullopt);
    QCOMPARE(m_model->editing().selectedComment().has_value(), kept);
}

void LayersTest::undoClosesTheEditor()
{
    // Gives the undo below a step to take back, on a different comment from the one being edited.
    m_model->editing().toggleCompleted(commentAt(*m_model, 0));
    m_model->editing().editComment(commentAt(*m_model, 6));
    QVERIFY(m_model->editing().commentDraft());
    // Attached after the editor opened, so the one signal counted is its closing.
    QSignalSpy closed(&m_model->editing(), &Model::CommentEditing::commentDraftChanged);
    m_model->undoStack()->undo();
    QVERIFY(!m_model->editing().commentDraft());
    // The draft closes although the undone step concerns comment 0 and the draft comment 6.
    QCOMPARE(closed.count(), 1);
}

void LayersTest::unsavedMarkFollowsUndo()
{
    QSignalSpy marked(m_model.get(), &ConverterModel::hasUnsavedChangesChanged);
    QVERIFY(!m_model->hasUnsavedChanges());
    // Choosing what to export can be undone, but it is no change to the document: these steps must
    // neither mark it nor emit the signal.
    m_model->editing().setIncluded(false, commentAt(*m_model, 2));
    m_model->editing().excludeFromExport(m_model->editing().visibleComments());
    m_model->editing().includeInExport(m_model->editing().visibleComments());
    QVERIFY(!m_model->hasUnsavedChanges());
    QCOMPARE(marked.count(), 0);
    QCOMPARE(m_model->undoStack()->undoText(), u"Change Selection"_qs);

    m_model->editing().toggleCompleted(commentAt(*m_model, 2));
    QVERIFY(m_model->hasUnsavedChanges());
    m_model->undoStack()->undo();
    QVERIFY(!m_model->hasUnsavedChanges());
    m_model->undoStack()->redo();
    QVERIFY(m_model->hasUnsavedChanges());
    // One signal each for the toggle, its undo and its redo; the inclusion steps before them added
    // none.
    QCOMPARE(marked.count(), 3);
    // Inclusion steps carry the version they started from: undoing into them stays unmarked.
    m_model->undoStack()->setIndex(1);
    QVERIFY(!m_model->hasUnsavedChanges());
}

void LayersTest::savedThenUndoneReadsAsUnsaved()
{
    // The save is made after this step, so the undo position with the toggle applied becomes the
    // unmarked one.
    m_model->editing().toggleCompleted(commentAt(*m_model, 2));
    m_model->editing().markSaved();
    QVERIFY(!m_model->hasUnsavedChanges());
    m_model->undoStack()->undo();
    // Leaving the saved position backwards counts as a change too: the file now holds a completion
    // that the model lacks.
    QVERIFY(m_model->hasUnsavedChanges());
    m_model->undoStack()->redo();
    QVERIFY(!m_model->hasUnsavedChanges());

    // A change undo cannot take back stays marked through undo and redo, until a save.
    m_model->editing().markChangedBeyondUndo();
    m_model->undoStack()->undo();
    m_model->undoStack()->redo();
    // Undo and redo have returned to the saved position, so the mark now comes solely from the
    // change beyond undo.
    QVERIFY(m_model->hasUnsavedChanges());
    m_model->editing().markSaved();
    QVERIFY(!m_model->hasUnsavedChanges());
}

void LayersTest::rereadKeepsTheLayers()
{
    const ReviewComment deleted = commentAt(*m_model, 3);
    m_model->editing().deleteComment(deleted);
    rereadReview(*m_model, rate(25));

    QCOMPARE(m_model->source()->frameRate, rate(25));
    // At 25 frames a second, frames 25, 50 and 175 are one, two and seven seconds.
    QCOMPARE(commentAt(*m_model, 2).frame, 25);
    QCOMPARE(commentAt(*m_model, 9).frame, 175);
    QVERIFY(!sourceIndexes(*m_model).contains(3));
    // The second read adds no undo step and leaves the earlier deletion on the stack.
    QCOMPARE(m_model->undoStack()->count(), 1);
    QVERIFY(m_model->hasUnsavedChanges());

    m_model->undoStack()->undo();
    // The undo works on the new base: the comment returns at its frame for the new rate, not as
    // the copy taken before the read.
    QCOMPARE(commentAt(*m_model, 3).frame, 50);
    // The read alone does not count as an unsaved change.
    QVERIFY(!m_model->hasUnsavedChanges());
}

void LayersTest::rereadWithFewerComments()
{
    importReview(*m_model, rate(25));
    QCOMPARE(m_model->source()->comments.size(), 11);
    // Index 10 exists only in the eleven comments read at 25 frames a second.
    m_model->editing().deleteComment(commentAt(*m_model, 10));
    rereadReview(*m_model, rate(24));
    // All ten comments of this read are present: the deleted index 10 matches none of them but
    // stays in the layer.
    QCOMPARE(m_model->source()->comments.size(), 10);
    QCOMPARE(m_model->editing().deletedComments(), Model::CommentIndexes{10});
    rereadReview(*m_model, rate(25));
    // Ten again, for another reason: eleven were read and the remembered deletion hides one.
    QCOMPARE(m_model->source()->comments.size(), 10);
    QVERIFY(!sourceIndexes(*m_model).contains(10));
}

void LayersTest::roundFilterFollowsTheRebuild()
{
    // Readers never tag rounds; a saved document does, and reaches the model as a base set.
    CommentSource base = readReview(rate(24));
    for (ReviewComment &comment : base.comments)
        comment.setReviewRound(comment.index < 3 ? 1 : 2);
    // Comment 0 loses its round, which leaves 1 and 2 in round 1 and 3 to 9 in round 2.
    base.comments[0].setReviewRound(std::nullopt);
    ModelTesting::setBaseSource(*m_model, base);
    // Setting the base bypasses an import, so the layered source has to be rebuilt by hand.
    m_model->rebuildSource();
    // A comment without a round adds no entry to the list.
    QCOMPARE(m_model->editing().availableReviewRounds(), (QList<qint64>{1, 2}));

    const QList<ReviewComment> all = m_model->editing().visibleComments();
    m_model->editing().setSelectedReviewRound(1);
    QCOMPARE(indexes(m_model->editing().visibleComments()), (QList<qint64>{1, 2}));
    QVERIFY(m_model->editing().isFiltering());
    m_model->editing().setSelectedReviewRound(std::nullopt);
    // Clearing the filter gives back the full list in its earlier order.
    QCOMPARE(m_model->editing().visibleComments(), all);

    // Deleting the round's last comments clears the filter; its undo leaves it cleared.
    m_model->editing().setSelectedReviewRound(1);
    m_model->editing().deleteShownComments();
    QCOMPARE(m_model->editing().selectedReviewRound(), std::nullopt);
    QCOMPARE(m_model->editing().availableReviewRounds(), QList<qint64>{2});
    // Comment 0 and the seven of round 2 are left. If the filter still stood on the emptied round
    // 1, nothing would show.
    QCOMPARE(m_model->editing().visibleComments().size(), 8);
    m_model->undoStack()->undo();
    QCOMPARE(m_model->editing().selectedReviewRound(), std::nullopt);

    // A new comment carries no round: the filter is cleared so that it shows.
    m_model->editing().setSelectedReviewRound(2);
    m_model->editing().setSearch(u"o"_qs);
    addComment(*m_model, 5, u"new note"_qs);
    QCOMPARE(m_model->editing().selectedReviewRound(), std::nullopt);
    // Only the round filter gives way. The search can stay, since the new text contains its
    // letter.
    QCOMPARE(m_model->editing().search(), u"o"_qs);
    QCOMPARE(m_model->editing().visibleComments().first().index, -1);
}

void LayersTest::staleRowsBringNothingBack()
{
    // A row of the list kept from before an undo names a comment that is gone; its index is
    // handed out again to the next new comment.
    addComment(*m_model, 30, u"undone"_qs);
    const ReviewComment stale = commentAt(*m_model, -1);
    m_model->undoStack()->undo();
    addComment(*m_model, 40, u"kept"_qs);
    // This comment has index -1 as well, so the stale copy and the live one can only be told apart
    // by id.
    const ReviewComment kept = commentAt(*m_model, -1);
    const Model::CommentLayers layers = m_model->editing().commentLayers();
    const int steps = m_model->undoStack()->count();

    // Each call is handed the stale copy and must leave the live comment with the same index
    // alone; a lookup by index would change it.
    m_model->editing().toggleCompleted(stale);
    m_model->editing().deleteComment(stale);
    m_model->editing().setIncluded(false, stale);
    m_model->editing().excludeFromExport({stale});
    m_model->editing().editComment(stale);
    QVERIFY(!m_model->editing().commentDraft());
    QCOMPARE(commentAt(*m_model, -1), kept);
    QVERIFY(m_model->editing().excluded().isEmpty());
    // The calls for a single comment add no step when theirs is gone; excludeFromExport adds one
    // even though it finds nothing to exclude.
    QCOMPARE(m_model->undoStack()->count(), steps + 1); // the list command still counts
    m_model->undoStack()->undo();
    // Undoing that empty step must change no layer.
    QCOMPARE(m_model->editing().commentLayers(), layers);
    // The next step back is the addition of the live comment.
    m_model->undoStack()->undo();
    QVERIFY(m_model->editing().authoredComments().isEmpty());
}

namespace {

/// A reply of one or two comments, some of whose frames lie outside the video.
VellumarDocument randomReply(QRandomGenerator &random)
{
    VellumarDocument reply;
    reply.name = u"layered_review.csv"_qs;
    // The upper bound is exclusive: rounds 1 to 3 here, and one or two comments in the loop below.
    reply.roundNumber = random.bounded(1, 4);
    for (int i = random.bounded(1, 3); i > 0; --i) {
        VellumarDocument::StoredComment comment;
        // Gives -20 to 399, so negative frames occur.
        comment.frame = random.bounded(-20, 400);
        comment.text = u"reply"_qs;
        comment.commenter = random.bounded(2) ? u"Zoe"_qs : u"Yao"_qs;
        reply.comments.append(comment);
    }
    return reply;
}

/// The set, the shown list and the list rows are what a rebuild and a refilter of the layers as
/// they stand give, however the last edit reached them.
void verifyDerivedLists(const ConverterModel &model, const CommentListModel &rows, const QString &where)
{
    const std::optional<CommentSource> &base = model.baseSource();
    QVERIFY2(base && model.source(), qPrintable(where));
    // Builds the expected comments from the base and the layers alone, so a slip in how the model
    // updates its own lists shows as a difference.
    const QList<ReviewComment> rebuilt = Model::layeredComments(*base, model.editing().editedComments(),
                                                                model.editing().deletedComments(), model.editing().authoredComments());
    QVERIFY2(model.source()->comments == rebuilt, qPrintable(where));
    const QList<ReviewComment> filtered = Model::filteredComments(rebuilt, model.source()->frameRate,
                                                                  model.editing().selectedReviewRound(), model.editing().search());
    QVERIFY2(model.editing().visibleComments() == filtered, qPrintable(where));
    QVERIFY2(rows.rowCount() == filtered.size(), qPrintable(where));
    for (int row = 0; row < rows.rowCount(); ++row) {
        // Checks both directions, from row to comment and from id to row, since a stale id lookup
        // could survive correct rows.
        QVERIFY2(rows.commentAt(row) == filtered[row], qPrintable(where));
        QVERIFY2(rows.rowOf(filtered[row].id) == row, qPrintable(where));
    }
}

/// What a saved document would hold: the comments as shown, without the exclusions.
QList<ReviewComment> savedComments(const ConverterModel &model)
{
    return model.source() ? model.source()->comments : QList<ReviewComment>();
}

} // namespace

// Runs 20 rounds of 40 random steps on one model, checking the derived lists and the unsaved mark
// after each step. Every round ends by undoing to the start and redoing to where it stood.
void LayersTest::randomEditSequences()
{
    // VELLUMAR_SEED repeats a failed run.
    bool fixed = false;
    // The flag turns true only if the variable holds a valid number, so 0 works as a seed and an
    // unset variable draws a new one.
    const quint32 chosen = qEnvironmentVariable("VELLUMAR_SEED").toUInt(&fixed);
    const quint32 seed = fixed ? chosen : QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    // The list must not be empty; callers check the shown list first, and the source contains
    // whatever is shown.
    const auto pick = [&random](const QList<ReviewComment> &comments) {
        return comments[random.bounded(int(comments.size()))];
    };
    const QStringList searches{QString(), u"ben"_qs, u"a"_qs, u"00:00:0"_qs, u"new"_qs};
    const QString documentPath = m_fixture->path(u"Random.vellumar"_qs);
    CommentListModel rows(*m_model);
    // Checks the row signals and indexes of the list as it changes and reports a breach as a test
    // failure.
    QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::QtTest);

    for (int run = 0; run < 20; ++run) {
        importReview(*m_model);
        // Saves write to this file at once, without a panel.
        ModelTesting::setDocumentURL(*m_model, documentPath);
        // Taken before the first step, as the state that undoing everything must restore.
        const Model::CommentLayers start = m_model->editing().commentLayers();
        const CommentSource imported = *m_model->source();
        QVERIFY(!m_model->hasUnsavedChanges());
        // The comments of the last save and the undo position it was made at; -1 once a new
        // step has cut that position off.
        QList<ReviewComment> lastSaved = imported.comments;
        int savedIndex = 0;
        // A round recorded since the last save marks the review, whatever undo does.
        bool recorded = false;

        for (int step = 0; step < 40; ++step) {
            const QString where = u"seed %1, run %2, step %3"_qs.arg(seed).arg(run).arg(step);
            const QList<ReviewComment> shown = m_model->editing().visibleComments();
            // Compared after the step to tell whether it moved the undo position.
            const int indexBefore = m_model->undoStack()->index();
            // Values 0 to 12. Undo has two of them, 7 and 8, against one for redo. A kind that
            // needs a shown comment does nothing when the list is empty.
            const int kind = random.bounded(13);
            if (kind == 0) {
                addComment(*m_model, random.bounded(200), u"new %1"_qs.arg(step));
            } else if (kind == 1 && !shown.isEmpty()) {
                // A selected comment can be edited while the search hides it.
                const ReviewComment edited = pick(random.bounded(3) ? shown : m_model->source()->comments);
                m_model->editing().editComment(edited);
                // Texts that come into and drop out of the searches; half the edits keep the frame.
                m_model->editing().setDraftText(random.bounded(2) ? u"edited %1"_qs.arg(step) : u"new ben %1"_qs.arg(step));
                if (random.bounded(2))
                    m_model->editing().setDraftTimecode(timecodeString(random.bounded(200), rate(24)));
                m_model->editing().commitCommentDraft();
            } else if (kind == 2 && !shown.isEmpty()) {
                m_model->editing().toggleCompleted(pick(shown));
            } else if (kind == 3 && !shown.isEmpty()) {
                m_model->editing().deleteComment(pick(shown));
            } else if (kind == 4) {
                m_model->editing().setSearch(searches[random.bounded(int(searches.size()))]);
                const QList<qint64> rounds = m_model->editing().availableReviewRounds();
                m_model->editing().setSelectedReviewRound(rounds.isEmpty() || random.bounded(2)
                                                    ? std::nullopt
                                                    : std::optional<qint64>(rounds[random.bounded(int(rounds.size()))]));
                // About one filter change in three also deletes what it shows, so this kind may or
                // may not add an undo step.
                if (random.bounded(3) == 0) {
                    m_model->editing().requestDeleteShownComments();
                    m_model->editing().deleteShownComments();
                }
            } else if (kind == 5 && !shown.isEmpty()) {
                m_model->editing().setIncluded(random.bounded(2) == 0, pick(shown));
            } else if (kind == 6) {
                // Not guarded against an empty list, so the list commands are exercised on one
                // too.
                random.bounded(2) ? m_model->editing().includeInExport(shown) : m_model->editing().excludeFromExport(shown);
            } else if (kind == 11) {
                m_model->webReview().mergeWebReviewReply(randomReply(random));
            } else if (kind == 12) {
                // Once a round is recorded, the check for an unmarked review below is skipped
                // until the next save.
                if (random.bounded(3) == 0) {
                    m_model->webReview().recordWebReviewRound(m_model->webReview().webReviewPageRound(), QDateTime::currentDateTimeUtc());
                    recorded = true;
                }
            } else if (kind == 7 || kind == 8) {
                m_model->undoStack()->undo();
            } else if (kind == 9) {
                m_model->undoStack()->redo();
            } else if (kind == 10) {
                recorded = false;
                // Stays empty until the callback runs, so the check below also requires that the
                // save finished before returning.
                std::optional<bool> written;
                m_model->save([&written](bool ok) { written = ok; });
                QVERIFY2(written == true, qPrintable(where));
                lastSaved = savedComments(*m_model);
                savedIndex = m_model->undoStack()->index();
                QFile file(documentPath);
                QVERIFY(file.open(QIODevice::ReadOnly));
                // The file holds the layered result, so its count must match the comments as they
                // stand, with additions in and deletions out.
                QCOMPARE(VellumarDocument::decode(file.readAll()).comments.size(), lastSaved.size());
            }
            // These kinds can push a step, and a push discards the steps ahead. Saved at 5, undone
            // to 3 and then edited, the stack stands at 4; a later position 5 would be another
            // state, so the saved one is forgotten.
            if (kind < 7 || kind == 11) {
                if (indexBefore < savedIndex && m_model->undoStack()->index() != indexBefore)
                    savedIndex = -1;
            }
            // Checked one way only: different comments must be marked, but equal ones may be
            // marked too, for instance after a recorded round.
            if (savedComments(*m_model) != lastSaved)
                QVERIFY2(m_model->hasUnsavedChanges(), qPrintable(where));
            if (recorded)
                QVERIFY2(m_model->hasUnsavedChanges(), qPrintable(where));
            else if (m_model->undoStack()->index() == savedIndex)
                QVERIFY2(!m_model->hasUnsavedChanges(), qPrintable(where));
            // Deletion takes a comment out of the excluded layer, so no index may be in both.
            for (const qint64 index : m_model->editing().excluded())
                QVERIFY2(!m_model->editing().deletedComments().contains(index), qPrintable(where));
            verifyDerivedLists(*m_model, rows, where);
            // A failed check inside the helper returns only from the helper, so the test has to
            // stop itself here.
            if (QTest::currentTestFailed())
                return;
        }

        const Model::CommentLayers end = m_model->editing().commentLayers();
        const std::optional<CommentSource> endSource = m_model->source();
        // Undo may have left steps ahead, so the position is remembered instead of redoing to the
        // end of the stack.
        const int endIndex = m_model->undoStack()->index();
        const Model::WebReviewRounds log = m_model->webReview().webReviewRounds();
        m_model->undoStack()->setIndex(0);
        // Recorded rounds are not undo steps: going back to the start must leave their log as it
        // is.
        QVERIFY2(m_model->webReview().webReviewRounds() == log, qPrintable(u"seed %1, run %2"_qs.arg(seed).arg(run)));
        QVERIFY2(m_model->editing().commentLayers() == start, qPrintable(u"seed %1, run %2"_qs.arg(seed).arg(run)));
        QVERIFY2(m_model->source()->comments == imported.comments, qPrintable(u"seed %1"_qs.arg(seed)));
        // Edits, merged replies and saves work above the base, which must still equal the import
        // after the whole run.
        QVERIFY(m_model->baseSource() == imported);
        // At position 0 the review is unmarked only if the last save was made there and no round
        // has been recorded since.
        if (recorded)
            QVERIFY2(m_model->hasUnsavedChanges(), qPrintable(u"seed %1, run %2"_qs.arg(seed).arg(run)));
        else if (savedIndex == 0)
            QVERIFY2(!m_model->hasUnsavedChanges(), qPrintable(u"seed %1, run %2"_qs.arg(seed).arg(run)));
        m_model->undoStack()->setIndex(endIndex);
        // Redoing must reproduce the layers and the source exactly, so each step has to carry all
        // it needs to be applied again.
        QVERIFY2(m_model->editing().commentLayers() == end, qPrintable(u"seed %1, run %2"_qs.arg(seed).arg(run)));
        QVERIFY2(m_model->source() == endSource, qPrintable(u"seed %1, run %2"_qs.arg(seed).arg(run)));
    }
}

QTEST_MAIN(LayersTest)
#include "tst_layers.moc"
