/*
 * Drives a real document window through its model and checks what appears over it: the comment
 * editor, four questions, the help dialog and the file pickers. Tests change model state, wait for
 * the matching dialog, answer it through its widgets and read the model back, so both directions
 * are covered: model to dialog and dialog to model. Dialogs come and go on later event loop turns
 * and are polled for, while the model's answer to a click is mostly checked at once. A fixture
 * with a review open and a window on its model are built afresh for each test.
 */
#include "lookuptesting.h"
#include "model/commentediting.h"
#include "model/exportsettings.h"
#include "modeltesting.h"
#include "testvideo.h"
#include "webreviewtesting.h"
#include "windowfixture.h"
#include "windowtesting.h"

#include "model/webreviewsession.h"
#include "model/windowrequests.h"
#include "views/commenteditorsheet.h"
#include "views/filepickerpresenter.h"
#include "views/helpdialog.h"
#include "window/documentpresentations.h"

#include <QAction>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using Window::DocumentPresentations;
using Question = DocumentPresentations::Question;

namespace {

// A button reduced to what the tests compare. The defaulted equality covers text and role
// together, so QCOMPARE can match whole lists and a right label with the wrong role still fails.
struct Button {
    QString text;
    QMessageBox::ButtonRole role;
    bool operator==(const Button &) const = default;
};

// Returns the buttons sorted by text, so an expected list has to be sorted the same way before
// comparing: Replace, Cancel becomes Cancel, Replace.
QList<Button> buttonsOf(QMessageBox *box)
{
    QList<Button> buttons;
    for (QAbstractButton *button : box->buttons())
        buttons.append({button->text(), box->buttonRole(button)});
    // The desktop's button layout orders them by role; the roles are what counts.
    std::sort(buttons.begin(), buttons.end(), [](const Button &a, const Button &b) { return a.text < b.text; });
    return buttons;
}

// Matches the whole label exactly, including the single ellipsis character in "Locate the File…",
// and returns null when no button has it.
QAbstractButton *buttonNamed(QMessageBox *box, const QString &text)
{
    for (QAbstractButton *button : box->buttons())
        if (button->text() == text)
            return button;
    return nullptr;
}

} // namespace

namespace QTest {
// QCOMPARE prints a mismatching button through this, for example "Cancel/1" for the reject role.
// Qt Test frees the result with delete[], so it must be a qstrdup copy and not a pointer into the
// temporary string.
template<>
char *toString(const Button &button)
{
    return qstrdup(qPrintable(button.text + u'/' + QString::number(button.role)));
}
} // namespace QTest

// Slots ending in _data supply rows to the slot of the same name. init() and cleanup() run around
// each row, so a question or search left behind by one row can't reach the next.
class DocumentPresentationsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void editorFollowsTheDraft();
    void questionsShowTheirState_data();
    void questionsShowTheirState();
    void bulkDeleteTitles_data();
    void bulkDeleteTitles();
    void bulkDeleteRemovesTheShownComments();
    void referenceTimelineAndLocate();
    void replaceQuestion();
    void duplicateReplyQuestion();
    void markupInNamesShowsAsWritten_data();
    void markupInNamesShowsAsWritten();
    void helpAndFilePickersShowHere();

private:
    ConverterModel &model() { return m_fixture->model(); }
    DocumentPresentations &presentations() { return *m_window->presentations(); }
    // Polls until the question exists and is visible, asking for it again on each try because it
    // may not have been created yet. On timeout it returns null and leaves the check to the
    // caller, since QVERIFY can't be used in a function that returns a value.
    QMessageBox *waitForQuestion(Question which)
    {
        if (!QTest::qWaitFor([&] { return presentations().question(which) && presentations().question(which)->isVisible(); }))
            return nullptr;
        return presentations().question(which);
    }

    // Declared before m_window, so even without cleanup() the window would be destroyed before the
    // model it refers to.
    std::unique_ptr<WindowFixture> m_fixture;
    Window::TabSizingMemory m_memory;
    std::unique_ptr<Window::DocumentWindow> m_window;
};

