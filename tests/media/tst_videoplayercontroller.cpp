#include "media/frametime.h"
#include "media/videoplayercontroller.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

constexpr int waitMs = 15000;

/// A two-second test pattern at the rate, with a key frame every six frames so seeks decode little.
QString makeVideo(const QTemporaryDir &dir, const FrameRate &rate)
{
    const QString rateText = QString::number(rate.framesPerSecond().numerator()) + u'/'
        + QString::number(rate.framesPerSecond().denominator());
    const QString out = dir.filePath(u"pattern-"_qs + rate.label() + u".mp4"_qs);
    QProcess ffmpeg;
    ffmpeg.start(u"ffmpeg"_qs, {u"-v"_qs, u"error"_qs, u"-y"_qs, u"-f"_qs, u"lavfi"_qs, u"-i"_qs,
                                u"testsrc2=size=64x36:duration=2:rate="_qs + rateText, u"-c:v"_qs, u"libx264"_qs,
                                u"-preset"_qs, u"ultrafast"_qs, u"-g"_qs, u"6"_qs, u"-pix_fmt"_qs, u"yuv420p"_qs, out});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        return {};
    return out;
}

qint64 framesInTwoSeconds(const FrameRate &rate)
{
    return static_cast<qint64>(std::ceil(2.0 * rate.toDouble()));
}

const PlayerOutputs quiet{PlayerOutputs::Video::none, PlayerOutputs::Audio::none};

} // namespace

class VideoPlayerControllerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void frameForTime_data();
    void frameForTime();
    void frameStartTime_data();
    void frameStartTime();
    void seeksReadBackTheSameFrame_data();
    void seeksReadBackTheSameFrame();
    void stepsAndSeeksStayInsideTheVideo();
    void seeksAreCoalesced();
    void shuttleLadders_data();
    void shuttleLadders();
    void invalidationHappensOnce();
    void playbackStopsOnTheLastFrame();

private:
    QTemporaryDir m_dir;
};

void VideoPlayerControllerTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void VideoPlayerControllerTest::frameForTime_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<int>("rateIndex");
    QTest::addColumn<std::optional<qint64>>("frame");
    QTest::newRow("29/25 s at 25") << 29.0 / 25.0 << 2 << std::optional<qint64>(29);
    QTest::newRow("a hair below 29/25 s") << std::nextafter(29.0 / 25.0, 0.0) << 2 << std::optional<qint64>(29);
    QTest::newRow("15 frames at 29.97") << 15.0 * 1001.0 / 30000.0 << 3 << std::optional<qint64>(15);
    QTest::newRow("a hair below at 29.97") << std::nextafter(15.0 * 1001.0 / 30000.0, 0.0) << 3
                                           << std::optional<qint64>(15);
    QTest::newRow("container rounded to ms") << 0.033 << 3 << std::optional<qint64>(1);
    QTest::newRow("between two frames") << 1.17 << 2 << std::optional<qint64>(29);
    QTest::newRow("zero") << 0.0 << 0 << std::optional<qint64>(0);
    QTest::newRow("one hour at 23.976") << 3603.6 << 0 << std::optional<qint64>(86400);
    QTest::newRow("not a number") << std::nan("") << 2 << std::optional<qint64>();
    QTest::newRow("infinite") << HUGE_VAL << 2 << std::optional<qint64>();
}

void VideoPlayerControllerTest::frameForTime()
{
    QFETCH(double, seconds);
    QFETCH(int, rateIndex);
    QFETCH(std::optional<qint64>, frame);
    QCOMPARE(VideoPlayerController::frameForTime(seconds, FrameRate::all()[rateIndex]), frame);
}

void VideoPlayerControllerTest::frameStartTime_data()
{
    QTest::addColumn<qint64>("frame");
    QTest::addColumn<int>("rateIndex");
    QTest::addColumn<qint64>("numerator");
    QTest::addColumn<qint64>("denominator");
    QTest::newRow("15 at 29.97") << qint64(15) << 3 << qint64(1001) << qint64(2000);
    QTest::newRow("24 at 23.976") << qint64(24) << 0 << qint64(1001) << qint64(1000);
    QTest::newRow("29 at 25") << qint64(29) << 2 << qint64(29) << qint64(25);
    QTest::newRow("48 at 24") << qint64(48) << 1 << qint64(2) << qint64(1);
}

