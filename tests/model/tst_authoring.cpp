/*
 * Takes comment drafts through their life in the model: opened for a new or an existing comment,
 * filled field by field, committed or refused, and undone. Each test works on an imported review
 * whose comments are numbered from 0 up, while comments written here count down from -1. A commit
 * is checked where it leaves traces: the comment itself, the default commenter name in the model
 * and its settings, and the undo stack.
 */
#include "layertesting.h"
#include "model/commentediting.h"
#include "model/importsettings.h"
#include "modelfixture.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTest>

using namespace LayerTesting;

class AuthoringTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void trimming_data();
    void trimming();
    void draftFrame_data();
    void draftFrame();
    void newCommentsCountDown();
    void movingABaseComment();
    void anUnchangedEditIsStillAStep();
    void openDraftStaysWhileOpen();
    void inPlaceEditsNotifyAsEdits();
    void nothingOpensWithoutASet();

private:
    // Declared before the model, so that at the end of the test object the model goes first; it
    // was given pointers to the fixture's dialogs, workspace, media and gates.
    std::unique_ptr<ModelFixture> m_fixture;
    std::unique_ptr<ConverterModel> m_model;
};

// Qt Test runs this before each test function and again for each data row, so no row sees the
// comments, undo steps or settings of another.
void AuthoringTest::init()
{
    m_fixture = std::make_unique<ModelFixture>();
    QVERIFY(m_fixture->isValid());
    m_model = m_fixture->makeModel();
    importReview(*m_model);
    // A known default name lets the tests tell whether a commit replaced it.
    m_model->imports().setCommenterName(u"Default"_qs);
}