void DocumentPresentationsTest::init()
{
    m_fixture = std::make_unique<WindowFixture>();
    // The review opened here has four comments, and the bulk delete tests count on its texts: two
    // match "warm" and one matches "logo".
    QVERIFY(m_fixture->openComments());
    m_window = WindowTesting::showDocumentWindow(model(), m_memory);
    QVERIFY(m_window);
}

void DocumentPresentationsTest::cleanup()
{
    // The window was given the fixture's model by reference, so it has to go first.
    m_window.reset();
    m_fixture.reset();
}

// Takes the editor through three drafts: one opened by the command, one that is replaced by
// another, and one the model drops. The QPointers turn null only when a sheet is destroyed, so
// these checks prove the old sheet is gone and not just hidden.
void DocumentPresentationsTest::editorFollowsTheDraft()
{
    // The toolbar's Add Comment is the menu's Ctrl+Shift+N command.
    m_window->addCommentAction()->trigger();
    QTRY_VERIFY(presentations().commentEditor() && presentations().commentEditor()->isVisible());
    QPointer<Views::CommentEditorSheet> first = presentations().commentEditor();
    QCOMPARE(first->parentWidget(), m_window.get());
    QCOMPARE(first->windowModality(), Qt::WindowModal);
    // Focus arrives only once the window system has activated the sheet, so it is polled. The cast
    // gives both sides of the comparison the same pointer type.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(first->textEditor()));

    // Edits in place keep the editor on screen.
    model().editing().setDraftText(u"Cooler"_qs);
    // Runs pending events first, so an editor that was wrongly rebuilt on a later turn would be
    // caught by the pointer comparison below.
    QTest::qWait(0);
    QCOMPARE(presentations().commentEditor(), first.data());
    QCOMPARE(first->textEditor()->toPlainText(), u"Cooler"_qs);

    // The title bar's close drops the draft; the next command opens a new editor.
    first->close();
    // The draft is gone as soon as close() returns, while the sheet itself is deleted later and
    // has to be waited for.
    QVERIFY(!model().editing().commentDraft());
    QTRY_VERIFY(!first);
    model().editing().beginNewComment();
    QTRY_VERIFY(presentations().commentEditor() && presentations().commentEditor()->isVisible());
    QPointer<Views::CommentEditorSheet> second = presentations().commentEditor();
    QCOMPARE(second->draftID(), model().editing().commentDraft()->id);

    // A different draft is a different editor; the old one goes without touching the new draft.
    CommentDraft other;
    other.timecode = u"00:00:01:00"_qs;
    model().editing().setCommentDraft(other);
    QTRY_VERIFY(!second);
    QTRY_VERIFY(presentations().commentEditor() && presentations().commentEditor()->isVisible());
    // The old sheet has been destroyed by now. Had its teardown ended the draft the way a title
    // bar close does, the new draft would no longer be here.
    QCOMPARE(model().editing().commentDraft()->id, other.id);
    QCOMPARE(presentations().commentEditor()->draftID(), other.id);

    // The model dropping the draft closes the editor.
    QPointer<Views::CommentEditorSheet> third = presentations().commentEditor();
    model().editing().setCommentDraft(std::nullopt);
    QTRY_VERIFY(!third);
}

