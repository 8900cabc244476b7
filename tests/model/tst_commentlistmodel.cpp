/*
 * Runs CommentListModel on top of a real ConverterModel and checks that its rows keep up with the
 * comments the editing part shows. Changes go in through m_model, by opening a set, searching,
 * editing, undoing or changing an export setting; the results are read back from the list's roles,
 * rowOf(), rowLabel() and the signals a view would get. The fixture and the model are made anew
 * before each test, while the list is a local of the test and so is gone before its model is
 * replaced. The larger sets also exercise work the list puts off to later turns of the event loop.
 */
#include "commentlisttesting.h"
#include "model/commentediting.h"
#include "model/commentlistmodel.h"
#include "model/exportsettings.h"
#include "model/webreviewsession.h"
#include "modelfixture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace CommentListTesting;

namespace {

// What can happen to a comment between two readings of its label; the first two must leave the
// label as it was.
enum class LabelChange { hiddenAndShown, markedDone, textEdited, commenterRenamed, commenterLeftOut };

/// `count` comments one frame apart, each with an id of its own.
CommentSource manyComments(qsizetype count)
{
    // Only the comments are replaced, so the other fields of the source keep the values the helper
    // set gives them.
    CommentSource source = twelveComments();
    source.comments.clear();
    for (qsizetype i = 0; i < count; ++i) {
        ReviewComment comment;
        comment.index = i;
        comment.frame = i;
        comment.commenter = u"Ana"_qs;
        comment.text = u"Note %1"_qs.arg(i);
        source.comments.append(comment);
    }
    // Frames run from 0 to count - 1, so the last comment still lies within the length.
    source.totalFrames = count;
    return source;
}

/// The rows are the shown comments, in their order, and each is found by its id.
void verifyRowsAreTheShownComments(const CommentListModel &rows, const QList<ReviewComment> &shown)
{
    // A failed check returns from this helper only. Callers that go on with a loop ask
    // QTest::currentTestFailed() afterwards.
    QCOMPARE(rows.rowCount(), shown.size());
    for (int row = 0; row < rows.rowCount(); ++row) {
        QCOMPARE(rows.index(row).data(CommentListModel::idRole).toUuid(), shown.at(row).id);
        // Compares the id at the row found, not the row number, so it also holds where two rows
        // share an id. A row of -1 gives an invalid index and fails.
        QCOMPARE(rows.index(rows.rowOf(shown.at(row).id)).data(CommentListModel::idRole).toUuid(), shown.at(row).id);
    }
}

} // namespace

// This specializes a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(LabelChange)

class CommentListModelTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void staysConsistentThroughAReview();
    void filteringRemovesAndInsertsRows();
    void rowsShowTheComment();
    void hoverAndEditsChangeOnlyTheirRows();
    void textEditedWhileHiddenShowsWhenBack();
    void labelIsMadeAgainOnlyWhenItChanges_data();
    void labelIsMadeAgainOnlyWhenItChanges();
    void repeatedIdsFollowTheShownList();
    void earlierSetsLeaveNoRowsBehind();
    void setOfAnySizeIsFoundByID_data();
    void setOfAnySizeIsFoundByID();
    void aLargeSetFollowsAnother_data();
    void aLargeSetFollowsAnother();

private:
    std::unique_ptr<ModelFixture> m_fixture;
    std::unique_ptr<ConverterModel> m_model;
};

void CommentListModelTest::init()
{
    // The old model's jobs pass its fixture's gates: the model goes first.
    m_model.reset();
    m_fixture = std::make_unique<ModelFixture>();
    // A failure here makes Qt Test skip the test function, so none runs on an unusable fixture.
    QVERIFY(m_fixture->isValid());
    m_model = m_fixture->makeModel();
}

