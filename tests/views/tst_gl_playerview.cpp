/*
 * Drives a real player and its OpenGL view together and reads the frame number back out of the
 * rendered pixels, so that what is drawn is compared with the controller's state. One setup step
 * writes three videos into a temporary directory, and the tests then build their own controllers
 * and views on them. Loading, seeking and drawing finish while events are processed, so a test
 * first waits for its window to be exposed, then seeks and polls. The scale factor has to be set
 * before the application object exists, because the size checks count on it.
 */
#include "media/videoplayercontroller.h"
#include "testvideo.h"
#include "views/accessiblefactories.h"
#include "views/playercontrols.h"
#include "views/playerview.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "media/mpvlibrary.h"

namespace {

// An upper limit for the polling macros, not a delay: they go on as soon as their condition holds.
constexpr int waitMs = 20000;
// Shared by the controllers here. Volume and mute can still be read back from mpv under these
// outputs.
const PlayerOutputs silent{PlayerOutputs::Video::rendered, PlayerOutputs::Audio::none};

// Waits for both conditions, because reaching the frame number and finishing the seek are reported
// separately. A timeout marks the test as failed but returns from this helper only, so the
// caller's next lines still run.
void seekAndSettle(VideoPlayerController &controller, qint64 frame)
{
    controller.seekToFrame(frame);
    QTRY_COMPARE_WITH_TIMEOUT(controller.currentFrame(), frame, waitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isSeeking(), waitMs);
}

// Grabbing renders the view afresh, so the result reflects its present state. The result is empty
// when no number can be read from the picture.
std::optional<int> shownFrame(PlayerView &view)
{
    return TestVideo::frameNumber(view.grabFramebuffer());
}

// Asks mpv itself rather than the controller, which proves that a command reached the player. The
// string belongs to mpv, so it is copied into the QString before mpv_free releases it.
QString mpvProperty(const VideoPlayerController &controller, const char *name)
{
    char *value = Mpv::api().mpv_get_property_string(controller.handle(), name);
    const QString text = QString::fromUtf8(value);
    Mpv::api().mpv_free(value);
    return text;
}

/// The point in the middle of a value's cell on a track.
QPoint pointOf(const TrackSlider &track, qint64 value)
{
    // Values run from 0 to maximum, which makes maximum + 1 cells. With a width of 600 and a
    // maximum of 59 a cell is 10 pixels, and value 37 gives x = 375. Aiming at the middle keeps
    // the cut to whole pixels from landing in the neighbouring cell on a wide track.
    const double cell = static_cast<double>(track.width()) / static_cast<double>(track.maximum() + 1);
    return QPoint(static_cast<int>((static_cast<double>(value) + 0.5) * cell), track.height() / 2);
}

/// Moves the real pointer: the window system reports the move, enter and leave as for a user.
void movePointer(const QPoint &global)
{
    QCursor::setPos(global);
}

} // namespace

// Runs at a device pixel ratio of 2: a view that rendered at its size in logical pixels would
// fill only a quarter of its framebuffer, and the bars would not read.
class PlayerViewTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once, before the test functions, which then run in the order declared
    // here.
    void initTestCase();
    void showsTheSoughtFrame();
    void showsTheHeldPictureAtOnceInReverse();
    void switchesPlayersAndSurvivesANewGLContext();
    void freesItsRendererWhenThePlayerCloses();
    void floatingControlsDriveThePlayer();
    void floatingControlsHideWhilePlayingAtRest();

private:
    // Deletes the videos when the test object goes, so the paths below hold for the whole run.
    QTemporaryDir m_dir;
    QString m_first;
    QString m_second;
    QString m_long;
};

void PlayerViewTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_first = m_dir.filePath(u"first.mp4"_qs);
    m_second = m_dir.filePath(u"second.mp4"_qs);
    TestVideo::VideoOptions options;
    options.frames = 60;
    options.tone = TestVideo::Tone::none;
    QCOMPARE(TestVideo::makeVideo(m_first, options), QString());
    // The options are reused: the second video keeps 60 frames and no tone, and gets a rate of
    // about 29.97 frames a second.
    options.rate = u"30000/1001"_qs;
    QCOMPARE(TestVideo::makeVideo(m_second, options), QString());
    m_long = m_dir.filePath(u"long.mp4"_qs);
    QCOMPARE(TestVideo::makeVideo(m_long, TestVideo::VideoOptions().withFrames(400).withTone(TestVideo::Tone::none)),
             QString());
}

