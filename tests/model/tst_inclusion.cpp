/*
 * Checks which comments of an imported review take part in the export, and how excluding,
 * deleting, searching and selecting affect one another. Tests start from the ten comments that
 * init() imports and work through the model's editing() object. Exclusions, deletions and done
 * flags are undoable and are kept by comment index, next to the imported comments. The search only
 * narrows what is visible: the included counts and the selection go on covering the whole set.
 * Signal spies make sure that a change notifies no more than it has to.
 */
#include "layertesting.h"
#include "model/commentediting.h"
#include "modelfixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace LayerTesting;

class InclusionTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void countsAndEnableStates();
    void inclusionIsAStepThatNeverMarks();
    void doneFlagOfABaseComment();
    void deletingAnExcludedComment();
    void deletingTheEditedOrSelectedComment();
    void deletingTheShownComments();
    void nothingShownAsksNothing();
    void searchRefiltersOnlyOnAChange();
    void isFiltering_data();
    void isFiltering();
    void selectionOutlivesTheSearch();

private:
    // The fixture has to outlive the model, and the reverse order of member destruction ensures it
    // as long as the fixture is declared first.
    std::unique_ptr<ModelFixture> m_fixture;
    std::unique_ptr<ConverterModel> m_model;
};

// Gives each test function, and each data row, its own model with a freshly imported review.
// Indexes therefore stay the same between tests, while ids may not be relied on.
void InclusionTest::init()
{
    // The old model's jobs pass its fixture's gates: the model goes first.
    m_model.reset();
    m_fixture = std::make_unique<ModelFixture>();
    QVERIFY(m_fixture->isValid());
    m_model = m_fixture->makeModel();
    importReview(*m_model);
}

void InclusionTest::countsAndEnableStates()
{
    // Markers are counted per frame: comments 0 and 1 share frame 10, so ten comments make nine
    // markers.
    QCOMPARE(m_model->editing().includedCommentCount(), 10);
    QCOMPARE(m_model->editing().includedMarkerCount(), 9);
    QVERIFY(!m_model->editing().anyVisibleExcluded());
    QVERIFY(m_model->editing().anyVisibleIncluded());

    // One of the two comments on frame 10 left out: the frame keeps its marker.
    const QList<ReviewComment> first = {m_model->editing().visibleComments().first()};
    m_model->editing().excludeFromExport(first);
    QCOMPARE(m_model->editing().includedCommentCount(), 9);
    QCOMPARE(m_model->editing().includedMarkerCount(), 9);
    m_model->editing().includeInExport(first);

    // Comments 0 and 1 share frame 10, comment 2 sits on frame 24; comment 3 stays excluded.
    QSignalSpy counted(&m_model->editing(), &Model::CommentEditing::includedCommentCountChanged);
    // Excludes all but the first three visible comments. Those three sit on two frames, which
    // gives three comments but two markers.
    m_model->editing().excludeFromExport(m_model->editing().visibleComments().mid(3));
    QCOMPARE(m_model->editing().includedCommentCount(), 3);
    QCOMPARE(m_model->editing().includedMarkerCount(), 2);
    QVERIFY(!counted.isEmpty());

    // The counts cover the whole set, the enable states only what is shown.
    m_model->editing().setSearch(u"ben"_qs);
    QCOMPARE(m_model->editing().visibleComments().size(), 3);
    QCOMPARE(m_model->editing().includedCommentCount(), 3);
    m_model->editing().setSearch(u"cleo"_qs);
    // Cleo's comments are both among the excluded ones, so there is something to include and
    // nothing to exclude. Including them takes the count from 3 to 5.
    QVERIFY(m_model->editing().anyVisibleExcluded());
    QVERIFY(!m_model->editing().anyVisibleIncluded());
    m_model->editing().includeInExport(m_model->editing().visibleComments());
    QCOMPARE(m_model->editing().includedCommentCount(), 5);
    m_model->editing().setSearch(u"nobody"_qs);
    // With nothing visible both states are false, so neither action is offered.
    QVERIFY(!m_model->editing().anyVisibleExcluded());
    QVERIFY(!m_model->editing().anyVisibleIncluded());
}

