/*
 * Drives the comment editor sheet with simulated typing and clicks, on a model and window that are
 * built afresh for each test. A draft must exist in the model before the sheet is created, because
 * the sheet is opened with that draft's id. Typing flows from the controls into the draft, and
 * changes made to the draft through the model flow back into the controls. Committing ends the
 * draft and adds one undo step; cancelling drops it and leaves comments and undo stack as they
 * were. The tests read both sides, the widgets and the model, to catch one getting ahead of the
 * other.
 */
#include "model/commentediting.h"
#include "modelfixture.h"
#include "windowfixture.h"
#include "testvideo.h"

#include "media/videoplayercontroller.h"
#include "review/timecode.h"
#include "views/commenteditorsheet.h"
#include "views/dialogrules.h"
#include "views/textfields.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using Views::CommentEditorSheet;

namespace {

/// The sheet on the model's draft, opened as the Document window opens it.
CommentEditorSheet *present(ConverterModel &model, QWidget &window)
{
    // The draft is dereferenced without a check, so beginNewComment() or editComment() must have
    // run first. The window becomes the sheet's parent.
    auto *sheet = new CommentEditorSheet(model, model.editing().commentDraft()->id, &window);
    Views::openForModel(sheet, &window);
    return sheet;
}

/// Replaces the field's whole text by typing, as a user does.
void retype(QLineEdit *field, const QString &text)
{
    // The Backspace is needed for empty text: keyClicks() then types nothing, and the selected old
    // text would stay in the field.
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

} // namespace

class CommentEditorSheetTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before and cleanup() after each test row, so no draft or undo step
    // carries over from one to the next.
    void init();
    void cleanup();
    void opensOnTheTextOfANewComment();
    void timecodeWarning_data();
    void timecodeWarning();
    void blankTextCannotBeCommitted();
    void keysAndButtons_data();
    void keysAndButtons();
    void editsAnExistingComment();
    void modelEditsReachTheControls();
    void usePlayheadFollowsThePlayer();

private:
    std::unique_ptr<WindowFixture> m_fixture;
    // Becomes null by itself when the sheet is destroyed elsewhere, by its parent or by a test, so
    // cleanup() can't delete it twice.
    QPointer<CommentEditorSheet> m_sheet;

    ConverterModel &model() { return m_fixture->model(); }
    CommentEditorSheet *openNew()
    {
        model().editing().beginNewComment();
        m_sheet = present(model(), m_fixture->documentWindow());
        return m_sheet;
    }
};

void CommentEditorSheetTest::init()
{
    m_fixture = std::make_unique<WindowFixture>();
    QVERIFY(m_fixture->openComments());
}

void CommentEditorSheetTest::cleanup()
{
    // The sheet goes first, because it was built on the fixture's model and is parented to its
    // window. If it is already gone, the pointer is null and the delete does nothing.
    delete m_sheet.data();
    m_fixture.reset();
}

void CommentEditorSheetTest::opensOnTheTextOfANewComment()
{
    CommentEditorSheet *sheet = openNew();
    // Visibility, sizes and focus are settled once the window system has shown the sheet, so the
    // tests wait for that before looking at them.
    QVERIFY(QTest::qWaitForWindowExposed(sheet));
    QCOMPARE(sheet->windowModality(), Qt::WindowModal);
    QCOMPARE(sheet->width(), CommentEditorSheet::sheetWidth);
    QCOMPARE(sheet->titleLabel()->text(), u"New Comment"_qs);
    QCOMPARE(sheet->commitButton()->text(), u"Add Comment"_qs);
    // Focus may arrive a little after the window is exposed, hence the retrying comparison.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(sheet->textEditor()));
    QCOMPARE(sheet->textEditor()->parentWidget()->height(), CommentEditorSheet::textHeight);
    // The draft starts at the playhead with the default commenter; nothing is written yet.
    QCOMPARE(sheet->timecodeField()->text(), model().editing().commentDraft()->timecode);
    QVERIFY(!sheet->timecodeWarning()->isVisible());
    // A new draft has no text yet, and that alone keeps the commit button disabled.
    QVERIFY(!sheet->commitButton()->isEnabled());
    // Return must never press a button of this form.
    for (QPushButton *button : sheet->findChildren<QPushButton *>())
        QVERIFY2(!button->autoDefault() && !button->isDefault(), qPrintable(button->text()));
    for (QLabel *label : sheet->findChildren<QLabel *>()) {
        if (label->text() == u"Timecode"_qs || label->text() == u"Marker Name"_qs) {
            QCOMPARE(label->width(), CommentEditorSheet::labelWidth);
            QVERIFY(label->alignment() & Qt::AlignRight);
        }
    }
    QCOMPARE(sheet->authorField()->placeholderText(), u"Your name"_qs);
    QCOMPARE(sheet->markerNameField()->placeholderText(), u"Optional"_qs);
    QTest::keyClicks(sheet->textEditor(), u"Warmer sky"_qs);
    WindowTest::grabForReview(*sheet, u"comment-editor-new"_qs);
    // Seconds run from 0 to 59, so 60 brings up the warning for the second picture.
    retype(sheet->timecodeField(), u"00:00:60:00"_qs);
    WindowTest::grabForReview(*sheet, u"comment-editor-warning"_qs);
}