// Each row gives the full wording and the buttons with their roles. Buttons are listed in reading
// order, and the test sorts them before comparing.
void DocumentPresentationsTest::questionsShowTheirState_data()
{
    QTest::addColumn<Question>("which");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QList<Button>>("buttons");
    const auto destructive = QMessageBox::DestructiveRole;
    const auto accept = QMessageBox::AcceptRole;
    const auto reject = QMessageBox::RejectRole;
    QTest::newRow("not in library")
        << Question::notInLibrary << u"Where is \u201Creview.csv\u201D?"_qs
        << u"Neither the export's folder nor the reference folders hold this file. You can generate a reference "
           u"timeline with the markers alone, or point at where the video is."_qs
        << QList<Button>{{u"Reference Timeline"_qs, accept}, {u"Locate the File\u2026"_qs, accept},
                         {u"Cancel"_qs, reject}};
    // The title falls back to "the current video" here, where the test has loaded none.
    // replaceQuestion() loads first.mp4 beforehand and gets "first" in the same place.
    QTest::newRow("replace video")
        << Question::mediaReplacement << u"Replace \u201Cthe current video\u201D?"_qs
        << u"\u201Cnew take.mov\u201D will replace the video for this document. Existing comments keep their "
           u"frame numbers, which may no longer line up with what's on screen."_qs
        << QList<Button>{{u"Replace"_qs, destructive}, {u"Cancel"_qs, reject}};
    // No search is set in this test, so the title counts the whole review, which has 4 comments.
    QTest::newRow("bulk delete") << Question::bulkDelete << u"Delete all 4 comments?"_qs
                                 << u"They can be brought back with Undo (Ctrl+Z)."_qs
                                 << QList<Button>{{u"Delete"_qs, destructive}, {u"Cancel"_qs, reject}};
    // The numbers come from the reply that raise() builds: round 3 with two comments, hence "round
    // 3" and "its 2 comments". The file name is the one passed along with it.
    QTest::newRow("duplicate reply")
        << Question::webReviewDuplicate << u"Round 3 from Zoe is already here"_qs
        << u"This project already has comments from Zoe for round 3. Importing Spot_R03_Zoe.vellumarreview again "
           u"would add its 2 comments a second time."_qs
        << QList<Button>{{u"Import Again"_qs, accept}, {u"Cancel"_qs, reject}};
}

// Checks one question per row in both directions. Three ways of cancelling must each clear the
// model's state and change nothing else, and then the model clearing its state must take the box
// down.
void DocumentPresentationsTest::questionsShowTheirState()
{
    QFETCH(Question, which);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(QList<Button>, buttons);
    // Reads the model's side of the question, which is what an answer has to clear. The box has
    // its own check because it disappears later.
    const auto holds = [&] {
        switch (which) {
        case Question::notInLibrary:
            return model().library().mediaNotInLibrary();
        case Question::mediaReplacement:
            return model().pendingMediaReplacement().has_value();
        case Question::bulkDelete:
            return model().editing().isConfirmingBulkDelete();
        case Question::webReviewDuplicate:
            return model().webReview().pendingWebReviewImport().has_value();
        }
        // Reached only for a value outside the four cases, but the lambda needs a return on every
        // path.
        return false;
    };
    // Puts the model into the asking state without going through the whole user action, so a row
    // needs no real video or web review project. Called once per way of cancelling and once more
    // for the model's own clearing.
    const auto raise = [&] {
        switch (which) {
        case Question::notInLibrary:
            model().library().setMediaNotInLibrary(true);
            break;
        case Question::mediaReplacement:
            ModelTesting::setPendingMediaReplacement(model(), m_fixture->base.path(u"new take.mov"_qs));
            break;
        case Question::bulkDelete:
            model().editing().requestDeleteShownComments();
            break;
        case Question::webReviewDuplicate:
            model().webReview().setPendingWebReviewImport(Model::PendingWebReviewImport{
                WebReviewTesting::reply(3, {{1, u"Zoe"_qs}, {2, u"Zoe"_qs}}), u"Spot_R03_Zoe.vellumarreview"_qs, 3,
                u"Zoe"_qs});
            break;
        }
    };
    // Taken once before the loop, so the comparison after it covers all three cancellations
    // together.
    const QList<ReviewComment> comments = model().source()->comments;
    const int steps = model().undoStack()->count();

    // Escape, the title bar and Cancel each answer Cancel and clear the question.
    for (const QString &way : {u"Escape"_qs, u"title bar"_qs, u"Cancel"_qs}) {
        raise();
        QMessageBox *box = waitForQuestion(which);
        QVERIFY2(box, qPrintable(way));
        QCOMPARE(box->parentWidget(), m_window.get());
        QCOMPARE(box->windowModality(), Qt::WindowModal);
        QCOMPARE(box->text(), title);
        QCOMPARE(box->informativeText(), message);
        // Sorted with the same rule as buttonsOf(). Repeating it on later rounds changes nothing.
        std::sort(buttons.begin(), buttons.end(), [](const Button &a, const Button &b) { return a.text < b.text; });
        QCOMPARE(buttonsOf(box), buttons);
        if (way == u"Escape")
            QTest::keyClick(box, Qt::Key_Escape);
        else if (way == u"title bar")
            box->close();
        else
            buttonNamed(box, u"Cancel"_qs)->click();
        QVERIFY2(!holds(), qPrintable(way));
        // The box must be gone before the next round raises the question again, or
        // waitForQuestion() could return the one just answered.
        QTRY_VERIFY(!presentations().question(which));
    }
    // A cancelled question leaves no trace, not even an undo step that changes nothing.
    QCOMPARE(model().source()->comments, comments);
    QCOMPARE(model().undoStack()->count(), steps);

    // The model clearing the question closes it, with no answer.
    raise();
    QPointer<QMessageBox> box = waitForQuestion(which);
    QVERIFY(box);
    WindowTest::grabForReview(*box, u"question-"_qs + QString::number(static_cast<int>(which)));
    switch (which) {
    case Question::notInLibrary:
        model().library().setMediaNotInLibrary(false);
        break;
    case Question::mediaReplacement:
        ModelTesting::setPendingMediaReplacement(model(), std::nullopt);
        break;
    case Question::bulkDelete:
        model().editing().setIsConfirmingBulkDelete(false);
        break;
    case Question::webReviewDuplicate:
        model().webReview().setPendingWebReviewImport(std::nullopt);
        break;
    }
    QTRY_VERIFY(!box);
    // Matters most for bulk delete: if the closing box were taken as a click on Delete, the
    // comments would be gone here.
    QCOMPARE(model().source()->comments, comments);
}

