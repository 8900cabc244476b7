/*
 * Sends key and mouse events to the application's windows and checks who gets them: the video
 * player, the comment editor or the focused control. initTestCase() makes one short video and a
 * comment export that the tests share, and init() starts a new application for each test.
 * launchWithVideo() opens both files, puts a KeyRecorder and a text field into the Document window
 * through addControls(), and seeks to the wanted frame. The tests then compare the player's rate
 * and frame with the keys that reached the recorder.
 */
#include "mediatesting.h"
#include "model/commentediting.h"
#include "modelfixture.h"
#include "playerpicture.h"
#include "testvideo.h"
#include "windowfixture.h"
#include "windowtesting.h"
#include "app/vellumarapp.h"
#include "media/videoplayercontroller.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

using namespace MediaTesting;

namespace {

/// A focusable control that records the keys reaching it.
class KeyRecorder final : public QWidget
{
public:
    // StrongFocus lets the control take the focus by a click as well as by Tab.
    KeyRecorder() { setFocusPolicy(Qt::StrongFocus); }
    QList<int> keys;

protected:
    // Does not call the base class, so the event stays accepted and is not passed on to the
    // parent: one press gives one entry.
    void keyPressEvent(QKeyEvent *event) override { keys.append(event->key()); }
};

const FrameRate rate25 = FrameRate::fromDetectedFPS(25);

} // namespace

// The application-wide player keys, sent to the window as the window system sends them, so
// they pass the application's filter before the focused control.
class PlayerKeysTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void keysOnTheDocumentWindow_data();
    void keysOnTheDocumentWindow();
    void arrowBurstsMoveAFramePerPress_data();
    void arrowBurstsMoveAFramePerPress();
    void withoutAVideoTheKeysReachTheControl();
    void commentKey();
    void typingInAFieldThenClickingOutside();
    void anAlertKeepsItsKeys();

private:
    /// Launches with the comment export and its video open, paused at `frame`, on the Document
    /// window with a recording control and a text field in focus order.
    void launchWithVideo(qint64 frame = 0);
    // Gives the window a recorder and a field as its content and waits until the recorder has the
    // focus, so keys that pass the filter have a known destination.
    void addControls(QWidget &window);
    // Needs an open Document window that has been shown, since a widget has no window handle
    // before that.
    [[nodiscard]] QWindow *documentWindow() const { return m_app->windows().documentWindow()->windowHandle(); }
    // Valid only once a video is open; before that the model has no controller to dereference.
    [[nodiscard]] VideoPlayerController &player() const { return *m_app->model().playerController(); }

    // Lives as long as the test object, so the files made once in initTestCase() serve the tests
    // that follow.
    TestVideo::Folder m_videos;
    std::unique_ptr<ModelFixture> m_fixture;
    std::unique_ptr<VellumarApp> m_app;
    // The window owns both controls. QPointer turns null when they are deleted with it, so no
    // stale pointer is left for the next test.
    QPointer<KeyRecorder> m_recorder;
    QPointer<QLineEdit> m_field;
};

void PlayerKeysTest::initTestCase()
{
    QVERIFY(m_videos.isValid());
    // makeVideos() returns an error text, so comparing with an empty string prints the reason when
    // it fails. With 100 frames, the start frames used below, 0 to 30, have room on both sides or
    // sit right at the beginning.
    QCOMPARE(m_videos.makeVideos({{u"Clip.mp4"_qs, TestVideo::VideoOptions()
                                                       .withFrames(100)
                                                       .withSize({160, 90})
                                                       .withTone(TestVideo::Tone::none)}}),
             QString());
    QVERIFY(writeExport(m_videos.path(u"Clip.csv"_qs), {10, 40}, rate25));
}

void PlayerKeysTest::init()
{
    m_fixture = std::make_unique<ModelFixture>();
    VellumarApp::Hooks hooks;
    hooks.save = &WindowTesting::saveReview;
    hooks.quit = [] {};
    m_app = std::make_unique<VellumarApp>(m_fixture->inputs(), m_fixture->seams(), std::move(hooks));
    m_app->start();
}

