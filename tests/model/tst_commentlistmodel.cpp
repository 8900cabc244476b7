#include "commentlisttesting.h"
#include "model/commentediting.h"
#include "model/commentlistmodel.h"
#include "model/webreviewsession.h"
#include "modelfixture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace CommentListTesting;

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

private:
    std::unique_ptr<ModelFixture> m_fixture;
    std::unique_ptr<ConverterModel> m_model;
};

void CommentListModelTest::init()
{
    // The old model's jobs pass its fixture's gates: the model goes first.
    m_model.reset();
    m_fixture = std::make_unique<ModelFixture>();
    QVERIFY(m_fixture->isValid());
    m_model = m_fixture->makeModel();
}

void CommentListModelTest::staysConsistentThroughAReview()
{
    CommentListModel rows(*m_model);
    QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
    open(*m_model, twelveComments(Rounds::some));
    QCOMPARE(rows.rowCount(), 12);
    m_model->editing().setSearch(u"colour"_qs);
    QCOMPARE(rows.rowCount(), 4);
    m_model->editing().setSearch(u"shot 1"_qs);
    m_model->editing().setSelectedReviewRound(2);
    m_model->editing().setSelectedReviewRound(std::nullopt);
    m_model->editing().setSearch({});
    m_model->editing().toggleCompleted(m_model->editing().visibleComments().at(4));
    m_model->editing().deleteComment(m_model->editing().visibleComments().at(5));
    QCOMPARE(rows.rowCount(), 11);
    m_model->undoStack()->undo();
    QCOMPARE(rows.rowCount(), 12);
    open(*m_model, twelveComments());
    QCOMPARE(rows.rowCount(), 12);
    m_model->resetDocument();
    QCOMPARE(rows.rowCount(), 0);
}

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
    m_model->editing().setSearch({});
    QVERIFY(!removed.isEmpty());
    QVERIFY(!inserted.isEmpty());
    QCOMPARE(resets.size(), 0);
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
    QVERIFY(!rows.index(4).data(CommentListModel::roundRole).isValid());
    QVERIFY(!rows.index(11).data(CommentListModel::includedRole).toBool());
    QVERIFY(rows.index(9).data(CommentListModel::includedRole).toBool());

    // Without the commenter the marker text starts with the comment's text.
    QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
    m_model->setIncludeCommenter(false);
    QVERIFY(!changed.isEmpty());
    QCOMPARE(rows.index(4).data(Qt::DisplayRole).toString(), u"Trim shot 4"_qs);
}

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
        QCOMPARE(first, last);
        touched.append(first.row());
    }
    QCOMPARE(touched, (QList<int>{3, 3, 5}));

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
    m_model->editing().editComment(m_model->editing().visibleComments().at(4));
    m_model->editing().setDraftText(u"Trim shot 4 tighter"_qs);
    m_model->editing().commitCommentDraft();
    m_model->editing().setSearch(u"tighter"_qs);
    QCOMPARE(rows.rowCount(), 1);
    QCOMPARE(rows.index(0).data(Qt::DisplayRole).toString(), u"Ana: Trim shot 4 tighter"_qs);
    // Taken back while the search hides it: the row comes back with the text as it stands.
    m_model->undoStack()->undo();
    QCOMPARE(rows.rowCount(), 0);
    m_model->editing().setSearch({});
    QCOMPARE(rows.index(rows.rowOf(id)).data(Qt::DisplayRole).toString(), u"Ana: Trim shot 4"_qs);
}

QTEST_GUILESS_MAIN(CommentListModelTest)
#include "tst_commentlistmodel.moc"