void CommentEditorSheetTest::timecodeWarning_data()
{
    QTest::addColumn<QString>("timecode");
    QTest::newRow("empty") << QString();
    QTest::newRow("seconds of 60") << u"00:00:60:00"_qs;
    // A marker, not a timecode: data slots run before init(), when there is no model to ask for
    // its frame rate. The test replaces it.
    QTest::newRow("frame at the nominal rate") << u"frameAtRate"_qs;
    QTest::newRow("three fields") << u"00:00:10"_qs;
}

void CommentEditorSheetTest::timecodeWarning()
{
    QFETCH(QString, timecode);
    // Frames within a second count from 0, so the nominal rate itself is one too many: at 25, the
    // last valid frame is 24 and 00:00:01:25 is refused.
    if (timecode == u"frameAtRate"_qs)
        timecode = u"00:00:01:"_qs + QString::number(model().source()->frameRate.nominalRate());
    CommentEditorSheet *sheet = openNew();
    QVERIFY(QTest::qWaitForWindowExposed(sheet));
    // With text present the sheet can be committed, so the timecode is the one thing that disables
    // the button afterwards.
    QTest::keyClicks(sheet->textEditor(), u"Logo"_qs);
    QVERIFY(sheet->commitButton()->isEnabled());

    retype(sheet->timecodeField(), timecode);
    // The draft takes the text exactly as typed, even when it is no valid timecode; validity is
    // judged separately.
    QCOMPARE(model().editing().commentDraft()->timecode, timecode);
    QVERIFY(sheet->timecodeWarning()->isVisible());
    QVERIFY(!sheet->commitButton()->isEnabled());
    // The disabled commit does nothing on its key either.
    QTest::keyClick(sheet->textEditor(), Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(model().editing().commentDraft());

    retype(sheet->timecodeField(), u"00:00:01:00"_qs);
    QVERIFY(!sheet->timecodeWarning()->isVisible());
    QVERIFY(sheet->commitButton()->isEnabled());
}

void CommentEditorSheetTest::blankTextCannotBeCommitted()
{
    CommentEditorSheet *sheet = openNew();
    QVERIFY(QTest::qWaitForWindowExposed(sheet));
    QTest::keyClicks(sheet->textEditor(), u"  "_qs);
    // Return in the text is a new line, not a commit.
    QTest::keyClick(sheet->textEditor(), Qt::Key_Return);
    QTest::keyClicks(sheet->textEditor(), u" "_qs);
    // Two spaces, a line break and a space are kept unchanged in the draft, yet count as no text
    // for committing.
    QCOMPARE(model().editing().commentDraft()->text, u"  \n "_qs);
    QVERIFY(sheet->isVisible());
    QVERIFY(!sheet->commitButton()->isEnabled());
}

void CommentEditorSheetTest::keysAndButtons_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("commits");
    QTest::newRow("Escape") << u"escape"_qs << false;
    QTest::newRow("Cancel") << u"cancel"_qs << false;
    QTest::newRow("title bar") << u"close"_qs << false;
    // Doesn't commit, but doesn't close the sheet either; the test handles it apart from the three
    // ways that cancel.
    QTest::newRow("Return in the author field") << u"return"_qs << false;
    QTest::newRow("Ctrl+Return") << u"ctrlReturn"_qs << true;
    QTest::newRow("Ctrl+Enter") << u"ctrlEnter"_qs << true;
    QTest::newRow("Add Comment") << u"button"_qs << true;
}