void PlayerKeysTest::cleanup()
{
    // The application goes first, as it was built from the fixture's inputs and seams.
    m_app.reset();
    m_fixture.reset();
    QTest::qWait(0);
}

void PlayerKeysTest::addControls(QWidget &window)
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    m_recorder = new KeyRecorder;
    m_field = new QLineEdit;
    layout->addWidget(m_recorder);
    layout->addWidget(m_field);
    layout->addStretch();
    // Replaces the window's usual content, and the main window takes ownership of the new one. The
    // controls get into the window only if it is a QMainWindow.
    if (auto *main = qobject_cast<QMainWindow *>(&window))
        main->setCentralWidget(content);
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    m_recorder->setFocus();
    QTRY_VERIFY(m_recorder->hasFocus());
}

void PlayerKeysTest::launchWithVideo(qint64 frame)
{
    ConverterModel &model = m_app->model();
    model.open({m_videos.path(u"Clip.csv"_qs), m_videos.path(u"Clip.mp4"_qs)});
    // The video, second, opens on the next turn of the event loop.
    QTRY_VERIFY(model.isLoadingMedia() || model.playerController());
    QVERIFY(waitForLoad(model));
    QVERIFY(model.playerController());
    QTRY_VERIFY(m_app->windows().documentWindow());
    addControls(*m_app->windows().documentWindow());
    QTRY_VERIFY_WITH_TIMEOUT(player().isLoaded(), waitMs);
    // Frame 0 needs no seek. For others both conditions are awaited, because the reported frame
    // alone could match while the seek is still running.
    if (frame != 0) {
        player().seekToFrame(frame);
        QTRY_VERIFY_WITH_TIMEOUT(!player().isSeeking() && player().currentFrame() == frame, waitMs);
    }
}

// A rate of 0 means paused, negative values play backwards. For a consumed key the recorder has to
// stay empty, for a passed one the player has to stay as it was.
void PlayerKeysTest::keysOnTheDocumentWindow_data()
{
    QTest::addColumn<qint64>("startFrame");
    QTest::addColumn<bool>("startPlaying");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<float>("rate");
    QTest::addColumn<qint64>("frame"); // -1: not looked at (the player moves)
    QTest::addColumn<bool>("reachesControl");

    const int none = Qt::NoModifier;
    QTest::newRow("Space starts") << qint64(20) << false << int(Qt::Key_Space) << none << 1.0f << qint64(-1) << false;
    QTest::newRow("Space stops") << qint64(20) << true << int(Qt::Key_Space) << none << 0.0f << qint64(-1) << false;
    // There is no frame before 0, but the key still belongs to the player and must not fall
    // through to the control.
    QTest::newRow("Left at frame 0 stays") << qint64(0) << false << int(Qt::Key_Left) << none << 0.0f << qint64(0) << false;
    QTest::newRow("Left steps back") << qint64(20) << false << int(Qt::Key_Left) << none << 0.0f << qint64(19) << false;
    QTest::newRow("Right steps on") << qint64(20) << false << int(Qt::Key_Right) << none << 0.0f << qint64(21) << false;
    QTest::newRow("J shuttles back") << qint64(20) << false << int(Qt::Key_J) << none << -1.0f << qint64(-1) << false;
    QTest::newRow("K pauses") << qint64(20) << true << int(Qt::Key_K) << none << 0.0f << qint64(-1) << false;
    QTest::newRow("L shuttles on") << qint64(20) << false << int(Qt::Key_L) << none << 1.0f << qint64(-1) << false;
    QTest::newRow("L doubles") << qint64(20) << true << int(Qt::Key_L) << none << 2.0f << qint64(-1) << false;
    // Shift does not change a player key, while Ctrl, Alt and Meta in the rows below hand it to
    // the control.
    QTest::newRow("Shift+L shuttles on") << qint64(20) << false << int(Qt::Key_L) << int(Qt::ShiftModifier) << 1.0f << qint64(-1) << false;
    QTest::newRow("Ctrl+Space passes") << qint64(20) << false << int(Qt::Key_Space) << int(Qt::ControlModifier) << 0.0f << qint64(20) << true;
    QTest::newRow("Alt+Left passes") << qint64(20) << false << int(Qt::Key_Left) << int(Qt::AltModifier) << 0.0f << qint64(20) << true;
    QTest::newRow("Meta+L passes") << qint64(20) << false << int(Qt::Key_L) << int(Qt::MetaModifier) << 0.0f << qint64(20) << true;
}