// The first four columns are what goes into the draft, the last four what must come out. Commenter
// and marker name lose outer spaces, the text loses outer line breaks too.
void AuthoringTest::trimming_data()
{
    QTest::addColumn<bool>("edit");
    QTest::addColumn<QString>("commenter");
    QTest::addColumn<QString>("markerName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("savedCommenter");
    QTest::addColumn<std::optional<QString>>("savedMarkerName");
    QTest::addColumn<QString>("savedText");
    QTest::addColumn<QString>("defaultCommenter");

    const std::optional<QString> none;
    QTest::newRow("new: commenter with spaces") << false << u"  Ann  "_qs << QString() << u"note"_qs << u"Ann"_qs
                                                << none << u"note"_qs << u"Ann"_qs;
    // An edit saves the trimmed name on the comment but leaves the default for new comments alone,
    // unlike the row above.
    QTest::newRow("edit: commenter with spaces") << true << u"  Ann  "_qs << QString() << u"note"_qs << u"Ann"_qs
                                                 << none << u"note"_qs << u"Default"_qs;
    // The no-break space is trimmed like a plain one. The comment is saved with an empty
    // commenter, and an empty name does not replace the default.
    QTest::newRow("new: commenter of spaces") << false << u" \u00A0 "_qs << QString() << u"note"_qs << QString()
                                              << none << u"note"_qs << u"Default"_qs;
    QTest::newRow("new: commenter keeps line breaks") << false << u"\nAnn "_qs << QString() << u"note"_qs
                                                      << u"\nAnn"_qs << none << u"note"_qs << u"\nAnn"_qs;
    // A marker name that trims to nothing is saved as no name, not as an empty string.
    QTest::newRow("marker name of spaces") << false << u"Ann"_qs << u"   "_qs << u"note"_qs << u"Ann"_qs << none
                                           << u"note"_qs << u"Ann"_qs;
    QTest::newRow("marker name A1") << false << u"Ann"_qs << u" A1 "_qs << u"note"_qs << u"Ann"_qs
                                    << std::optional<QString>(u"A1"_qs) << u"note"_qs << u"Ann"_qs;
    QTest::newRow("text wrapped in spaces and line breaks") << false << u"Ann"_qs << QString() << u"\n word \n"_qs
                                                            << u"Ann"_qs << none << u"word"_qs << u"Ann"_qs;
}

void AuthoringTest::trimming()
{
    QFETCH(bool, edit);
    QFETCH(QString, commenter);
    QFETCH(QString, markerName);
    QFETCH(QString, text);
    QFETCH(QString, savedCommenter);
    QFETCH(std::optional<QString>, savedMarkerName);
    QFETCH(QString, savedText);
    QFETCH(QString, defaultCommenter);

    if (edit)
        m_model->editing().editComment(commentAt(*m_model, 5));
    else
        m_model->editing().beginNewComment();
    m_model->editing().setDraftCommenter(commenter);
    m_model->editing().setDraftMarkerName(markerName);
    m_model->editing().setDraftText(text);
    QVERIFY(m_model->editing().canCommitCommentDraft());
    m_model->editing().commitCommentDraft();
    QVERIFY(!m_model->editing().commentDraft());

    // The first comment written after an import has index -1; an edited one keeps its own index.
    const ReviewComment saved = commentAt(*m_model, edit ? 5 : -1);
    QCOMPARE(saved.commenter, savedCommenter);
    QCOMPARE(saved.markerName(), savedMarkerName);
    QCOMPARE(saved.text, savedText);
    QCOMPARE(m_model->imports().commenterName(), defaultCommenter);
    // Read through a store of its own on the same INI file, so the name must have left the model.
    QCOMPARE(m_fixture->settings().value(u"commenterName"_qs).toString(), defaultCommenter);
    QCOMPARE(m_model->undoStack()->undoText(), edit ? u"Edit Comment"_qs : u"Add Comment"_qs);
}

void AuthoringTest::draftFrame_data()
{
    QTest::addColumn<int>("framesPerSecond");
    QTest::addColumn<QString>("timecode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<qint64>>("frame");
    QTest::addColumn<bool>("committable");
    // At 24 fps the frame field runs from 0 to 23, so 24 gives no frame and blocks the commit. At
    // 25 fps the same timecode is valid: 1 × 25 + 24 = 49.
    QTest::newRow("24 frames at 24 fps") << 24 << u"00:00:01:24"_qs << u"x"_qs << std::optional<qint64>() << false;
    QTest::newRow("24 frames at 25 fps") << 25 << u"00:00:01:24"_qs << u"x"_qs << std::optional<qint64>(49) << true;
    // The frame is plain arithmetic, 3600 s × 24 = 86400, and a late time does not block the
    // commit.
    QTest::newRow("past the video's end") << 24 << u"01:00:00:00"_qs << u"x"_qs << std::optional<qint64>(86400)
                                          << true;
    QTest::newRow("text of spaces and line breaks") << 24 << u"00:00:00:00"_qs << u" \n\t\r\n "_qs
                                                    << std::optional<qint64>(0) << false;
}

void AuthoringTest::draftFrame()
{
    QFETCH(int, framesPerSecond);
    QFETCH(QString, timecode);
    QFETCH(QString, text);
    QFETCH(std::optional<qint64>, frame);
    QFETCH(bool, committable);
    // Replaces the review from init with one at the row's rate, which decides how the timecode is
    // read.
    importReview(*m_model, rate(framesPerSecond));
    m_model->editing().beginNewComment();
    QSignalSpy frameChanged(&m_model->editing(), &Model::CommentEditing::draftFrameChanged);
    m_model->editing().setDraftTimecode(timecode);
    m_model->editing().setDraftText(text);
    QVERIFY(!frameChanged.isEmpty());
    QCOMPARE(m_model->editing().draftFrame(), frame);
    QCOMPARE(m_model->editing().canCommitCommentDraft(), committable);
    // Called for refused drafts as well: the commit must then do nothing, so the draft stays open
    // and no comment is added.
    m_model->editing().commitCommentDraft();
    QCOMPARE(m_model->editing().commentDraft().has_value(), !committable);
    QCOMPARE(m_model->editing().authoredComments().size(), committable ? 1 : 0);
}

void AuthoringTest::newCommentsCountDown()
{
    addComment(*m_model, 1, u"first"_qs);
    m_model->editing().beginNewComment();
    m_model->editing().setDraftCommenter(u"Ann"_qs);
    m_model->editing().setDraftText(u"second"_qs);
    m_model->editing().commitCommentDraft();
    QCOMPARE(indexes(m_model->editing().authoredComments()), (QList<qint64>{-1, -2}));
    QCOMPARE(m_model->imports().commenterName(), u"Ann"_qs);

    // Undo frees the index, so the next comment takes -2 again, but the default commenter stays
    // Ann: it is not part of the undo step.
    m_model->undoStack()->undo();
    QCOMPARE(m_model->editing().nextAuthoredIndex(), -2);
    QCOMPARE(m_model->imports().commenterName(), u"Ann"_qs);
    addComment(*m_model, 2, u"third"_qs);
    QCOMPARE(indexes(m_model->editing().authoredComments()), (QList<qint64>{-1, -2}));
    QCOMPARE(m_model->editing().authoredComments().last().text, u"third"_qs);

    // The model is destroyed before the raw file is read, so the check sees what remains on disk
    // without it.
    m_model.reset();
    QFile file(m_fixture->settingsPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("commenterName=Ann"));
}

void AuthoringTest::movingABaseComment()
{
    const ReviewComment read = commentAt(*m_model, 0);
    QCOMPARE(read.frame, 10);
    m_model->editing().editComment(read);
    QCOMPARE(m_model->editing().commentDraft()->timecode, u"00:00:00:10"_qs);
    m_model->editing().setDraftTimecode(u"00:00:00:02"_qs);
    m_model->editing().commitCommentDraft();
    // Only the time was changed, and it is kept as entered.
    Model::CommentEdit moved;
    moved.timecode = u"00:00:00:02"_qs;
    // Edits are kept by the comment's index, apart from the comment as read. This one holds a
    // timecode and nothing else, since fields left as they were are not recorded.
    QCOMPARE(m_model->editing().editedComments().value(0), moved);
    // The comment moves from frame 10 to 2 but keeps its id and index, so it is still the same
    // comment.
    QCOMPARE(commentAt(*m_model, 0).frame, 2);
    QCOMPARE(commentAt(*m_model, 0).id, read.id);
    QCOMPARE(m_model->source()->comments.first().index, 0);

    m_model->undoStack()->undo();
    QCOMPARE(commentAt(*m_model, 0), read);
}

// Committing a draft opened and left as it was still adds one undo step and marks the document as
// changed. The count of 1 also shows that the import in init adds no step.
void AuthoringTest::anUnchangedEditIsStillAStep()
{
    m_model->editing().editComment(commentAt(*m_model, 2));
    m_model->editing().commitCommentDraft();
    QCOMPARE(m_model->undoStack()->count(), 1);
    QCOMPARE(m_model->undoStack()->undoText(), u"Edit Comment"_qs);
    QVERIFY(m_model->hasUnsavedChanges());
    QCOMPARE(m_model->imports().commenterName(), u"Default"_qs);
}

void AuthoringTest::openDraftStaysWhileOpen()
{
    m_model->editing().beginNewComment();
    // Without a player the playhead is at the start.
    QCOMPARE(m_model->editing().commentDraft()->timecode, u"00:00:00:00"_qs);
    QCOMPARE(m_model->editing().commentDraft()->commenter, u"Default"_qs);
    m_model->editing().setDraftText(u"typing"_qs);
    const CommentDraft open = *m_model->editing().commentDraft();
    // Neither a new comment nor an edit may replace an open draft, or the text being typed would
    // be lost.
    m_model->editing().beginNewComment();
    m_model->editing().editComment(commentAt(*m_model, 3));
    QCOMPARE(*m_model->editing().commentDraft(), open);
}

// Field changes and replacing the whole draft have separate signals, so a listener can tell typing
// from a draft that opens or closes.
void AuthoringTest::inPlaceEditsNotifyAsEdits()
{
    m_model->editing().beginNewComment();
    // The spies start after the draft has opened, so its opening is not counted.
    QSignalSpy changed(&m_model->editing(), &Model::CommentEditing::commentDraftChanged);
    QSignalSpy edited(&m_model->editing(), &Model::CommentEditing::commentDraftEdited);
    m_model->editing().setDraftText(u"a"_qs);
    m_model->editing().setDraftText(u"a"_qs);
    m_model->editing().setDraftCompleted(true);
    m_model->editing().syncDraftTimecodeToPlayhead();
    // One signal per call: two texts, the completed flag and the playhead sync. Setting the same
    // text again counts too, as does the sync, though the playhead has not moved.
    QCOMPARE(edited.count(), 4);
    QCOMPARE(changed.count(), 0);
    m_model->editing().setCommentDraft(std::nullopt);
    QCOMPARE(changed.count(), 1);
}

void AuthoringTest::nothingOpensWithoutASet()
{
    m_model->resetDocument();
    m_model->editing().beginNewComment();
    QVERIFY(!m_model->editing().commentDraft());
    // A field setter must do nothing without a draft, rather than open one.
    m_model->editing().setDraftText(u"x"_qs);
    QVERIFY(!m_model->editing().commentDraft());
    QVERIFY(!m_model->editing().canCommitCommentDraft());
}

QTEST_MAIN(AuthoringTest)
#include "tst_authoring.moc"