void VideoPlayerControllerTest::frameStartTime()
{
    QFETCH(qint64, frame);
    QFETCH(int, rateIndex);
    QFETCH(qint64, numerator);
    QFETCH(qint64, denominator);
    const auto time = Media::frameTime(frame, FrameRate::all()[rateIndex].framesPerSecond());
    QCOMPARE(time, std::optional<Rational>(Rational(numerator, denominator)));
    // A frame number too large for the product is skipped, not wrapped.
    QCOMPARE(Media::frameTime(std::numeric_limits<qint64>::max(), FrameRate::all()[0].framesPerSecond()),
             std::nullopt);
}

void VideoPlayerControllerTest::seeksReadBackTheSameFrame_data()
{
    QTest::addColumn<int>("rateIndex");
    for (int i = 0; i < FrameRate::all().size(); ++i)
        QTest::newRow(qPrintable(FrameRate::all()[i].label())) << i;
}

void VideoPlayerControllerTest::seeksReadBackTheSameFrame()
{
    QFETCH(int, rateIndex);
    const FrameRate rate = FrameRate::all()[rateIndex];
    const QString video = makeVideo(m_dir, rate);
    QVERIFY2(!video.isEmpty(), "ffmpeg could not make the test video");
    const qint64 total = framesInTwoSeconds(rate);
    VideoPlayerController controller(video, rate, total, {}, quiet);

    // Frame 0 after another, the last frame, and starts that are not exact in binary (x.1001/30000 …).
    const qint64 frames[] = {7, 0, 15, total - 1, 1, total / 2 + 1, 0};
    for (const qint64 frame : frames) {
        controller.seekToFrame(frame);
        QTRY_COMPARE_WITH_TIMEOUT(controller.isSeeking(), false, waitMs);
        QTRY_COMPARE_WITH_TIMEOUT(controller.currentFrame(), frame, waitMs);
    }
}

void VideoPlayerControllerTest::stepsAndSeeksStayInsideTheVideo()
{
    const FrameRate rate = FrameRate::all()[2];
    const QString video = makeVideo(m_dir, rate);
    QVERIFY(!video.isEmpty());
    VideoPlayerController controller(video, rate, 50, {}, quiet);

    controller.seekToFrame(29);
    QTRY_COMPARE_WITH_TIMEOUT(controller.currentFrame(), qint64(29), waitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isSeeking(), waitMs);
    controller.step(1);
    QTRY_COMPARE_WITH_TIMEOUT(controller.currentFrame(), qint64(30), waitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isSeeking(), waitMs);
    controller.step(-1);
    QTRY_COMPARE_WITH_TIMEOUT(controller.currentFrame(), qint64(29), waitMs);

    controller.seekToFrame(500);
    QTRY_COMPARE_WITH_TIMEOUT(controller.currentFrame(), qint64(49), waitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isSeeking(), waitMs);
    controller.step(1);
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isSeeking(), waitMs);
    QCOMPARE(controller.currentFrame(), qint64(49));

    controller.seekToFrame(-5);
    QTRY_COMPARE_WITH_TIMEOUT(controller.currentFrame(), qint64(0), waitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isSeeking(), waitMs);
    controller.step(-1);
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isSeeking(), waitMs);
    QCOMPARE(controller.currentFrame(), qint64(0));
    QVERIFY(!controller.isPlaying());
}

void VideoPlayerControllerTest::seeksAreCoalesced()
{
    const FrameRate rate = FrameRate::all()[1];
    const QString video = makeVideo(m_dir, rate);
    QVERIFY(!video.isEmpty());
    VideoPlayerController controller(video, rate, 48, {}, quiet);
    controller.seekToFrame(1);
    QTRY_COMPARE_WITH_TIMEOUT(controller.currentFrame(), qint64(1), waitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isSeeking(), waitMs);

    QSignalSpy seeking(&controller, &VideoPlayerController::isSeekingChanged);
    controller.seekToFrame(10);
    controller.seekToFrame(20);
    controller.seekToFrame(30);
    controller.seekToFrame(40);
    QCOMPARE(controller.pendingSeekFrame(), std::optional<qint64>(40));
    QTRY_COMPARE_WITH_TIMEOUT(controller.currentFrame(), qint64(40), waitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isSeeking(), waitMs);
    qsizetype started = 0;
    for (const auto &arguments : seeking)
        started += arguments.at(0).toBool() ? 1 : 0;
    QCOMPARE(started, qsizetype(2));
}