void CommentEditorSheetTest::keysAndButtons()
{
    QFETCH(QString, way);
    QFETCH(bool, commits);
    // Both are recorded before the draft is opened, so the comparisons below cover everything the
    // sheet does.
    const QList<ReviewComment> before = model().source()->comments;
    const int steps = model().undoStack()->count();

    CommentEditorSheet *sheet = openNew();
    QVERIFY(QTest::qWaitForWindowExposed(sheet));
    QTest::keyClicks(sheet->textEditor(), u"Sky too warm"_qs);
    retype(sheet->timecodeField(), u"00:00:03:05"_qs);
    // Worked out from the source's own rate, so the test doesn't depend on the rate of the
    // fixture. At a nominal 25 it would be 3 × 25 + 5 = 80.
    const qint64 frame = *frameFromTimecode(u"00:00:03:05", model().source()->frameRate);
    retype(sheet->authorField(), u"Dana"_qs);

    // The two commit shortcuts are sent to different fields, since they must work wherever the
    // focus is. The Enter key of the number pad has its own key code and arrives with the keypad
    // modifier, so it needs a case besides Return.
    if (way == u"escape")
        QTest::keyClick(sheet->authorField(), Qt::Key_Escape);
    else if (way == u"cancel")
        sheet->cancelButton()->click();
    else if (way == u"close")
        sheet->close();
    else if (way == u"return")
        QTest::keyClick(sheet->authorField(), Qt::Key_Return);
    else if (way == u"ctrlReturn")
        QTest::keyClick(sheet->authorField(), Qt::Key_Return, Qt::ControlModifier);
    else if (way == u"ctrlEnter")
        QTest::keyClick(sheet->textEditor(), Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    else
        sheet->commitButton()->click();

    if (way == u"return") {
        QVERIFY(sheet->isVisible());
        QVERIFY(model().editing().commentDraft());
        QCOMPARE(model().undoStack()->count(), steps);
        return;
    }
    if (!commits) {
        // The sheet itself drops the draft; its presenter then lets it go.
        QTRY_VERIFY(!sheet->isVisible());
        QVERIFY(!model().editing().commentDraft());
        QCOMPARE(model().source()->comments, before);
        QCOMPARE(model().undoStack()->count(), steps);
        return;
    }
    QTRY_VERIFY(!model().editing().commentDraft());
    // Text, timecode and author were edited separately, but they must reach the undo stack as one
    // step.
    QCOMPARE(model().undoStack()->count(), steps + 1);
    QCOMPARE(model().undoStack()->undoText(), u"Add Comment"_qs);
    // The new comment is looked up by its text, so the test makes no assumption about where it
    // lands in the list.
    const auto added = std::find_if(model().editing().visibleComments().cbegin(), model().editing().visibleComments().cend(),
                                    [](const ReviewComment &comment) { return comment.text == u"Sky too warm"_qs; });
    QVERIFY(added != model().editing().visibleComments().cend());
    QCOMPARE(added->frame, frame);
    QCOMPARE(added->commenter, u"Dana"_qs);
}

void CommentEditorSheetTest::editsAnExistingComment()
{
    // A copy, because the model's own comment changes on commit and the old values are compared
    // afterwards.
    const ReviewComment first = model().editing().visibleComments().constFirst();
    model().editing().editComment(first);
    m_sheet = present(model(), m_fixture->documentWindow());
    QVERIFY(QTest::qWaitForWindowExposed(m_sheet));
    QCOMPARE(m_sheet->titleLabel()->text(), u"Edit Comment"_qs);
    QCOMPARE(m_sheet->commitButton()->text(), u"Save"_qs);
    QCOMPARE(m_sheet->textEditor()->toPlainText(), first.text);
    QCOMPARE(m_sheet->authorField()->text(), first.commenter);
    QVERIFY(m_sheet->commitButton()->isEnabled());
    WindowTest::grabForReview(*m_sheet, u"comment-editor-edit"_qs);

    m_sheet->alreadyDoneBox()->click();
    // Moves the caret to the end of the text, so the typing is appended wherever the caret stood
    // before.
    QTest::keyClick(m_sheet->textEditor(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(m_sheet->textEditor(), u", please"_qs);
    QTest::keyClick(m_sheet->textEditor(), Qt::Key_Return, Qt::ControlModifier);
    QTRY_VERIFY(!model().editing().commentDraft());
    QCOMPARE(model().undoStack()->undoText(), u"Edit Comment"_qs);
    const ReviewComment edited = model().editing().visibleComments().constFirst();
    // Editing keeps the comment's identity; a new one would mean the comment had been replaced.
    QCOMPARE(edited.id, first.id);
    QCOMPARE(edited.text, first.text + u", please"_qs);
    QCOMPARE(edited.completed, !first.completed);
}

void CommentEditorSheetTest::modelEditsReachTheControls()
{
    CommentEditorSheet *sheet = openNew();
    QVERIFY(QTest::qWaitForWindowExposed(sheet));
    QTest::keyClicks(sheet->textEditor(), u"ab"_qs);
    // An equal value leaves the caret where the typing put it.
    model().editing().setDraftText(u"ab"_qs);
    // If the equal value had been written into the editor again, the caret would have jumped to
    // the start and the result would be "cab".
    QTest::keyClicks(sheet->textEditor(), u"c"_qs);
    QCOMPARE(model().editing().commentDraft()->text, u"abc"_qs);

    model().editing().setDraftMarkerName(u"Grade"_qs);
    model().editing().setDraftCompleted(true);
    model().editing().setDraftCommenter(u"Eli"_qs);
    QCOMPARE(sheet->markerNameField()->text(), u"Grade"_qs);
    QVERIFY(sheet->alreadyDoneBox()->isChecked());
    QCOMPARE(sheet->authorField()->text(), u"Eli"_qs);
    // Updates to the other fields must leave the typed text alone.
    QCOMPARE(model().editing().commentDraft()->text, u"abc"_qs);
}

void CommentEditorSheetTest::usePlayheadFollowsThePlayer()
{
    CommentEditorSheet *sheet = openNew();
    QVERIFY(QTest::qWaitForWindowExposed(sheet));
    QVERIFY(!model().playerController());
    QVERIFY(!sheet->usePlayheadButton()->isEnabled());
    // Drops the first draft and its sheet by hand, so that openNew() can start over once a video
    // is loaded.
    model().editing().setCommentDraft(std::nullopt);
    delete sheet;

    TestVideo::Folder folder;
    QVERIFY(folder.isValid());
    // An empty string is the expected result; a different one fails the comparison and shows up in
    // its output.
    QCOMPARE(folder.makeVideos({{u"clip.mp4"_qs, TestVideo::VideoOptions().withFrames(100)}}), QString());
    model().loadMedia(folder.path(u"clip.mp4"_qs), std::nullopt, Model::ReplaceQuestion::skip,
                      Model::MediaRequester::user);
    // Loading runs in the background and the controller may not exist yet, so its presence is
    // tested before it is used.
    QTRY_VERIFY_WITH_TIMEOUT(model().playerController() && model().playerController()->isLoaded(), 20000);
    VideoPlayerController *player = model().playerController();
    player->seekToFrame(37);
    // Seeking is asynchronous too. Waiting for both conditions makes sure the playhead rests on
    // frame 37 before the sheet is opened.
    QTRY_VERIFY_WITH_TIMEOUT(!player->isSeeking() && player->currentFrame() == 37, 20000);

    sheet = openNew();
    QVERIFY(QTest::qWaitForWindowExposed(sheet));
    QVERIFY(sheet->usePlayheadButton()->isEnabled());
    // Starts from an invalid timecode, so the click has to replace the text, set the draft's frame
    // to 37 and clear the warning.
    retype(sheet->timecodeField(), u"nonsense"_qs);
    QVERIFY(sheet->timecodeWarning()->isVisible());
    sheet->usePlayheadButton()->click();
    QCOMPARE(sheet->timecodeField()->text(), timecodeString(37, model().source()->frameRate));
    QCOMPARE(model().editing().draftFrame(), std::optional<qint64>(37));
    QVERIFY(!sheet->timecodeWarning()->isVisible());
}

VELLUMAR_WINDOW_TEST_MAIN(CommentEditorSheetTest)
#include "tst_commenteditorsheet.moc"