// The tester checks the model's signals and indexes at every change, so the steps without a check
// of their own are tested too. Row counts are compared where a step must have a known effect.
void CommentListModelTest::staysConsistentThroughAReview()
{
    CommentListModel rows(*m_model);
    // Attached while the list is still empty, so that it also sees the first set come in.
    QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
    open(*m_model, twelveComments(Rounds::some));
    QCOMPARE(rows.rowCount(), 12);
    m_model->editing().setSearch(u"colour"_qs);
    QCOMPARE(rows.rowCount(), 4);
    m_model->editing().setSearch(u"shot 1"_qs);
    // The round narrows a list the search has already narrowed. The two are then released one
    // after the other, so rows come back in two steps.
    m_model->editing().setSelectedReviewRound(2);
    m_model->editing().setSelectedReviewRound(std::nullopt);
    m_model->editing().setSearch({});
    m_model->editing().toggleCompleted(m_model->editing().visibleComments().at(4));
    m_model->editing().deleteComment(m_model->editing().visibleComments().at(5));
    QCOMPARE(rows.rowCount(), 11);
    // Takes back the deletion alone, the latest step, and the row returns.
    m_model->undoStack()->undo();
    QCOMPARE(rows.rowCount(), 12);
    open(*m_model, twelveComments());
    QCOMPARE(rows.rowCount(), 12);
    m_model->resetDocument();
    QCOMPARE(rows.rowCount(), 0);
}

// A filter must be reported as removals and insertions. A reset would throw away a view's
// selection and scroll position.
void CommentListModelTest::filteringRemovesAndInsertsRows()
{
    open(*m_model, twelveComments());
    CommentListModel rows(*m_model);
    QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);
    QSignalSpy removed(&rows, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&rows, &QAbstractItemModel::rowsInserted);
    // A kept row stays the same index: what a view's selection and scroll position hang on.
    const QPersistentModelIndex kept = rows.index(rows.rowOf(m_model->editing().visibleComments().at(9).id));

    m_model->editing().setSearch(u"colour"_qs);
    // Clearing the search brings the hidden rows back around those that stayed.
    m_model->editing().setSearch({});
    QVERIFY(!removed.isEmpty());
    QVERIFY(!inserted.isEmpty());
    QCOMPARE(resets.size(), 0);
    // A persistent index turns invalid once its row is removed. It can be valid here only if the
    // row stayed through the search, and its number is 9 again once the rows before it are back.
    QVERIFY(kept.isValid());
    QCOMPARE(kept.row(), 9);
    QCOMPARE(kept.data(CommentListModel::idRole).toUuid(), m_model->editing().visibleComments().at(9).id);
    for (int row = 0; row < rows.rowCount(); ++row)
        QCOMPARE(rows.index(row).data(CommentListModel::idRole).toUuid(), m_model->editing().visibleComments().at(row).id);
}

void CommentListModelTest::rowsShowTheComment()
{
    open(*m_model, twelveComments(Rounds::some));
    CommentListModel rows(*m_model);
    const QModelIndex done = rows.index(2);
    QCOMPARE(rows.index(4).data(Qt::DisplayRole).toString(), u"Ana: Trim shot 4"_qs);
    QCOMPARE(done.data(CommentListModel::timecodeRole).toString(), u"00:00:00:20"_qs);
    QVERIFY(done.data(CommentListModel::completedRole).toBool());
    QVERIFY(done.data(CommentListModel::drawingRole).toBool());
    QCOMPARE(done.data(CommentListModel::roundRole).toLongLong(), 2);
    QCOMPARE(done.data(CommentListModel::roundTitleRole).toString(), m_model->webReview().reviewRoundTitle(2));
    // A comment without a round gives an invalid value, not 0, so a view can tell that there is
    // none.
    QVERIFY(!rows.index(4).data(CommentListModel::roundRole).isValid());
    QVERIFY(!rows.index(11).data(CommentListModel::includedRole).toBool());
    QVERIFY(rows.index(9).data(CommentListModel::includedRole).toBool());

    // Without the commenter the marker text starts with the comment's text.
    QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
    m_model->exports().setIncludeCommenter(false);
    // The label depends on an export setting, so changing that must be announced, or a view would
    // go on showing the old text.
    QVERIFY(!changed.isEmpty());
    QCOMPARE(rows.index(4).data(Qt::DisplayRole).toString(), u"Trim shot 4"_qs);
}