// Changing the selection is undoable but doesn't make the review unsaved, and it signals neither
// the source nor the visible list, since the comments themselves stay the same.
void InclusionTest::inclusionIsAStepThatNeverMarks()
{
    QSignalSpy sourceChanged(m_model.get(), &ConverterModel::sourceChanged);
    QSignalSpy visibleChanged(&m_model->editing(), &Model::CommentEditing::visibleCommentsChanged);
    m_model->editing().setIncluded(false, commentAt(*m_model, 7));
    m_model->editing().setIncluded(false, commentAt(*m_model, 7)); // no change, still a step
    // Even an empty list pushes a step, the third one.
    m_model->editing().includeInExport({});
    QCOMPARE(m_model->undoStack()->count(), 3);
    QCOMPARE(m_model->undoStack()->undoText(), u"Change Selection"_qs);
    QCOMPARE(m_model->editing().excluded(), Model::CommentIndexes{7});
    QVERIFY(!m_model->hasUnsavedChanges());
    QCOMPARE(sourceChanged.count(), 0);
    QCOMPARE(visibleChanged.count(), 0);

    // Going to index 0 undoes all three steps at once, including the two that changed nothing.
    m_model->undoStack()->setIndex(0);
    QVERIFY(m_model->editing().excluded().isEmpty());
    QVERIFY(!m_model->hasUnsavedChanges());
}

// Comment 2 is already done in the imported file. Toggling it records a deviation from the import,
// which holds the flag but no text, so an edit of one part doesn't claim the other.
void InclusionTest::doneFlagOfABaseComment()
{
    const ReviewComment done = commentAt(*m_model, 2);
    QVERIFY(done.completed);
    m_model->editing().toggleCompleted(done);
    QCOMPARE(m_model->undoStack()->undoText(), u"Mark as Not Done"_qs);
    QCOMPARE(m_model->editing().editedComments().value(2).completed, false);
    QVERIFY(!m_model->editing().editedComments().value(2).text);
    QVERIFY(!commentAt(*m_model, 2).completed);
    QVERIFY(m_model->hasUnsavedChanges());

    // Fetched anew because the copy in done still holds the old flag. The undo text names the
    // state that the step leads to.
    m_model->editing().toggleCompleted(commentAt(*m_model, 2));
    QCOMPARE(m_model->undoStack()->undoText(), u"Mark as Done"_qs);
    m_model->undoStack()->undo();
    m_model->undoStack()->undo();
    QCOMPARE(commentAt(*m_model, 2), done);
    // Undoing both steps removes the record itself, so the comment is back to its imported state
    // and not merely edited to look like it.
    QVERIFY(m_model->editing().editedComments().isEmpty());
}

// A deleted comment doesn't stay in the excluded set: its index moves to the deleted one. Undo has
// to restore both, so the comment comes back still excluded.
void InclusionTest::deletingAnExcludedComment()
{
    m_model->editing().setIncluded(false, commentAt(*m_model, 6));
    const ReviewComment excluded = commentAt(*m_model, 6);
    m_model->editing().deleteComment(excluded);
    QVERIFY(m_model->editing().excluded().isEmpty());
    QCOMPARE(m_model->editing().deletedComments(), Model::CommentIndexes{6});
    m_model->undoStack()->undo();
    QCOMPARE(m_model->editing().excluded(), Model::CommentIndexes{6});
    QCOMPARE(commentAt(*m_model, 6), excluded);
}

// The draft is on comment 5 and the selection on comment 4, so each deletion below can be tied to
// the one thing it has to clear.
void InclusionTest::deletingTheEditedOrSelectedComment()
{
    m_model->editing().setSelectedCommentID(commentAt(*m_model, 4).id);
    m_model->editing().editComment(commentAt(*m_model, 5));
    // Another comment's deletion leaves both alone.
    m_model->editing().deleteComment(commentAt(*m_model, 3));
    QVERIFY(m_model->editing().commentDraft());
    QVERIFY(m_model->editing().selectedComment());

    m_model->editing().deleteComment(commentAt(*m_model, 5));
    QVERIFY(!m_model->editing().commentDraft());
    m_model->editing().deleteComment(commentAt(*m_model, 4));
    QCOMPARE(m_model->editing().selectedCommentID(), std::nullopt);
}

// Asking and deleting are two calls: the request only raises the confirmation flag, and
// deleteShownComments() lowers it and does the work.
void InclusionTest::deletingTheShownComments()
{
    const QList<ReviewComment> all = m_model->source()->comments;
    m_model->editing().setSearch(u"ben"_qs);
    QCOMPARE(indexes(m_model->editing().visibleComments()), (QList<qint64>{1, 2, 5}));
    m_model->editing().requestDeleteShownComments();
    QVERIFY(m_model->editing().isConfirmingBulkDelete());

    QSignalSpy sourceChanged(m_model.get(), &ConverterModel::sourceChanged);
    m_model->editing().deleteShownComments();
    QVERIFY(!m_model->editing().isConfirmingBulkDelete());
    // Three comments go with one source signal and one undo step, so a single undo brings them all
    // back in their old order.
    QCOMPARE(sourceChanged.count(), 1);
    QCOMPARE(m_model->source()->comments.size(), 7);
    QVERIFY(m_model->editing().visibleComments().isEmpty());
    QCOMPARE(m_model->undoStack()->count(), 1);
    QCOMPARE(m_model->undoStack()->undoText(), u"Delete Comments"_qs);

    m_model->undoStack()->undo();
    QCOMPARE(m_model->source()->comments, all);
    // The search is still "ben" at this point, which is why three comments are visible and not
    // ten.
    QCOMPARE(m_model->editing().visibleComments().size(), 3);
}