void VideoPlayerControllerTest::shuttleLadders_data()
{
    QTest::addColumn<QString>("presses");
    QTest::addColumn<QList<float>>("rates");
    QTest::newRow("L cycles") << u"LLLLL"_qs << QList<float>{1, 2, 4, 8, 1};
    QTest::newRow("J cycles") << u"JJJJJ"_qs << QList<float>{-1, -2, -4, -8, -1};
    QTest::newRow("J after L starts at -1") << u"LLJ"_qs << QList<float>{1, 2, -1};
    QTest::newRow("L after J starts at 1") << u"JJJL"_qs << QList<float>{-1, -2, -4, 1};
    QTest::newRow("after a pause") << u"LLKJ"_qs << QList<float>{1, 2, 0, -1};
}

void VideoPlayerControllerTest::shuttleLadders()
{
    QFETCH(QString, presses);
    QFETCH(QList<float>, rates);
    VideoPlayerController controller(QString(), FrameRate(), 0, {}, quiet);
    for (qsizetype i = 0; i < presses.size(); ++i) {
        if (presses[i] == u'L')
            controller.shuttleForward();
        else if (presses[i] == u'J')
            controller.shuttleReverse();
        else
            controller.pause();
        QCOMPARE(controller.rate(), rates[i]);
        QCOMPARE(controller.isPlaying(), rates[i] != 0);
    }
}

void VideoPlayerControllerTest::invalidationHappensOnce()
{
    const FrameRate rate = FrameRate::all()[2];
    const QString video = makeVideo(m_dir, rate);
    QVERIFY(!video.isEmpty());
    int accessEnded = 0;
    {
        VideoPlayerController controller(video, rate, 50, [&accessEnded] { ++accessEnded; }, quiet);
        QSignalSpy invalidated(&controller, &VideoPlayerController::isInvalidatedChanged);
        controller.seekToFrame(10);
        QTRY_COMPARE_WITH_TIMEOUT(controller.currentFrame(), qint64(10), waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!controller.isSeeking(), waitMs);
        controller.play();
        controller.invalidate();
        controller.invalidate();
        QCOMPARE(accessEnded, 1);
        QCOMPARE(invalidated.size(), 1);
        QVERIFY(controller.isInvalidated());
        QVERIFY(!controller.isPlaying());

        // The paused player still takes seeks, but the frame no longer follows.
        controller.seekToFrame(30);
        QTRY_VERIFY_WITH_TIMEOUT(!controller.isSeeking(), waitMs);
        QTest::qWait(200);
        QCOMPARE(controller.currentFrame(), qint64(10));
    }
    QCOMPARE(accessEnded, 1); // the teardown does not end it again
}

void VideoPlayerControllerTest::playbackStopsOnTheLastFrame()
{
    const FrameRate rate = FrameRate::all()[7];
    const QString video = makeVideo(m_dir, rate);
    QVERIFY(!video.isEmpty());
    VideoPlayerController controller(video, rate, 120, {}, quiet);
    controller.seekToFrame(110);
    QTRY_COMPARE_WITH_TIMEOUT(controller.currentFrame(), qint64(110), waitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isSeeking(), waitMs);
    controller.play();
    QVERIFY(controller.isPlaying());
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isPlaying(), waitMs);
    QTRY_COMPARE_WITH_TIMEOUT(controller.currentFrame(), qint64(119), waitMs);
    // Still loaded: a seek back works.
    controller.seekToFrame(3);
    QTRY_COMPARE_WITH_TIMEOUT(controller.currentFrame(), qint64(3), waitMs);
}

QTEST_GUILESS_MAIN(VideoPlayerControllerTest)
#include "tst_videoplayercontroller.moc"