void PlayerViewTest::showsTheSoughtFrame()
{
    // Confirms that the setting made in main took effect; without it the framebuffer check below
    // would prove nothing.
    QCOMPARE(qApp->devicePixelRatio(), 2.0);
    VideoPlayerController controller(m_first, FrameRate::all()[2], 60, {}, silent);
    PlayerView view(&controller, 12);
    view.resize(160, 90);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // 160 by 90 logical pixels at a ratio of 2.
    QCOMPARE(view.grabFramebuffer().size(), QSize(320, 180));

    // Goes forward, back to the first frame, on to the last of 60, and back into the middle.
    for (const qint64 frame : {37, 0, 59, 12}) {
        seekAndSettle(controller, frame);
        QTRY_COMPARE_WITH_TIMEOUT(shownFrame(view), std::optional<int>(int(frame)), waitMs);
    }
}

void PlayerViewTest::showsTheHeldPictureAtOnceInReverse()
{
    VideoPlayerController controller(m_long, FrameRate::all()[2], 400, {}, silent);
    PlayerView view(&controller, 12);
    view.resize(160, 90);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    seekAndSettle(controller, 300);
    // Reverse can show frame 299 at once only if its picture is already held, so the test waits
    // for that before it shuttles.
    QTRY_VERIFY_WITH_TIMEOUT(controller.heldFrames().contains(299), waitMs);
    // Frame 300 has to be on screen first, so that reading 299 afterwards proves a change.
    QTRY_COMPARE_WITH_TIMEOUT(shownFrame(view), std::optional<int>(300), waitMs);

    controller.shuttleReverse(); // J
    // Compared without waiting: the held picture has to be chosen within the call to
    // shuttleReverse itself.
    QCOMPARE(controller.heldPictureFrame(), std::optional<qint64>(299));
    // Drawn over the player's own picture, which is still that of frame 300 or on its way below.
    QCOMPARE(shownFrame(view), std::optional<int>(299));

    // After the pause the player's own picture takes over from the held one. Both conditions are
    // awaited, since the view would otherwise still read the held picture. The player must end on
    // 299, the frame last seen, and not jump back to 300.
    controller.pause(); // K
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isSeeking() && !controller.heldPictureFrame(), waitMs);
    QTRY_COMPARE_WITH_TIMEOUT(shownFrame(view), std::optional<int>(int(controller.currentFrame())), waitMs);
    QCOMPARE(controller.currentFrame(), qint64(299));
}

void PlayerViewTest::switchesPlayersAndSurvivesANewGLContext()
{
    // Both controllers are declared before the windows, so destruction in reverse order removes
    // the view before the players it draws.
    VideoPlayerController first(m_first, FrameRate::all()[2], 60, {}, silent);
    VideoPlayerController second(m_second, FrameRate::all()[3], 60, {}, silent);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *view = new PlayerView(&first, 12);
    layout->addWidget(view);
    window.resize(160, 90);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    seekAndSettle(first, 21);
    QTRY_COMPARE_WITH_TIMEOUT(shownFrame(*view), std::optional<int>(21), waitMs);

    view->setController(&second);
    QCOMPARE(view->controller(), &second);
    // A frame other than 21, so a picture left over from the first player could not pass.
    seekAndSettle(second, 44);
    QTRY_COMPARE_WITH_TIMEOUT(shownFrame(*view), std::optional<int>(44), waitMs);

    // Moving the view into another window replaces its GL context; the renderer follows.
    QWidget other;
    auto *otherLayout = new QVBoxLayout(&other);
    otherLayout->setContentsMargins(0, 0, 0, 0);
    // Adding the view to this layout also reparents it, so the second window now owns it and
    // deletes it.
    otherLayout->addWidget(view);
    other.resize(160, 90);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    seekAndSettle(second, 9);
    QTRY_COMPARE_WITH_TIMEOUT(shownFrame(*view), std::optional<int>(9), waitMs);
}

