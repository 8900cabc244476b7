#include "endtoend.h"
#include "model/commentediting.h"
#include "testvideo.h"
#include "windowtesting.h"
#include "media/videoplayercontroller.h"
#include "model/commentlistmodel.h"
#include "views/playerview.h"
#include "window/commentlistview.h"

#include <QFileInfo>
#include <QTest>

using namespace EndToEnd;

namespace {

// Ten seconds: K stops the playing video well before its end even on a loaded machine.
constexpr int videoFrames = 250;
const QString commentText = u"The logo flickers here"_qs;

/// The picture the Document window's player shows, read from the test video's bars.
std::optional<int> shownFrame(QWidget *document)
{
    auto *view = document ? document->findChild<PlayerView *>() : nullptr;
    return view ? TestVideo::frameNumber(view->grabFramebuffer()) : std::nullopt;
}

/// The player has come to rest on the frame and shows it.
bool restsOn(ConverterModel &model, QWidget *document, qint64 frame)
{
    return waitFor([&model, document, frame] {
        const VideoPlayerController *player = model.playerController();
        return player && player->rate() == 0.0f && !player->isSeeking() && player->currentFrame() == frame
               && shownFrame(document) == std::optional<int>(int(frame));
    });
}

} // namespace

// A review written from scratch: a bare video, the player keys, a comment in the editor, the
// document saved, closed and opened again with the comment on its frame.
class WriteAndSaveTest : public QObject
{
    Q_OBJECT

private slots:
    void writeSaveAndOpenAgain();
};

void WriteAndSaveTest::writeSaveAndOpenAgain()
{
    Application running;
    const QString video = running.path(u"movies/clip.mp4"_qs);
    QCOMPARE(TestVideo::makeVideo(video, TestVideo::VideoOptions().withFrames(videoFrames).withTone(TestVideo::Tone::none)),
             QString());
    QVERIFY(running.start());
    ConverterModel &model = running.model();

    // Ctrl+I on the Welcome window, the video chosen in the dialog: the Document window with
    // its player on the first frame.
    press(Qt::Key_I, Qt::ControlModifier);
    QVERIFY(chooseInFileDialog(fileDialog(), video));
    QVERIFY(running.waitForDocument());
    QWidget *document = running.documentWindow();
    QVERIFY(waitFor([&model] { return model.playerController() && model.playerController()->isLoaded(); }));
    QVERIFY(restsOn(model, document, 0));
    grabWindows(u"1-video"_qs);

    // Space plays, K stops, Right and Left step a frame each way.
    VideoPlayerController &player = *model.playerController();
    pressOnWindow(Qt::Key_Space);
    QVERIFY(waitFor([&] { return shownFrame(document).value_or(0) >= 5; }));
    pressOnWindow(Qt::Key_K);
    QCOMPARE(player.rate(), 0.0f);
    QVERIFY(waitFor([&player] { return !player.isSeeking(); }));
    const qint64 stopped = player.currentFrame();
    QVERIFY2(stopped < videoFrames - 3, "the video played to its end before K");
    QVERIFY(restsOn(model, document, stopped));
    pressOnWindow(Qt::Key_Right);
    QVERIFY(restsOn(model, document, stopped + 1));
    pressOnWindow(Qt::Key_Right);
    QVERIFY(restsOn(model, document, stopped + 2));
    pressOnWindow(Qt::Key_Left);
    const qint64 commented = stopped + 1;
    QVERIFY(restsOn(model, document, commented));

    // C opens the editor at the playhead; the text is typed and Ctrl+Return adds it.
    pressOnWindow(Qt::Key_C);
    QWidget *editor = nullptr;
    QVERIFY(waitFor([&editor] {
        editor = visibleWindow(u"commentEditor"_qs);
        return editor && QApplication::activeWindow() == editor;
    }));
    QCOMPARE(model.editing().draftFrame(), std::optional<qint64>(commented));
    type(commentText);
    grabWindows(u"2-editor"_qs);
    press(Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(waitFor([&model] { return !model.editing().commentDraft() && model.editing().visibleComments().size() == 1; }));
    QCOMPARE(model.editing().visibleComments().first().frame, commented);
    QCOMPARE(model.editing().visibleComments().first().text, commentText);
    QVERIFY(focusReturnsTo(document));

    // Ctrl+S asks for a place the first time; the document is written there.
    const QString saved = running.path(u"written.vellumar"_qs);
    press(Qt::Key_S, Qt::ControlModifier);
    QVERIFY(chooseInFileDialog(fileDialog(), saved));
    QVERIFY(waitFor([&model] { return !model.hasUnsavedChanges(); }));
    QVERIFY(QFileInfo(saved).size() > 0);
    QVERIFY(focusReturnsTo(document));
    grabWindows(u"3-saved"_qs);

    // Ctrl+W closes it without a question: the Welcome window comes back.
    press(Qt::Key_W, Qt::ControlModifier);
    QVERIFY(waitFor([&running] {
        QWidget *welcome = running.welcomeWindow();
        return welcome && welcome->isVisible() && QApplication::activeWindow() == welcome;
    }));
    QVERIFY(!WindowTesting::saveQuestion());
    QVERIFY(!running.documentWindow() || !running.documentWindow()->isVisible());
    QCOMPARE(running.quits(), 0);

    // Ctrl+O opens it again: the comment is listed, and once selected the player shows it.
    press(Qt::Key_O, Qt::ControlModifier);
    QVERIFY(chooseInFileDialog(fileDialog(), saved));
    QVERIFY(running.waitForDocument());
    document = running.documentWindow();
    QVERIFY(waitFor([&model] { return model.playerController() && model.playerController()->isLoaded(); }));
    auto *list = document->findChild<Window::CommentListView *>();
    QVERIFY(list);
    QVERIFY(waitFor([list] { return list->model()->rowCount() == 1; }));
    const QModelIndex row = list->model()->index(0, 0);
    // The row reads "author: text".
    QVERIFY2(row.data().toString().endsWith(u": "_qs + commentText), qPrintable(row.data().toString()));
    QCOMPARE(model.editing().visibleComments().first().text, commentText);
    QCOMPARE(row.data(CommentListModel::frameRole).toLongLong(), commented);
    QVERIFY(restsOn(model, document, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row).center());
    QVERIFY(restsOn(model, document, commented));
    grabWindows(u"4-opened-again"_qs);
}

VELLUMAR_WINDOW_TEST_MAIN(WriteAndSaveTest)

#include "tst_gl_writeandsave.moc"