void InclusionTest::nothingShownAsksNothing()
{
    m_model->editing().setSearch(u"nobody"_qs);
    m_model->editing().requestDeleteShownComments();
    QVERIFY(!m_model->editing().isConfirmingBulkDelete());
    // Raises the flag by hand, as the request refuses to with nothing shown. Deleting must still
    // lower it, without an empty undo step or an unsaved mark.
    m_model->editing().setIsConfirmingBulkDelete(true);
    m_model->editing().deleteShownComments();
    QVERIFY(!m_model->editing().isConfirmingBulkDelete());
    QCOMPARE(m_model->undoStack()->count(), 0);
    QVERIFY(!m_model->hasUnsavedChanges());
}

void InclusionTest::searchRefiltersOnlyOnAChange()
{
    m_model->editing().setSearch(u"ana"_qs);
    QCOMPARE(indexes(m_model->editing().visibleComments()), (QList<qint64>{0, 4, 8}));
    QSignalSpy searchChanged(&m_model->editing(), &Model::CommentEditing::searchChanged);
    QSignalSpy visibleChanged(&m_model->editing(), &Model::CommentEditing::visibleCommentsChanged);
    QSignalSpy filteringChanged(&m_model->editing(), &Model::CommentEditing::isFilteringChanged);
    // Repeating the same text must send no signal at all.
    m_model->editing().setSearch(u"ana"_qs);
    QCOMPARE(searchChanged.count(), 0);
    QCOMPARE(visibleChanged.count(), 0);
    QCOMPARE(filteringChanged.count(), 0);
    // A query that shows the same comments stores an equal list: no notification.
    m_model->editing().setSearch(u"ana r"_qs);
    QCOMPARE(searchChanged.count(), 1);
    QCOMPARE(visibleChanged.count(), 0);
    // Exclusions do not filter.
    m_model->editing().setIncluded(false, commentAt(*m_model, 0));
    QCOMPARE(visibleChanged.count(), 0);
}

// Spaces, tabs and no-break spaces alone count as no search and show all ten. A line break does
// count as a search and matches nothing. The padding around "dev" doesn't stop it from matching.
void InclusionTest::isFiltering_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<bool>("filtering");
    QTest::addColumn<int>("shown");
    QTest::newRow("empty") << QString() << false << 10;
    QTest::newRow("spaces and tabs") << u"  \t "_qs << false << 10;
    QTest::newRow("no-break space") << u"\u00A0"_qs << false << 10;
    QTest::newRow("a line break") << u"\n"_qs << true << 0;
    QTest::newRow("a word") << u" dev "_qs << true << 2;
}

void InclusionTest::isFiltering()
{
    QFETCH(QString, search);
    QFETCH(bool, filtering);
    QFETCH(int, shown);
    m_model->editing().setSearch(search);
    QCOMPARE(m_model->editing().isFiltering(), filtering);
    QCOMPARE(m_model->editing().visibleComments().size(), shown);
}

void InclusionTest::selectionOutlivesTheSearch()
{
    const ReviewComment selected = commentAt(*m_model, 6);
    QSignalSpy selectedChanged(&m_model->editing(), &Model::CommentEditing::selectedCommentChanged);
    m_model->editing().setSelectedCommentID(selected.id);
    // The second call sets the same id, so only one signal is expected.
    m_model->editing().setSelectedCommentID(selected.id);
    QCOMPARE(selectedChanged.count(), 1);
    // Comment 6 isn't among Ben's comments 1, 2 and 5. It is still found, because the selection is
    // looked up in the whole set and not in the visible list.
    m_model->editing().setSearch(u"ben"_qs);
    QCOMPARE(m_model->editing().selectedComment(), selected);

    // A new import numbers its comments afresh: the old id is kept and selects nothing.
    importReview(*m_model);
    QCOMPARE(m_model->editing().selectedCommentID(), selected.id);
    QCOMPARE(m_model->editing().selectedComment(), std::nullopt);
    // An id that belongs to no comment is accepted as well and gives no selected comment, so
    // callers have to handle an id without a comment.
    m_model->editing().setSelectedCommentID(QUuid::createUuid());
    QCOMPARE(m_model->editing().selectedComment(), std::nullopt);
}

QTEST_MAIN(InclusionTest)
#include "tst_inclusion.moc"