// Hovering and marking done must reach a view as changes to existing rows, so that it need not
// redraw the whole list.
void CommentListModelTest::hoverAndEditsChangeOnlyTheirRows()
{
    open(*m_model, twelveComments());
    CommentListModel rows(*m_model);
    QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
    QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);
    m_model->editing().setHoveredCommentID(m_model->editing().visibleComments().at(3).id);
    m_model->editing().setHoveredCommentID(m_model->editing().visibleComments().at(5).id);
    QVERIFY(rows.index(5).data(CommentListModel::hoveredRole).toBool());
    QVERIFY(!rows.index(3).data(CommentListModel::hoveredRole).toBool());
    QList<int> touched;
    for (const QList<QVariant> &signal : changed) {
        const auto first = signal.at(0).value<QModelIndex>();
        const auto last = signal.at(1).value<QModelIndex>();
        // Each hover signal covers a single row; a range would touch rows whose state did not
        // change.
        QCOMPARE(first, last);
        touched.append(first.row());
    }
    // Row 3 changes when the hover arrives and again when it leaves, before row 5 lights up.
    QCOMPARE(touched, (QList<int>{3, 3, 5}));

    // Drops the hover signals, so that only those of the next edit are looked at.
    changed.clear();
    m_model->editing().toggleCompleted(m_model->editing().visibleComments().at(7));
    QCOMPARE(resets.size(), 0);
    QVERIFY(rows.index(7).data(CommentListModel::completedRole).toBool());
    bool rowSevenChanged = false;
    for (const QList<QVariant> &signal : changed)
        rowSevenChanged |= signal.at(0).value<QModelIndex>().row() <= 7 && signal.at(1).value<QModelIndex>().row() >= 7;
    QVERIFY(rowSevenChanged);
}

void CommentListModelTest::textEditedWhileHiddenShowsWhenBack()
{
    open(*m_model, twelveComments());
    CommentListModel rows(*m_model);
    const QUuid id = m_model->editing().visibleComments().at(4).id;
    QCOMPARE(rows.index(4).data(Qt::DisplayRole).toString(), u"Ana: Trim shot 4"_qs);
    // An edit goes through a draft: it is begun on the comment, changed, and applied on commit as
    // a step that undo can take back.
    m_model->editing().editComment(m_model->editing().visibleComments().at(4));
    m_model->editing().setDraftText(u"Trim shot 4 tighter"_qs);
    m_model->editing().commitCommentDraft();
    m_model->editing().setSearch(u"tighter"_qs);
    QCOMPARE(rows.rowCount(), 1);
    QCOMPARE(rows.index(0).data(Qt::DisplayRole).toString(), u"Ana: Trim shot 4 tighter"_qs);
    // Taken back while the search hides it: the row comes back with the text as it stands.
    m_model->undoStack()->undo();
    // With the old text back, the comment no longer matches "tighter".
    QCOMPARE(rows.rowCount(), 0);
    m_model->editing().setSearch({});
    QCOMPARE(rows.index(rows.rowOf(id)).data(Qt::DisplayRole).toString(), u"Ana: Trim shot 4"_qs);
}

void CommentListModelTest::labelIsMadeAgainOnlyWhenItChanges_data()
{
    QTest::addColumn<LabelChange>("change");
    QTest::addColumn<bool>("madeAgain");
    QTest::addColumn<QString>("text");
    QTest::newRow("hidden by a search, then shown") << LabelChange::hiddenAndShown << false << u"Ana: Trim shot 4"_qs;
    QTest::newRow("marked done") << LabelChange::markedDone << false << u"Ana: Trim shot 4"_qs;
    QTest::newRow("text edited") << LabelChange::textEdited << true << u"Ana: Trim shot 4 tighter"_qs;
    QTest::newRow("commenter renamed") << LabelChange::commenterRenamed << true << u"Bo: Trim shot 4"_qs;
    QTest::newRow("commenter left out") << LabelChange::commenterLeftOut << true << u"Trim shot 4"_qs;
}