// Covers the wording by count and by search. With a search the title speaks of comments "shown",
// without one it says "all", and a single comment gets a wording of its own in both cases.
void DocumentPresentationsTest::bulkDeleteTitles_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<int>("deletedFirst");
    QTest::addColumn<QString>("title");
    QTest::newRow("one shown") << u"logo"_qs << 0 << u"Delete the comment shown?"_qs;
    QTest::newRow("two shown") << u"warm"_qs << 0 << u"Delete the 2 comments shown?"_qs;
    // Three of the four comments are deleted first, leaving 4 - 3 = 1. The next row deletes one
    // and leaves 3.
    QTest::newRow("the only comment") << QString() << 3 << u"Delete the only comment?"_qs;
    QTest::newRow("three comments") << QString() << 1 << u"Delete all 3 comments?"_qs;
    // A search of nothing but spaces filters nothing out, so the title says "all 4" and not "the 4
    // comments shown".
    QTest::newRow("a search of spaces") << u"   "_qs << 0 << u"Delete all 4 comments?"_qs;
}

void DocumentPresentationsTest::bulkDeleteTitles()
{
    QFETCH(QString, search);
    QFETCH(int, deletedFirst);
    QFETCH(QString, title);
    // The first visible comment is fetched anew on each pass because the list shrinks with every
    // deletion. The search is set only afterwards, so these deletions work on the whole review.
    for (int i = 0; i < deletedFirst; ++i)
        model().editing().deleteComment(model().editing().visibleComments().constFirst());
    model().editing().setSearch(search);
    model().editing().requestDeleteShownComments();
    QMessageBox *box = waitForQuestion(Question::bulkDelete);
    QVERIFY(box);
    QCOMPARE(box->text(), title);
}

