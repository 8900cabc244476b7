#include "media/videoplayercontroller.h"
#include "testvideo.h"
#include "views/playerview.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace {

constexpr int waitMs = 20000;
const PlayerOutputs silent{PlayerOutputs::Video::rendered, PlayerOutputs::Audio::none};

void seekAndSettle(VideoPlayerController &controller, qint64 frame)
{
    controller.seekToFrame(frame);
    QTRY_COMPARE_WITH_TIMEOUT(controller.currentFrame(), frame, waitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isSeeking(), waitMs);
}

std::optional<int> shownFrame(PlayerView &view)
{
    return TestVideo::frameNumber(view.grabFramebuffer());
}

} // namespace

// Runs at a device pixel ratio of 2: a view that rendered at its size in logical pixels would
// fill only a quarter of its framebuffer, and the bars would not read.
class PlayerViewTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void showsTheSoughtFrame();
    void switchesPlayersAndSurvivesANewGLContext();
    void freesItsRendererWhenThePlayerCloses();

private:
    QTemporaryDir m_dir;
    QString m_first;
    QString m_second;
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
    options.rate = u"30000/1001"_qs;
    QCOMPARE(TestVideo::makeVideo(m_second, options), QString());
}

void PlayerViewTest::showsTheSoughtFrame()
{
    QCOMPARE(qApp->devicePixelRatio(), 2.0);
    VideoPlayerController controller(m_first, FrameRate::all()[2], 60, {}, silent);
    PlayerView view(&controller, 12);
    view.resize(160, 90);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.grabFramebuffer().size(), QSize(320, 180));

    for (const qint64 frame : {37, 0, 59, 12}) {
        seekAndSettle(controller, frame);
        QTRY_COMPARE_WITH_TIMEOUT(shownFrame(view), std::optional<int>(int(frame)), waitMs);
    }
}

void PlayerViewTest::switchesPlayersAndSurvivesANewGLContext()
{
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
    seekAndSettle(second, 44);
    QTRY_COMPARE_WITH_TIMEOUT(shownFrame(*view), std::optional<int>(44), waitMs);

    // Moving the view into another window replaces its GL context; the renderer follows.
    QWidget other;
    auto *otherLayout = new QVBoxLayout(&other);
    otherLayout->setContentsMargins(0, 0, 0, 0);
    otherLayout->addWidget(view);
    other.resize(160, 90);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    seekAndSettle(second, 9);
    QTRY_COMPARE_WITH_TIMEOUT(shownFrame(*view), std::optional<int>(9), waitMs);
}

void PlayerViewTest::freesItsRendererWhenThePlayerCloses()
{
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
    // The player is gone: the view draws no picture and does not touch the freed player.
    QCOMPARE(view.controller(), nullptr);
    view.update();
    QTRY_COMPARE_WITH_TIMEOUT(shownFrame(view), std::optional<int>(), waitMs);
}

int main(int argc, char *argv[])
{
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    PlayerViewTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gl_playerview.moc"