void PlayerViewTest::freesItsRendererWhenThePlayerCloses()
{
    // Starts without a player and sits outside the inner block, so the view outlives the
    // controller made there.
    PlayerView view;
    view.resize(160, 90);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    {
        VideoPlayerController controller(m_first, FrameRate::all()[2], 60, {}, silent);
        view.setController(&controller);
        seekAndSettle(controller, 5);
        QTRY_COMPARE_WITH_TIMEOUT(shownFrame(view), std::optional<int>(5), waitMs);
    }
    // The player is gone: the view draws no picture, shows no controls and does not touch the
    // freed player.
    QCOMPARE(view.controller(), nullptr);
    QVERIFY(!view.controls()->isVisible());
    view.update();
    QTRY_COMPARE_WITH_TIMEOUT(shownFrame(view), std::optional<int>(), waitMs);
}

void PlayerViewTest::floatingControlsDriveThePlayer()
{
    VideoPlayerController controller(m_first, FrameRate::all()[2], 60, {}, silent);
    PlayerView view(&controller, 12);
    view.resize(480, 270);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // No seek comes first here to wait for loading, so it is awaited before the controls are used.
    QTRY_VERIFY_WITH_TIMEOUT(controller.isLoaded(), waitMs);
    PlayerControls *controls = view.controls();
    QVERIFY(controls->isVisible()); // paused
    QVERIFY(view.rect().contains(controls->geometry()));
    QVERIFY(controls->geometry().top() > view.height() / 2);

    auto *play = controls->findChild<QToolButton *>(u"playPause"_qs);
    QVERIFY(play);
    QCOMPARE(QAccessible::queryAccessibleInterface(play)->text(QAccessible::Name), u"Play"_qs);
    // The click is delivered before mouseClick returns, so the controller, the button's name and
    // mpv are checked without polling.
    QTest::mouseClick(play, Qt::LeftButton);
    QVERIFY(controller.isPlaying());
    QCOMPARE(QAccessible::queryAccessibleInterface(play)->text(QAccessible::Name), u"Pause"_qs);
    QCOMPARE(mpvProperty(controller, "pause"), u"no"_qs);
    QTest::mouseClick(play, Qt::LeftButton);
    QVERIFY(!controller.isPlaying());
    QCOMPARE(mpvProperty(controller, "pause"), u"yes"_qs);

    // Dragged across the scrubber, the player ends on the frame under the release.
    auto *scrubber = controls->findChild<TrackSlider *>(u"scrubber"_qs);
    QVERIFY(scrubber);
    // The last frame number of 60 frames counted from 0.
    QCOMPARE(scrubber->maximum(), qint64(59));
    // Press, move and release use three different frames, so stopping at 10 or 30 would fail the
    // check for 37.
    QTest::mousePress(scrubber, Qt::LeftButton, {}, pointOf(*scrubber, 10));
    QTest::mouseMove(scrubber, pointOf(*scrubber, 30));
    QTest::mouseRelease(scrubber, Qt::LeftButton, {}, pointOf(*scrubber, 37));
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isSeeking() && controller.currentFrame() == 37, waitMs);
    QTRY_COMPARE_WITH_TIMEOUT(shownFrame(view), std::optional<int>(37), waitMs);
    QCOMPARE(scrubber->value(), qint64(37));
    // To assistive technology the scrubber is a slider that reads and seeks the frame.
    QAccessibleInterface *told = QAccessible::queryAccessibleInterface(scrubber);
    QCOMPARE(told->role(), QAccessible::Slider);
    QCOMPARE(told->text(QAccessible::Name), u"Playback position"_qs);
    QCOMPARE(told->valueInterface()->currentValue().toLongLong(), 37);
    QCOMPARE(told->valueInterface()->maximumValue().toLongLong(), 59);
    told->valueInterface()->setCurrentValue(12);
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isSeeking() && controller.currentFrame() == 12, waitMs);
    QCOMPARE(told->text(QAccessible::Value), u"12"_qs);
    // Puts the player back on 37, which the two time labels below are worked out from.
    seekAndSettle(controller, 37);
    // 37 frames at 25 are 1.48 s gone; 23 frames are 0.92 s to go.
    QCOMPARE(controls->findChild<QLabel *>(u"elapsed"_qs)->text(), u"0:01"_qs);
    // Cutting 0.92 to whole seconds would give 0:00, so the time to go is not simply truncated.
    QCOMPARE(controls->findChild<QLabel *>(u"remaining"_qs)->text(), u"-0:01"_qs);

    auto *volume = controls->findChild<TrackSlider *>(u"volume"_qs);
    QVERIFY(volume);
    // The short track has less than a pixel per percent.
    QTest::mouseClick(volume, Qt::LeftButton, {}, pointOf(*volume, 40));
    // A click lands on a whole pixel, so the volume may be one off. The checks that follow
    // therefore compare with the controller's actual volume and not with 40.
    QVERIFY2(qAbs(controller.volume() - 40) <= 1, qPrintable(QString::number(controller.volume())));
    QCOMPARE(volume->value(), qint64(controller.volume()));
    QCOMPARE(mpvProperty(controller, "volume").toDouble(), double(controller.volume()));
    QCOMPARE(QAccessible::queryAccessibleInterface(volume)->text(QAccessible::Name), u"Volume"_qs);
    auto *mute = controls->findChild<QToolButton *>(u"mute"_qs);
    QVERIFY(mute);
    QTest::mouseClick(mute, Qt::LeftButton);
    QVERIFY(controller.isMuted());
    QCOMPARE(QAccessible::queryAccessibleInterface(mute)->text(QAccessible::Name), u"Unmute"_qs);
    QCOMPARE(mpvProperty(controller, "mute"), u"yes"_qs);
    QTest::mouseClick(mute, Qt::LeftButton);
    QCOMPARE(mpvProperty(controller, "mute"), u"no"_qs);
}