// Runs one kind of change on row 4 and compares its label before and after. The slot must stay in
// every case; the stamp must change exactly when the text does.
void CommentListModelTest::labelIsMadeAgainOnlyWhenItChanges()
{
    // A view keeps a row's measures under the label's stamp: a stamp kept over a changed text
    // leaves the row at the old text's height.
    QFETCH(LabelChange, change);
    QFETCH(bool, madeAgain);
    QFETCH(QString, text);
    open(*m_model, twelveComments());
    CommentListModel rows(*m_model);
    const ReviewComment comment = m_model->editing().visibleComments().at(4);
    const CommentListModel::RowLabel before = rows.rowLabel(4);
    // Copied out now, because the label is read again after the change and compared with these.
    const int slot = before.slot;
    const quint64 stamp = before.stamp;
    QVERIFY(stamp != 0);
    QVERIFY(slot < rows.slotCount());
    switch (change) {
    case LabelChange::hiddenAndShown:
        m_model->editing().setSearch(u"colour"_qs);
        // The row must really be gone, or the case would not test a return.
        QCOMPARE(rows.rowOf(comment.id), -1);
        m_model->editing().setSearch({});
        break;
    case LabelChange::markedDone:
        m_model->editing().toggleCompleted(comment);
        break;
    case LabelChange::textEdited:
    case LabelChange::commenterRenamed:
        m_model->editing().editComment(comment);
        if (change == LabelChange::textEdited)
            m_model->editing().setDraftText(u"Trim shot 4 tighter"_qs);
        else
            m_model->editing().setDraftCommenter(u"Bo"_qs);
        m_model->editing().commitCommentDraft();
        break;
    case LabelChange::commenterLeftOut:
        m_model->exports().setIncludeCommenter(false);
        break;
    }
    // Looked up again by id, since the row may have left and come back.
    const int row = rows.rowOf(comment.id);
    QVERIFY(row >= 0);
    const CommentListModel::RowLabel after = rows.rowLabel(row);
    QCOMPARE(after.slot, slot);
    // Checked in both directions: a needless new stamp would have a view measure the row again for
    // nothing.
    QCOMPARE(after.stamp != stamp, madeAgain);
    QCOMPARE(after.text, text);
    QCOMPARE(rows.index(row).data().toString(), text);
    // Asked again, the label stands.
    QCOMPARE(rows.rowLabel(row).stamp, after.stamp);
}

void CommentListModelTest::repeatedIdsFollowTheShownList()
{
    // A file may repeat an id: the rows still follow the shown list through filters.
    CommentSource source = twelveComments();
    // Rows 3, 6 and 9 now share one id.
    source.comments[6].id = source.comments[3].id;
    source.comments[9].id = source.comments[3].id;
    open(*m_model, source);
    CommentListModel rows(*m_model);
    QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The second search follows the first without clearing it, so a single step both hides and
    // shows rows that share the id.
    for (const QString &search : {u"colour"_qs, u"shot 1"_qs, QString(), u"Trim"_qs, QString()}) {
        m_model->editing().setSearch(search);
        QCOMPARE(rows.rowCount(), m_model->editing().visibleComments().size());
        // Compared by position, because a lookup by id can give only one of the rows that share
        // it.
        for (int row = 0; row < rows.rowCount(); ++row)
            QCOMPARE(rows.index(row).data(CommentListModel::idRole).toUuid(), m_model->editing().visibleComments().at(row).id);
    }
}

void CommentListModelTest::earlierSetsLeaveNoRowsBehind()
{
    // Each set opened brings comments of new ids; the list keeps up with every one and does not
    // hold on to all the ids it has ever shown.
    constexpr qsizetype count = 1000;
    constexpr int sets = 8;
    // Made before any set is open and kept through all eight, so whatever it held on to would add
    // up.
    CommentListModel rows(*m_model);
    QList<QUuid> firstIds;
    for (int set = 0; set < sets; ++set) {
        open(*m_model, manyComments(count));
        if (set == 0) {
            for (const ReviewComment &comment : m_model->editing().visibleComments())
                firstIds.append(comment.id);
        }
        // "Note 1" matches 1, 10 to 19 and 100 to 199, which is 111 of the 1000 rows; the empty
        // search then brings back the rest.
        for (const QString &search : {u"Note 1"_qs, QString()}) {
            m_model->editing().setSearch(search);
            verifyRowsAreTheShownComments(rows, m_model->editing().visibleComments());
            if (QTest::currentTestFailed())
                return;
        }
    }
    // Eight sets bring 8000 ids in all. Staying below that shows that slots of earlier sets are
    // given up or used again.
    QVERIFY(rows.slotCount() < sets * count);
    // An id of the first set must no longer lead to a row, even where its slot now serves another
    // comment.
    for (const QUuid &id : std::as_const(firstIds))
        QCOMPARE(rows.rowOf(id), -1);
    QCOMPARE(rows.index(7).data().toString(), u"Ana: Note 7"_qs);
}

void CommentListModelTest::setOfAnySizeIsFoundByID_data()
{
    QTest::addColumn<qsizetype>("count");
    QTest::addColumn<bool>("repeatedID");
    QTest::addColumn<bool>("loopTurns");
    // A large first set has its ids looked up before the list had the turns to enter them, or after.
    QTest::newRow("small") << qsizetype(300) << false << false;
    QTest::newRow("small, an id twice") << qsizetype(300) << true << false;
    QTest::newRow("large, looked up at once") << qsizetype(45000) << false << false;
    QTest::newRow("large, after the turns") << qsizetype(45000) << false << true;
    QTest::newRow("large, an id twice, at once") << qsizetype(45000) << true << false;
    QTest::newRow("large, an id twice, after the turns") << qsizetype(45000) << true << true;
}