void DocumentPresentationsTest::bulkDeleteRemovesTheShownComments()
{
    model().editing().setSearch(u"warm"_qs);
    model().editing().requestDeleteShownComments();
    QMessageBox *box = waitForQuestion(Question::bulkDelete);
    QVERIFY(box);
    // The title follows the shown count while the question is up.
    model().editing().setSearch(u"logo"_qs);
    // Read without waiting: the open box changes its title during setSearch(), and it is still the
    // same box.
    QCOMPARE(box->text(), u"Delete the comment shown?"_qs);
    model().editing().setSearch(u"warm"_qs);
    QCOMPARE(box->text(), u"Delete the 2 comments shown?"_qs);

    // Counted after the searches, so the single step expected below can only come from the
    // deletion.
    const int steps = model().undoStack()->count();
    buttonNamed(box, u"Delete"_qs)->click();
    QVERIFY(!model().editing().isConfirmingBulkDelete());
    QCOMPARE(model().undoStack()->count(), steps + 1);
    QCOMPARE(model().undoStack()->undoText(), u"Delete Comments"_qs);
    // With "warm" still set the list would leave out the comments that should have survived.
    // Cleared, it shows 4 - 2 = 2, and one undo brings back both deleted comments for 4 again.
    model().editing().setSearch({});
    QCOMPARE(model().editing().visibleComments().size(), 2);
    for (const ReviewComment &comment : model().editing().visibleComments())
        QVERIFY(!comment.text.contains(u"warm"_qs, Qt::CaseInsensitive));
    model().undoStack()->undo();
    QCOMPARE(model().editing().visibleComments().size(), 4);
}

// Both ways forward have the accept role, so the model has to tell them apart by button. One
// switches the export to a reference timeline, the other asks for a file picker.
void DocumentPresentationsTest::referenceTimelineAndLocate()
{
    // Set so that the check after the first answer can show that choosing a reference timeline
    // keeps the library location.
    LookupTesting::setLibraryLocation(model(), m_fixture->base.path(u"Edit.fcpbundle"_qs));
    // Starts from the browser clip target, because otherwise the switch away from it could not be
    // seen.
    model().exports().setUseBrowserClip(true);
    QCOMPARE(model().exports().markerTarget(), Model::MarkerTarget::browserClip);

    model().library().setMediaNotInLibrary(true);
    QMessageBox *box = waitForQuestion(Question::notInLibrary);
    QVERIFY(box);
    buttonNamed(box, u"Reference Timeline"_qs)->click();
    QVERIFY(!model().library().mediaNotInLibrary());
    QVERIFY(!model().exports().useBrowserClip());
    QVERIFY(model().exports().markerTarget() != Model::MarkerTarget::browserClip);
    QCOMPARE(model().library().libraryLocation(), std::optional(m_fixture->base.path(u"Edit.fcpbundle"_qs)));

    // Locate the File… asks for the video, and the picker opens on this window.
    model().library().setMediaNotInLibrary(true);
    box = waitForQuestion(Question::notInLibrary);
    QVERIFY(box);
    buttonNamed(box, u"Locate the File\u2026"_qs)->click();
    QVERIFY(!model().library().mediaNotInLibrary());
    // The request is in the model right after the click, while the dialog serving it appears later
    // and is polled for.
    QCOMPARE(model().requests().activePicker(), std::optional(Model::FilePickerKind::media));
    QTRY_VERIFY(presentations().filePickers()->dialog());
    QCOMPARE(presentations().filePickers()->dialog()->parentWidget(), m_window.get());
    presentations().filePickers()->dialog()->reject();
    // Rejecting the dialog must also end the request, or the model would still count a picker as
    // active.
    QTRY_VERIFY(!model().requests().activePicker());
}