void PlayerViewTest::floatingControlsHideWhilePlayingAtRest()
{
    // 400 frames at 25 a second last 16 s, which outlasts the wait of up to 10 s for the controls
    // to hide.
    VideoPlayerController controller(m_long, FrameRate::all()[2], 400, {}, silent);
    PlayerView view(&controller, 12);
    view.resize(320, 180);
    view.move(0, 0);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTRY_VERIFY_WITH_TIMEOUT(controller.isLoaded(), waitMs);
    PlayerControls *controls = view.controls();
    // Two pixels in from the screen's far corner; the next check makes sure that the view does not
    // reach it.
    const QPoint outside = view.screen()->geometry().bottomRight() - QPoint(2, 2);
    QVERIFY(!view.frameGeometry().contains(outside));

    // The pointer has to be away before playback starts, or its presence could keep the controls
    // up.
    movePointer(outside);
    QTRY_VERIFY(!view.underMouse());
    QVERIFY(controls->isVisible()); // paused, pointer away
    controller.play();
    QTRY_VERIFY(!controls->isVisible()); // playing, pointer away

    movePointer(view.mapToGlobal(QPoint(100, 60)));
    QTRY_VERIFY(controls->isVisible()); // the pointer came over the picture
    QTRY_VERIFY_WITH_TIMEOUT(!controls->isVisible(), 10000); // and rested there
    // Playback is still running, so it is the pointer's move that brings the controls back below.
    QVERIFY(controller.isPlaying());
    movePointer(view.mapToGlobal(QPoint(140, 70)));
    QTRY_VERIFY(controls->isVisible()); // moved again

    controller.pause();
    movePointer(outside);
    QTRY_VERIFY(!view.underMouse());
    QVERIFY(controls->isVisible()); // paused
}

int main(int argc, char *argv[])
{
    // Qt reads this variable while the application object is constructed, so setting it later
    // would have no effect.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    // Installed before the tests run, because Qt keeps an accessible interface once it has been
    // made for a widget.
    Views::installAccessibleFactories();
    PlayerViewTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gl_playerview.moc"