void PlayerKeysTest::keysOnTheDocumentWindow()
{
    QFETCH(qint64, startFrame);
    QFETCH(bool, startPlaying);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(float, rate);
    QFETCH(qint64, frame);
    QFETCH(bool, reachesControl);

    launchWithVideo(startFrame);
    // Brings the rate to 1, from where L doubles it to 2 and Space or K takes it to 0.
    if (startPlaying)
        player().shuttleForward();
    QTest::keyClick(documentWindow(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Checked right after the key without polling, so the rate has to change within the key's own
    // handling.
    QCOMPARE(player().rate(), rate);
    if (frame >= 0)
        QTRY_VERIFY_WITH_TIMEOUT(!player().isSeeking() && player().currentFrame() == frame, waitMs);
    QCOMPARE(m_recorder->keys.contains(key), reachesControl);
    player().pause();
}

// The net number of presses decides: three back and one on from frame 20 give 18. From frame 2,
// four presses back would give -2 and stop at 0.
void PlayerKeysTest::arrowBurstsMoveAFramePerPress_data()
{
    QTest::addColumn<qint64>("startFrame");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<qint64>("frame");
    const int right = Qt::Key_Right;
    const int left = Qt::Key_Left;
    QTest::newRow("Right ×5") << qint64(20) << QList<int>{right, right, right, right, right} << qint64(25);
    QTest::newRow("Left ×5") << qint64(20) << QList<int>{left, left, left, left, left} << qint64(15);
    QTest::newRow("Left ×3, Right") << qint64(20) << QList<int>{left, left, left, right} << qint64(18);
    QTest::newRow("Left ×4 from frame 2") << qint64(2) << QList<int>{left, left, left, left} << qint64(0);
}

// A press during a seek must count from the frame aimed at, not from the one still shown.
// Otherwise five presses from frame 20 could end short of 25.
void PlayerKeysTest::arrowBurstsMoveAFramePerPress()
{
    QFETCH(qint64, startFrame);
    QFETCH(QList<int>, keys);
    QFETCH(qint64, frame);
    launchWithVideo(startFrame);
    // Back to back, far within 100 ms: the presses after the first arrive while its seek runs.
    for (const int key : keys)
        QTest::keyClick(documentWindow(), Qt::Key(key));
    QTRY_VERIFY_WITH_TIMEOUT(!player().isSeeking(), waitMs);
    // The picture itself, not only the frame the controller reports.
    QCOMPARE(TestVideo::shownNumber(player()), std::optional<int>(int(frame)));
    QCOMPARE(player().currentFrame(), frame);
}

void PlayerKeysTest::withoutAVideoTheKeysReachTheControl()
{
    QWidget *welcome = m_app->windows().welcomeWindow();
    QVERIFY(welcome);
    addControls(*welcome);
    const QList<int> keys{Qt::Key_Space, Qt::Key_Left, Qt::Key_Right, Qt::Key_J, Qt::Key_K, Qt::Key_L, Qt::Key_C};
    for (const int key : keys)
        QTest::keyClick(welcome->windowHandle(), Qt::Key(key));
    // Comparing the whole list shows that each key arrived once and in order, C included.
    QCOMPARE(m_recorder->keys, keys);
}

void PlayerKeysTest::commentKey()
{
    // C without a comment set: the control gets it.
    QWidget *welcome = m_app->windows().welcomeWindow();
    addControls(*welcome);
    QTest::keyClick(welcome->windowHandle(), Qt::Key_C);
    QCOMPARE(m_recorder->keys, QList<int>{Qt::Key_C});

    // With a set, C opens the comment editor at the playhead; while it is open, C passes.
    launchWithVideo(30);
    // Pressed with Shift, which must not keep the key from opening the editor.
    QTest::keyClick(documentWindow(), Qt::Key_C, Qt::ShiftModifier);
    QVERIFY(m_app->model().editing().commentDraft());
    QCOMPARE(m_app->model().editing().draftFrame(), std::optional<qint64>(30));
    // launchWithVideo() has put a new recorder in place, so the C recorded in the Welcome window
    // is not in this list.
    QVERIFY(!m_recorder->keys.contains(Qt::Key_C));
    // While it is open, C starts no second comment (the editor takes the keys).
    const QUuid draft = m_app->model().editing().commentDraft()->id;
    QTest::keyClick(documentWindow(), Qt::Key_C);
    // The same id means the draft is still the first one; a new comment would bring a new id.
    QCOMPARE(m_app->model().editing().commentDraft()->id, draft);
}

void PlayerKeysTest::typingInAFieldThenClickingOutside()
{
    launchWithVideo(20);
    m_field->setFocus();
    QTRY_VERIFY(m_field->hasFocus());
    // Sent as characters, so the events carry text for the field to insert. They include the
    // space, which would start the video if the player took it.
    for (const char key : {'c', 'j', 'k', 'l', ' '})
        QTest::keyClick(documentWindow(), key);
    QCOMPARE(m_field->text(), u"cjkl "_qs);
    QCOMPARE(player().rate(), 0.0f);
    QVERIFY(!m_app->model().editing().commentDraft());

    // A click inside the field keeps the editing; one outside ends it, and is not consumed.
    QWidget *window = m_app->windows().documentWindow();
    // The events go to the window, so the middle of the control is first mapped into the window's
    // coordinates.
    QTest::mouseClick(documentWindow(), Qt::LeftButton, {}, m_field->mapTo(window, m_field->rect().center()));
    QVERIFY(m_field->hasFocus());
    QTest::mouseClick(documentWindow(), Qt::LeftButton, {}, m_recorder->mapTo(window, m_recorder->rect().center()));
    QVERIFY(!m_field->hasFocus());

    // With the field out of focus, L and K drive the player again, and the text below shows that
    // neither was typed as well.
    QTest::keyClick(documentWindow(), Qt::Key_L);
    QCOMPARE(player().rate(), 1.0f);
    QTest::keyClick(documentWindow(), Qt::Key_K);
    QCOMPARE(player().rate(), 0.0f);
    QCOMPARE(m_field->text(), u"cjkl "_qs);
}

void PlayerKeysTest::anAlertKeepsItsKeys()
{
    launchWithVideo(20);
    auto *alert = new QMessageBox(QMessageBox::Question, u"Question"_qs, u"Go on?"_qs,
                                  QMessageBox::Ok | QMessageBox::Cancel, m_app->windows().documentWindow());
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    // Set up before the alert opens. The alert deletes itself on closing, so the result is read
    // from the spy and not from the alert.
    QSignalSpy finished(alert, &QDialog::finished);
    alert->open();
    QVERIFY(QTest::qWaitForWindowExposed(alert));
    alert->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(alert));
    // Space presses the focused button. Had the player's filter taken the key, the alert would
    // still be open and the video running.
    QAbstractButton *focused = alert->button(QMessageBox::Cancel);
    focused->setFocus();
    QTRY_VERIFY(focused->hasFocus());

    QTest::keyClick(alert->windowHandle(), Qt::Key_Space);
    QCOMPARE(finished.size(), 1);
    // A message box finishes with the code of the standard button that was pressed, so this tells
    // Cancel from OK.
    QCOMPARE(finished.first().first().toInt(), int(QMessageBox::Cancel));
    QCOMPARE(player().rate(), 0.0f);
    QCOMPARE(player().currentFrame(), qint64(20));
}

VELLUMAR_WINDOW_TEST_MAIN(PlayerKeysTest)

#include "tst_playerkeys.moc"