// Uses real video files to go through the loading path that questionsShowTheirState() skips, from
// the question to the actual replacement.
void DocumentPresentationsTest::replaceQuestion()
{
    TestVideo::Folder folder;
    QVERIFY(folder.isValid());
    QCOMPARE(folder.makeVideos({{u"first.mp4"_qs, TestVideo::VideoOptions().withFrames(30)},
                                {u"second.mp4"_qs, TestVideo::VideoOptions().withFrames(40)}}),
             QString());
    // Returns true once loading has ended, which doesn't mean the video was taken: with a video
    // already loaded, the load ends with a pending question and the old video in place.
    const auto load = [this](const QString &path) {
        model().loadMedia(path, std::nullopt, Model::ReplaceQuestion::ask, Model::MediaRequester::user);
        return QTest::qWaitFor([this] { return !model().isLoadingMedia(); }, 20000);
    };
    QVERIFY(load(folder.path(u"first.mp4"_qs)));
    QCOMPARE(model().media()->name, u"first"_qs);

    QVERIFY(load(folder.path(u"second.mp4"_qs)));
    QMessageBox *box = waitForQuestion(Question::mediaReplacement);
    QVERIFY(box);
    QCOMPARE(box->text(), u"Replace \u201Cfirst\u201D?"_qs);
    // The title names the loaded video without its extension, and the message names the new file
    // with it: "first" against "second.mp4".
    QVERIFY(box->informativeText().startsWith(u"\u201Csecond.mp4\u201D will replace"_qs));
    buttonNamed(box, u"Cancel"_qs)->click();
    QVERIFY(!model().pendingMediaReplacement());
    QVERIFY(!model().isLoadingMedia());
    QCOMPARE(model().media()->name, u"first"_qs);

    QVERIFY(load(folder.path(u"second.mp4"_qs)));
    box = waitForQuestion(Question::mediaReplacement);
    QVERIFY(box);
    buttonNamed(box, u"Replace"_qs)->click();
    QVERIFY(!model().pendingMediaReplacement());
    // media() is tested before its name is read, because the condition is polled while the
    // replacing load is still running.
    QTRY_VERIFY_WITH_TIMEOUT(!model().isLoadingMedia() && model().media() && model().media()->name == u"second"_qs,
                             20000);
    // Replace does not ask a second time.
    QTest::qWait(0);
    QVERIFY(!presentations().question(Question::mediaReplacement));
}

// Opens the same reply file three times. The first is merged without a question, the second is
// cancelled, and the third is imported again.
void DocumentPresentationsTest::duplicateReplyQuestion()
{
    // The window is taken down while the project is opened and then built anew, so it starts out
    // on the project.
    m_window.reset();
    WebReviewTesting::openProject(m_fixture->base, model());
    m_window = WindowTesting::showDocumentWindow(model(), m_memory);
    QVERIFY(m_window);
    const VellumarDocument reply = WebReviewTesting::reply(1, {{20, u"Zoe"_qs}, {30, u"Zoe"_qs}});
    const QString path = WebReviewTesting::writeReply(m_fixture->base, reply);
    model().open({path});
    QCOMPARE(model().source()->comments.size(), 4);
    const QList<ReviewComment> merged = model().source()->comments;
    // Taken after the first import, so Cancel must leave this count as it is and Import Again must
    // add exactly one step.
    const int steps = model().undoStack()->count();

    model().open({path});
    QMessageBox *box = waitForQuestion(Question::webReviewDuplicate);
    QVERIFY(box);
    QCOMPARE(box->text(), u"Round 1 from Zoe is already here"_qs);
    buttonNamed(box, u"Cancel"_qs)->click();
    QCOMPARE(model().source()->comments, merged);
    QCOMPARE(model().undoStack()->count(), steps);

    model().open({path});
    box = waitForQuestion(Question::webReviewDuplicate);
    QVERIFY(box);
    buttonNamed(box, u"Import Again"_qs)->click();
    QVERIFY(!model().webReview().pendingWebReviewImport());
    // The reply's two comments are added a second time: 4 + 2 = 6.
    QCOMPARE(model().source()->comments.size(), 6);
    QCOMPARE(model().undoStack()->count(), steps + 1);
    QCOMPARE(model().undoStack()->undoText(), u"Import Web Review Comments"_qs);
}