// Checks lookup by id in sets of 300 and 45000 comments, before and after the list has had turns
// of the event loop, and with an id that occurs twice.
void CommentListModelTest::setOfAnySizeIsFoundByID()
{
    QFETCH(qsizetype, count);
    QFETCH(bool, repeatedID);
    QFETCH(bool, loopTurns);
    CommentSource source = manyComments(count);
    // Row 250 of the small set and 44950 of the large one, far from the rows at the top.
    const qsizetype later = count - 50;
    // Rows 100 and later then share an id.
    if (repeatedID)
        source.comments[later].id = source.comments[100].id;
    CommentListModel rows(*m_model);
    // Watches from before the set is opened, so a reset on the first filling would count as well.
    QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);
    open(*m_model, source);
    // A row far down is drawn before the list has reached it between turns.
    QCOMPARE(rows.index(int(later)).data().toString(), u"Ana: Note %1"_qs.arg(later));
    if (loopTurns) {
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
    }
    // An id shown twice is found at its later row.
    QCOMPARE(qsizetype(rows.rowOf(source.comments[100].id)), repeatedID ? later : qsizetype(100));
    QCOMPARE(qsizetype(rows.rowOf(source.comments[count - 1].id)), count - 1);

    // A search of a few runs of rows: removals and insertions, unless an id is shown twice.
    const QString search = u"Note %1"_qs.arg(later / 10);
    for (const QString &query : {search, QString()}) {
        m_model->editing().setSearch(query);
        verifyRowsAreTheShownComments(rows, m_model->editing().visibleComments());
        if (QTest::currentTestFailed())
            return;
    }
    // Cuts both ways: ids that are all different must cause no reset, and a repeated one must
    // cause at least one.
    QCOMPARE(resets.isEmpty(), !repeatedID);
}

void CommentListModelTest::aLargeSetFollowsAnother_data()
{
    QTest::addColumn<qsizetype>("count");
    QTest::addColumn<bool>("sameIDs");
    // Another review's set comes in as a first set does; the same review's keeps its rows. The
    // largest sets replaced are freed on a pool thread.
    QTest::newRow("another review") << qsizetype(45000) << false;
    QTest::newRow("the same review, one text changed") << qsizetype(45000) << true;
    QTest::newRow("another review, freed elsewhere") << qsizetype(120000) << false;
}

// Replaces one large set by another and checks that the list follows without a reset, whether the
// ids are new or the same.
void CommentListModelTest::aLargeSetFollowsAnother()
{
    QFETCH(qsizetype, count);
    QFETCH(bool, sameIDs);
    const CommentSource first = manyComments(count);
    // A copy keeps the ids, as when the same review is read again; a newly made set has ids of its
    // own.
    CommentSource second = sameIDs ? first : manyComments(count);
    second.comments[count / 2].text = u"Changed"_qs;
    CommentListModel rows(*m_model);
    QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
    open(*m_model, first);
    // Lets the list do what it left for later turns, so that the second set meets a settled one.
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
    // Made after the first set is in, so only the replacement is counted.
    QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);
    open(*m_model, second);
    // A reset has a view measure every row again to keep its place: never for a whole new set.
    QVERIFY(resets.isEmpty());
    QCOMPARE(rows.index(int(count / 2)).data().toString(), u"Ana: Changed"_qs);
    // With the ids kept, comment 7 is still found at its row; with new ids, the old one must lead
    // nowhere.
    QCOMPARE(rows.rowOf(first.comments[7].id), sameIDs ? 7 : -1);
    verifyRowsAreTheShownComments(rows, m_model->editing().visibleComments());
    // The new set's rows then follow a search as any set's do.
    for (const QString &query : {u"Note 4"_qs, QString()}) {
        // "Note 4" shows 6111 of the 45000 rows (1 + 10 + 100 + 1000 + 5000) and 11111 of the
        // 120000, in runs spread over the list.
        m_model->editing().setSearch(query);
        verifyRowsAreTheShownComments(rows, m_model->editing().visibleComments());
        if (QTest::currentTestFailed())
            return;
    }
}

QTEST_GUILESS_MAIN(CommentListModelTest)
#include "tst_commentlistmodel.moc"