void DocumentPresentationsTest::markupInNamesShowsAsWritten_data()
{
    QTest::addColumn<Question>("which");
    QTest::addColumn<QString>("name");
    // A commenter name written by whoever answered the review, and a file name (which holds no
    // slash, so no closing tag).
    QTest::newRow("commenter of a repeated round")
        << Question::webReviewDuplicate
        << u"<b style=\"color:red;font-size:40px\">URGENT</b> <a href=\"https://example.com\">click here</a>"_qs;
    QTest::newRow("name of the replacing video")
        << Question::mediaReplacement << u"<b style=color:red>URGENT <a href=x>click here.mov"_qs;
    // The name an imported export gives its set and its video.
    QTest::newRow("video missing from the library")
        << Question::notInLibrary << u"<b style=\"color:red\">URGENT</b> <a href=\"https://example.com\">click</a>"_qs;
}

// Names come from files other people wrote, so tags in them must appear as typed and never be
// rendered. Each row brings the name in by the way its question gets it.
void DocumentPresentationsTest::markupInNamesShowsAsWritten()
{
    QFETCH(Question, which);
    QFETCH(QString, name);
    if (which == Question::webReviewDuplicate) {
        model().webReview().setPendingWebReviewImport(Model::PendingWebReviewImport{
            WebReviewTesting::reply(3, {{1, name}}), u"Spot_R03.vellumarreview"_qs, 3, name});
    } else if (which == Question::mediaReplacement) {
        ModelTesting::setPendingMediaReplacement(model(), m_fixture->base.path(name));
    } else {
        // A Frame.io export names its video itself.
        const QJsonObject asset{{u"name"_qs, name}, {u"fps"_qs, 25}, {u"frames"_qs, 250}};
        const QJsonArray comments{QJsonObject{{u"frame"_qs, 10}, {u"text"_qs, u"Lift"_qs}}};
        QFile file(m_fixture->base.path(u"named.fiojson"_qs));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(QJsonObject{{u"asset"_qs, asset}, {u"comments"_qs, comments}}).toJson());
        // Closing writes out buffered data, so the model reads a complete file.
        file.close();
        model().open({file.fileName()});
        QCOMPARE(model().source()->name, name);
        // Asked afresh, with the new set's name, once the search for the video has ended.
        QTRY_VERIFY(!model().library().isSearchingReferenceFolders());
        // Clearing the state and waiting for the box to go ensures that the one examined below was
        // built after the name was set.
        model().library().setMediaNotInLibrary(false);
        QTRY_VERIFY(!presentations().question(which));
        model().library().setMediaNotInLibrary(true);
    }
    QMessageBox *box = waitForQuestion(which);
    QVERIFY(box);
    WindowTest::grabForReview(*box, u"markup-"_qs + QString::number(static_cast<int>(which)));
    // Counts the labels that were checked, so the loop can't pass by finding none.
    qsizetype shown = 0;
    // A QMessageBox keeps its texts in child labels. text() returns the source string even when a
    // label renders it as markup, so finding the name proves nothing by itself and the text format
    // has to be checked as well.
    for (QLabel *label : box->findChildren<QLabel *>()) {
        if (!label->text().contains(name))
            continue;
        ++shown;
        QCOMPARE(label->textFormat(), Qt::PlainText);
    }
    // The question names it in its title, its text or both.
    QVERIFY2(shown >= 1, qPrintable(box->text()));
    buttonNamed(box, u"Cancel"_qs)->click();
}

void DocumentPresentationsTest::helpAndFilePickersShowHere()
{
    model().requests().showHelp();
    QTRY_VERIFY(presentations().help()->dialog());
    QCOMPARE(presentations().help()->dialog()->parentWidget(), m_window.get());
    presentations().help()->dialog()->reject();
    // Closing help ends its request at once, while the end of the picker request below is polled
    // for.
    QVERIFY(!model().requests().isShowingHelp());

    model().requests().presentPicker(Model::FilePickerKind::commentExport);
    QTRY_VERIFY(presentations().filePickers()->dialog());
    presentations().filePickers()->dialog()->reject();
    QTRY_VERIFY(!model().requests().activePicker());
}

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included at the
// end, after the definition.
VELLUMAR_WINDOW_TEST_MAIN(DocumentPresentationsTest)
#include "tst_documentpresentations.moc"
