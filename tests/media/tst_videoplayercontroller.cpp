/*
 * Checks VideoPlayerController on real videos: the tests seek, step, shuttle and play, then
 * compare the frame the controller reports and, where a video carries readable numbers, the number
 * in its picture. The videos are plain ffmpeg patterns made per frame rate, or the numbered ones
 * that initTestCase() makes once for the later tests. Player events arrive through the event loop,
 * so a test asks for something, waits until the seek or the play has ended, and compares then; a
 * check placed right after a call tests what holds before any event. ShownPictures records the
 * pictures in between, and stills from Media::extractStills() serve as the reference for what a
 * frame shows.
 */
#include "media/stillrenderer.h"
#include "media/videoplayercontroller.h"
#include "review/frametime.h"
#include "playerpicture.h"
#include "testvideo.h"

#include <QImage>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "media/mpvlibrary.h"

#include <cmath>

namespace {

// The limit of a single wait. The QTRY macros and QSignalSpy::wait() return as soon as they are
// satisfied, so a generous limit costs time only when a test fails.
constexpr int waitMs = 15000;

/// A two-second test pattern at the rate, with a key frame every six frames so seeks decode little.
QString makeVideo(const QTemporaryDir &dir, const FrameRate &rate)
{
    // The rate goes to ffmpeg as a fraction such as 30000/1001. A decimal like 29.97 is a slightly
    // different rate, and its frames would drift from the times the controller works out.
    const QString rateText = QString::number(rate.framesPerSecond().numerator()) + u'/'
        + QString::number(rate.framesPerSecond().denominator());
    // Tests at the same rate share this path. The -y below lets a later call replace the earlier
    // file instead of stopping at ffmpeg's question.
    const QString out = dir.filePath(u"pattern-"_qs + rate.label() + u".mp4"_qs);
    QProcess ffmpeg;
    ffmpeg.start(u"ffmpeg"_qs, {u"-v"_qs, u"error"_qs, u"-y"_qs, u"-f"_qs, u"lavfi"_qs, u"-i"_qs,
                                u"testsrc2=size=64x36:duration=2:rate="_qs + rateText, u"-c:v"_qs, u"libx264"_qs,
                                u"-preset"_qs, u"ultrafast"_qs, u"-g"_qs, u"6"_qs, u"-pix_fmt"_qs, u"yuv420p"_qs, out});
    // waitForFinished() is also false when ffmpeg cannot be started, so a missing program ends
    // here too. Callers must check for the empty path before they open a player.
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        return {};
    return out;
}

qint64 framesInTwoSeconds(const FrameRate &rate)
{
    // Rounded up, because a frame that starts before the end counts even if it is cut short: at
    // 23.976 the product is 47.95 and gives 48 frames, at 29.97 it is 59.94 and gives 60, at 25 it
    // is exactly 50.
    return static_cast<qint64>(std::ceil(2.0 * rate.toDouble()));
}

// With neither a video nor an audio output the tests need no window and no sound device.
const PlayerOutputs quiet{PlayerOutputs::Video::none, PlayerOutputs::Audio::none};

using FrameList = QList<qint64>;
using Options = TestVideo::VideoOptions;

using TestVideo::shownNumber;

/// The number on every picture put on show, in order: a held picture as it comes on, the
/// player's own when its seek ends with none held or when a held one gives way to it.
class ShownPictures
{
public:
    // Recording begins with construction, so create it once the preceding seek has ended and
    // before the action under test; otherwise the first number belongs to the earlier picture.
    explicit ShownPictures(VideoPlayerController &controller)
    {
        // The signal comes both when a held picture appears or changes and when it goes. With no
        // held frame left, the player's own picture is the one on show.
        QObject::connect(&controller, &VideoPlayerController::heldPictureChanged, &m_watching, [&controller, this] {
            add(controller.heldPictureFrame() ? TestVideo::frameNumber(controller.heldPicture()) : shownNumber(controller));
        });
        // The start of a seek puts nothing new on show, so it is ignored. So is an end while a
        // picture is held, since the held one is still what the viewer sees.
        QObject::connect(&controller, &VideoPlayerController::isSeekingChanged, &m_watching, [&controller, this](bool seeking) {
            if (!seeking && !controller.heldPictureFrame())
                add(shownNumber(controller));
        });
    }

    [[nodiscard]] const QList<int> &numbers() const { return m_numbers; }
    /// Each picture shows a number below the one before.
    [[nodiscard]] QString backwardFault() const
    {
        // Returns the first pair that breaks the order, or an empty text. An unreadable picture,
        // stored as -1, counts as a fault from the second entry on. The first entry has no
        // predecessor, so tests compare it on their own.
        for (qsizetype i = 1; i < m_numbers.size(); ++i) {
            if (m_numbers[i] < 0 || m_numbers[i] >= m_numbers[i - 1])
                return u"pictures shown: "_qs + QString::number(m_numbers[i - 1]) + u", "_qs + QString::number(m_numbers[i]);
        }
        return {};
    }

private:
    // An unreadable picture is kept as -1 rather than skipped, so backwardFault() can see it.
    // Merging equal neighbours also serves variable rates: frames 35 and 34 both show 34, which is
    // recorded once and keeps the falling order strict.
    void add(std::optional<int> number)
    {
        // A held picture that gives way at the end of a seek is read once.
        if (m_numbers.isEmpty() || m_numbers.last() != number.value_or(-1))
            m_numbers.append(number.value_or(-1));
    }

    // The context object of both connections. Its destruction disconnects them, so the lambdas,
    // which capture this, cannot run after the recorder is gone even though the controller lives
    // longer.
    QObject m_watching;
    QList<int> m_numbers;
};

// The string belongs to mpv's allocator: it is copied into a QString first and then released with
// mpv_free(), not with free() or delete. A property that cannot be read gives a null pointer,
// which becomes an empty text.
QString mpvProperty(const VideoPlayerController &controller, const char *name)
{
    char *value = Mpv::api().mpv_get_property_string(controller.handle(), name);
    const QString text = QString::fromUtf8(value);
    Mpv::api().mpv_free(value);
    return text;
}

} // namespace

// Each test that needs a player builds its own controller, so no playback state passes from one
// test to the next. What they share is the folders of videos.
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
    void stepsAddUpWhileASeekRuns_data();
    void stepsAddUpWhileASeekRuns();
    void shuttleLadders_data();
    void shuttleLadders();
    void invalidationHappensOnce();
    void playbackStopsOnTheLastFrame();
    void reverseShuttlePlaysBackward();
    void reverseStopsOnTheFirstFrame();
    void heldPicturesStartReversePlay_data();
    void heldPicturesStartReversePlay();
    void variableRateSeeksShowTheStillsPicture_data();
    void variableRateSeeksShowTheStillsPicture();
    void seekBeforeTheLoadEndsOnItsPicture();
    void refusesListsNamedLikeVideos_data();
    void refusesListsNamedLikeVideos();

private:
    // Holds the patterns from makeVideo(). Tests on these compare frame numbers from the
    // controller, not numbers read from the picture.
    QTemporaryDir m_dir;
    // Holds the numbered videos, where the picture itself tells which frame it is.
    TestVideo::Folder m_media;
};

// Qt Test runs this before the other tests and skips them all if it fails, so they can take the
// shared videos as present.
void VideoPlayerControllerTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(m_media.isValid());
    const QString error = m_media.makeVideos({
        {u"long.mp4"_qs, Options().withFrames(200).withTone(TestVideo::Tone::none)},
        // Frames 31, 33, … 59 are dropped: the pictures before them last two frames.
        {u"variable.mp4"_qs,
         Options().withRate(u"30"_qs).withFrames(90).withTone(TestVideo::Tone::none).keeping(
             TestVideo::droppingOddFrames(30, 59))},
        // Whole milliseconds: pictures start up to half a millisecond off the exact times.
        {u"r2997.mkv"_qs, Options().withRate(u"30000/1001"_qs).withFrames(48).withTone(TestVideo::Tone::none)},
    });
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The lists name a video that exists. A player that followed one would find something to play,
    // so a refusal cannot come from a missing target.
    QVERIFY(m_media.writeListsNaming(u"long.mp4"_qs));
}

void VideoPlayerControllerTest::frameForTime_data()
{
    QTest::addColumn<double>("seconds");
    // An index into FrameRate::all(). The rows depend on its order: 0 is 23.976, 1 is 24, 2 is 25,
    // 3 is 29.97 and 4 is 30 frames a second.
    QTest::addColumn<int>("rateIndex");
    QTest::addColumn<std::optional<qint64>>("frame");
    QTest::newRow("29/25 s at 25") << 29.0 / 25.0 << 2 << std::optional<qint64>(29);
    // The largest double below 1.16. Multiplied by 25 and simply cut off, such a value can give
    // 28, so the conversion needs some tolerance just below a frame's start.
    QTest::newRow("a hair below 29/25 s") << std::nextafter(29.0 / 25.0, 0.0) << 2 << std::optional<qint64>(29);
    QTest::newRow("15 frames at 29.97") << 15.0 * 1001.0 / 30000.0 << 3 << std::optional<qint64>(15);
    QTest::newRow("a hair below at 29.97") << std::nextafter(15.0 * 1001.0 / 30000.0, 0.0) << 3
                                           << std::optional<qint64>(15);
    // Frame 1 starts at 1001/30000 = 0.03337 s, which a container with whole milliseconds stores
    // as 0.033. That is 0.989 frames, so the tolerance has to cover at least 0.011 of a frame.
    QTest::newRow("container rounded to ms") << 0.033 << 3 << std::optional<qint64>(1);
    // 1.17 × 25 = 29.25: a time inside a frame's interval belongs to the frame that started before
    // it.
    QTest::newRow("between two frames") << 1.17 << 2 << std::optional<qint64>(29);
    QTest::newRow("zero") << 0.0 << 0 << std::optional<qint64>(0);
    // 86400 × 1001 / 24000 = 3603.6 s. A rate rounded to 23.976 would give about 86399.9 here, so
    // the row shows whether errors grow with the length.
    QTest::newRow("one hour at 23.976") << 3603.6 << 0 << std::optional<qint64>(86400);
    // Neither NaN nor infinity has a frame, and converting them to an integer is undefined in C++,
    // so the result must be empty.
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
    // The start is frame × denominator / numerator of the rate, kept as an exact fraction: 15 ×
    // 1001 / 30000 = 1001/2000 s. A double could only come close to it.
    const auto time = FrameTime::frameStart(frame, FrameRate::all()[rateIndex].framesPerSecond());
    QCOMPARE(time, std::optional<Rational>(Rational(numerator, denominator)));
    // A frame number too large for the product is skipped, not wrapped.
    QCOMPARE(FrameTime::frameStart(std::numeric_limits<qint64>::max(), FrameRate::all()[0].framesPerSecond()),
             std::nullopt);
}

void VideoPlayerControllerTest::seeksReadBackTheSameFrame_data()
{
    QTest::addColumn<int>("rateIndex");
    // The rows come from the list itself, so a rate added to FrameRate::all() is tested without a
    // change here.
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
        // The next seek is asked for after this one has ended. Without the wait the requests would
        // merge, and frames in the middle of the list would not be sought at all.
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
    // The frame can read 29 while the seek still runs, and a step taken then would count from the
    // pending target. Both waits are needed for the step to start from rest.
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isSeeking(), waitMs);
    controller.step(1);
    QTRY_COMPARE_WITH_TIMEOUT(controller.currentFrame(), qint64(30), waitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isSeeking(), waitMs);
    controller.step(-1);
    QTRY_COMPARE_WITH_TIMEOUT(controller.currentFrame(), qint64(29), waitMs);

    // The video has frames 0 to 49, so a request for 500 ends on 49, and the one for -5 below ends
    // on 0.
    controller.seekToFrame(500);
    QTRY_COMPARE_WITH_TIMEOUT(controller.currentFrame(), qint64(49), waitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isSeeking(), waitMs);
    controller.step(1);
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isSeeking(), waitMs);
    // A plain compare after the seek has ended. The frame was 49 before the step as well, so a
    // retrying compare would pass at once and miss a later move.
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
    // Settles the player on a known frame first, so that the load and its seek are over before the
    // spy starts to count.
    controller.seekToFrame(1);
    QTRY_COMPARE_WITH_TIMEOUT(controller.currentFrame(), qint64(1), waitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isSeeking(), waitMs);

    QSignalSpy seeking(&controller, &VideoPlayerController::isSeekingChanged);
    controller.seekToFrame(10);
    controller.seekToFrame(20);
    controller.seekToFrame(30);
    controller.seekToFrame(40);
    // No event has been handled since the first request, so this reads the waiting target: 40 has
    // replaced 20 and 30.
    QCOMPARE(controller.pendingSeekFrame(), std::optional<qint64>(40));
    QTRY_COMPARE_WITH_TIMEOUT(controller.currentFrame(), qint64(40), waitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isSeeking(), waitMs);
    qsizetype started = 0;
    // The signal carries true for a start and false for an end, and the starts alone are counted.
    // Four requests may cause two: the seek that runs first and the one for the last frame asked
    // for.
    for (const auto &arguments : seeking)
        started += arguments.at(0).toBool() ? 1 : 0;
    QCOMPARE(started, qsizetype(2));
}

void VideoPlayerControllerTest::stepsAddUpWhileASeekRuns_data()
{
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("seek"); // sought before the steps; -1: none
    QTest::addColumn<FrameList>("steps");
    QTest::addColumn<qint64>("frame");
    QTest::newRow("five on") << qint64(100) << qint64(-1) << FrameList{1, 1, 1, 1, 1} << qint64(105);
    QTest::newRow("five back") << qint64(100) << qint64(-1) << FrameList{-1, -1, -1, -1, -1} << qint64(95);
    QTest::newRow("back and on") << qint64(100) << qint64(-1) << FrameList{-1, -1, -1, 1} << qint64(98);
    QTest::newRow("on past the last frame") << qint64(197) << qint64(-1) << FrameList{1, 1, 1, 1, 1} << qint64(199);
    // The limit applies to each step, not to the sum: 2 goes down to 0, stays there for the
    // remaining steps back, and one step on gives 1. Adding first, 2 - 4 + 1 = -1, would end on 0.
    QTest::newRow("back past frame 0") << qint64(2) << qint64(-1) << FrameList{-1, -1, -1, -1, 1} << qint64(1);
    // Steps count from the frame asked for, not from the one still on show: 50 + 2 = 52, not 102.
    QTest::newRow("on from a seek asked for") << qint64(100) << qint64(50) << FrameList{1, 1} << qint64(52);
}

void VideoPlayerControllerTest::stepsAddUpWhileASeekRuns()
{
    QFETCH(qint64, start);
    QFETCH(qint64, seek);
    QFETCH(FrameList, steps);
    QFETCH(qint64, frame);
    VideoPlayerController controller(m_media.path(u"long.mp4"_qs), FrameRate::all()[2], 200, {}, quiet);
    controller.seekToFrame(start);
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isSeeking() && controller.currentFrame() == start, waitMs);

    // Back to back, as arrow presses in a burst: all but the first arrive while a seek runs.
    if (seek >= 0)
        controller.seekToFrame(seek);
    // The loop does not return to the event loop, so no seek can be reported as finished between
    // two steps.
    for (const qint64 delta : steps)
        controller.step(delta);
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isSeeking(), waitMs);
    // The picture and the reported frame are checked separately, since a controller could count
    // the steps correctly while the player stands elsewhere.
    QCOMPARE(shownNumber(controller), std::optional<int>(int(frame)));
    QCOMPARE(controller.currentFrame(), frame);
}

void VideoPlayerControllerTest::shuttleLadders_data()
{
    // One letter per key press, with one expected rate for each at the same index. Both columns
    // must have the same length, because the test indexes the rates by the press.
    QTest::addColumn<QString>("presses");
    QTest::addColumn<QList<float>>("rates");
    // The speed doubles up to 8 and then starts over at 1. A change of direction starts at the
    // lowest speed instead of slowing down step by step.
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
    // No file and no frames: the rate has to follow the keys at once, without waiting for a player
    // that has something loaded.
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
    // Declared outside the block so that it outlives the controller and can be read again after
    // the destructor has run.
    int accessEnded = 0;
    {
        VideoPlayerController controller(video, rate, 50, [&accessEnded] { ++accessEnded; }, quiet);
        QSignalSpy invalidated(&controller, &VideoPlayerController::isInvalidatedChanged);
        controller.seekToFrame(10);
        QTRY_COMPARE_WITH_TIMEOUT(controller.currentFrame(), qint64(10), waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!controller.isSeeking(), waitMs);
        // Playing first gives invalidate() a running playback to stop. The two calls follow
        // without a turn of the event loop, so playback has had no time to move the frame on from
        // 10.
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
        // The frame is expected to stay as it is, which no condition can wait for. The pause gives
        // late position reports time to arrive before the compare.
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
    // Starts ten frames before the end, so playback reaches it quickly whatever the length of the
    // video.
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

void VideoPlayerControllerTest::reverseShuttlePlaysBackward()
{
    VideoPlayerController controller(m_media.path(u"long.mp4"_qs), FrameRate::all()[2], 200, {}, quiet);
    controller.seekToFrame(150);
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isSeeking() && controller.currentFrame() == 150, waitMs);

    // Every picture reverse play shows, read as it is shown.
    const ShownPictures shown(controller);
    controller.shuttleReverse(); // J
    QCOMPARE(controller.rate(), -1.0f);
    QVERIFY(controller.isPlaying());
    // Waits for more than ten frames back, which is beyond the few before the start that may be
    // held ahead. The record then includes pictures from the player itself.
    QTRY_VERIFY_WITH_TIMEOUT(controller.currentFrame() < 140, waitMs);
    QVERIFY(controller.currentFrame() > 0);
    // The first is the frame before the start, and each comes before the one before it.
    QCOMPARE(shown.numbers().value(0), 149);
    QVERIFY2(shown.backwardFault().isEmpty(), qPrintable(shown.backwardFault()));

    controller.pause(); // K
    QVERIFY(!controller.isPlaying());
    // Asks mpv itself, since isPlaying() tells what the controller believes and not whether the
    // player has stopped.
    QCOMPARE(mpvProperty(controller, "pause"), u"yes"_qs);
    // The frame reads what is on screen, below where reverse play began.
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isSeeking(), waitMs);
    QCOMPARE(std::optional<int>(int(controller.currentFrame())), shownNumber(controller));
    QVERIFY(controller.currentFrame() < 140);

    // Forward again from there.
    const qint64 stopped = controller.currentFrame();
    controller.shuttleForward();
    QCOMPARE(mpvProperty(controller, "pause"), u"no"_qs);
    // More than five frames on shows that playback runs, where a single step or a settling seek
    // would move the frame less.
    QTRY_VERIFY_WITH_TIMEOUT(controller.currentFrame() > stopped + 5, waitMs);
}

void VideoPlayerControllerTest::reverseStopsOnTheFirstFrame()
{
    VideoPlayerController controller(m_media.path(u"long.mp4"_qs), FrameRate::all()[2], 200, {}, quiet);
    controller.seekToFrame(40);
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isSeeking() && controller.currentFrame() == 40, waitMs);
    QSignalSpy playing(&controller, &VideoPlayerController::isPlayingChanged);
    for (int press = 0; press < 4; ++press)
        controller.shuttleReverse();
    QCOMPARE(controller.rate(), -8.0f);
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isPlaying(), waitMs);
    // One change for the start and one for the stop. The three further presses alter the rate but
    // not whether it plays, so they must not signal.
    QCOMPARE(playing.size(), 2);
    QCOMPARE(controller.rate(), 0.0f);
    // Compared without a retry: when play is reported as stopped, both the frame and the picture
    // must already be at 0.
    QCOMPARE(controller.currentFrame(), qint64(0));
    QCOMPARE(shownNumber(controller), std::optional<int>(0));

    // A step from there goes forward again.
    controller.step(1);
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isSeeking() && controller.currentFrame() == 1, waitMs);
    QCOMPARE(shownNumber(controller), std::optional<int>(1));
}

void VideoPlayerControllerTest::heldPicturesStartReversePlay_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("rateIndex");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<bool>("pauseAtOnce");
    QTest::newRow("25 fps, playing on") << u"long.mp4"_qs << 2 << qint64(200) << qint64(150) << false;
    QTest::newRow("25 fps, paused at once") << u"long.mp4"_qs << 2 << qint64(200) << qint64(150) << true;
    // Frames 33 and 35 show the pictures of 32 and 34, as a seek to them does.
    QTest::newRow("variable rate") << u"variable.mp4"_qs << 4 << qint64(90) << qint64(36) << false;
    QTest::newRow("29.97 in Matroska") << u"r2997.mkv"_qs << 3 << qint64(48) << qint64(30) << false;
    // Two frames lie before frame 2, so the held list is 0 and 1 instead of the usual four.
    QTest::newRow("near the start") << u"long.mp4"_qs << 2 << qint64(200) << qint64(2) << false;
}

void VideoPlayerControllerTest::heldPicturesStartReversePlay()
{
    QFETCH(QString, file);
    QFETCH(int, rateIndex);
    QFETCH(qint64, total);
    QFETCH(qint64, start);
    QFETCH(bool, pauseAtOnce);
    const FrameRate rate = FrameRate::all()[rateIndex];
    FrameList all;
    for (qint64 frame = 0; frame < total; ++frame)
        all.append(frame);
    QMap<qint64, std::optional<int>> stillNumbers;
    // One pass over the whole video gives the number each frame should show. The bound of 0 keeps
    // the pictures at full size.
    const Media::Stills stills = Media::extractStills(m_media.url(file), all, rate.framesPerSecond(), 0, 0.9);
    for (auto it = stills.cbegin(); it != stills.cend(); ++it)
        stillNumbers.insert(it.key(), TestVideo::frameNumber(QImage::fromData(it.value())));

    VideoPlayerController controller(m_media.path(file), rate, total, {}, quiet);
    controller.seekToFrame(start);
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isSeeking() && controller.currentFrame() == start, waitMs);
    // Once the playhead rests, the few frames before it are decoded ahead.
    FrameList before;
    // For a start at 150 this is 146 to 149. The lower limit of 0 keeps negative frames out of the
    // list.
    for (qint64 frame = std::max<qint64>(start - 4, 0); frame < start; ++frame)
        before.append(frame);
    // Reverse play must not begin before the pictures are ready, or the checks right after J would
    // find none held.
    QTRY_COMPARE_WITH_TIMEOUT(controller.heldFrames(), before, waitMs);

    const ShownPictures shown(controller);
    controller.shuttleReverse(); // J
    // The frame before is on show at once, before any event of the player's.
    QCOMPARE(controller.heldPictureFrame(), std::optional<qint64>(start - 1));
    QCOMPARE(controller.currentFrame(), start - 1);
    QCOMPARE(TestVideo::frameNumber(controller.heldPicture()), stillNumbers.value(start - 1));
    // Two empty values compare as equal, so the line above would pass if neither picture could be
    // read. This rules that out.
    QVERIFY(stillNumbers.value(start - 1).has_value());

    if (!pauseAtOnce) {
        // Reverse play goes on past the held pictures, with the player's own, to the start.
        QTRY_VERIFY_WITH_TIMEOUT(!controller.isPlaying(), waitMs);
        QCOMPARE(controller.currentFrame(), qint64(0));
        QVERIFY2(shown.backwardFault().isEmpty(), qPrintable(shown.backwardFault()));
        // The fallback is -2 because the record uses -1 for an unreadable picture. A missing still
        // therefore cannot match one.
        QCOMPARE(shown.numbers().value(0), stillNumbers.value(start - 1).value_or(-2));
        QCOMPARE(shown.numbers().last(), stillNumbers.value(0).value_or(-2));
    } else {
        controller.pause(); // K
        QCOMPARE(controller.currentFrame(), start - 1);
    }
    // Paused, the player itself stands on the frame on show.
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isSeeking() && !controller.heldPictureFrame(), waitMs);
    // On the variable video the number shown may be lower than the current frame, so the picture
    // is compared with the still of that frame and not with the frame itself.
    QCOMPARE(shownNumber(controller), stillNumbers.value(controller.currentFrame()));
    QVERIFY(controller.heldPicture().isNull());
}

void VideoPlayerControllerTest::variableRateSeeksShowTheStillsPicture_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("rateIndex");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<FrameList>("frames");
    // Odd frames of the second second fall inside the picture before them; the seeks go back
    // and forth across key frames and the gaps.
    QTest::newRow("variable rate") << u"variable.mp4"_qs << 4 << qint64(90)
                                   << FrameList{41, 29, 31, 30, 59, 58, 60, 33, 89, 0, 45};
    QTest::newRow("29.97 in Matroska") << u"r2997.mkv"_qs << 3 << qint64(48) << FrameList{1, 2, 23, 24, 47, 13};
}

void VideoPlayerControllerTest::variableRateSeeksShowTheStillsPicture()
{
    QFETCH(QString, file);
    QFETCH(int, rateIndex);
    QFETCH(qint64, total);
    QFETCH(FrameList, frames);
    const FrameRate rate = FrameRate::all()[rateIndex];
    const Media::Stills stills = Media::extractStills(m_media.url(file), frames, rate.framesPerSecond(), 0, 0.9);
    // The stills are keyed by frame, so a frame asked for twice counts once. A frame without a
    // still fails here, before a player is opened.
    QCOMPARE(stills.size(), QSet<qint64>(frames.cbegin(), frames.cend()).size());

    VideoPlayerController controller(m_media.path(file), rate, total, {}, quiet);
    for (const qint64 frame : frames) {
        controller.seekToFrame(frame);
        QTRY_VERIFY_WITH_TIMEOUT(!controller.isSeeking(), waitMs);
        const auto still = TestVideo::frameNumber(QImage::fromData(stills.value(frame)));
        QVERIFY(still.has_value());
        QCOMPARE(shownNumber(controller), still);
        // The frame stays the one asked for even where its picture was dropped: a seek to 41 shows
        // the picture numbered 40 while the controller reports 41.
        QCOMPARE(controller.currentFrame(), frame);
    }
}

void VideoPlayerControllerTest::seekBeforeTheLoadEndsOnItsPicture()
{
    VideoPlayerController controller(m_media.path(u"long.mp4"_qs), FrameRate::all()[2], 200, {}, quiet);
    std::optional<int> shownWhenDone;
    qint64 frameWhenDone = -1;
    // Read at the moment the seek says it is done, not once the picture has caught up.
    connect(&controller, &VideoPlayerController::isSeekingChanged, this, [&](bool seeking) {
        // Keeps the values of the first end alone; frameWhenDone below 0 means that none has come
        // yet. A later end must not replace what was on show at that moment.
        if (!seeking && frameWhenDone < 0) {
            shownWhenDone = shownNumber(controller);
            frameWhenDone = controller.currentFrame();
        }
    });
    // The constructor returns before the file is loaded. The seek below therefore has to be
    // remembered and carried out after the load.
    QVERIFY(!controller.isLoaded());
    controller.seekToFrame(137);
    QVERIFY(controller.isSeeking());
    QTRY_VERIFY_WITH_TIMEOUT(frameWhenDone >= 0, waitMs);
    QCOMPARE(shownWhenDone, std::optional<int>(137));
    QCOMPARE(frameWhenDone, qint64(137));
    QVERIFY(controller.isLoaded());
}

void VideoPlayerControllerTest::refusesListsNamedLikeVideos_data()
{
    QTest::addColumn<QString>("file");
    for (const auto &[name, text] : TestVideo::listsNaming(m_media.path(u"long.mp4"_qs)))
        QTest::newRow(qPrintable(name)) << name;
}

void VideoPlayerControllerTest::refusesListsNamedLikeVideos()
{
    QFETCH(QString, file);
    VideoPlayerController controller(m_media.path(file), FrameRate::all()[2], 200, {}, quiet);
    // The spy exists after the constructor has returned, so the test relies on the failure being
    // reported later, from the event loop.
    QSignalSpy failed(&controller, &VideoPlayerController::openFailed);
    // A seek is left waiting on purpose: the failed load must drop it, which the checks at the end
    // see as no running seek and a frame still at 0, not 20.
    controller.seekToFrame(20);
    QVERIFY(failed.wait(waitMs));
    QVERIFY(controller.openError().has_value());
    QCOMPARE(controller.openError()->kind(), MediaError::Kind::unreadable);
    // The error names the file without its folder, as the row gives it.
    QCOMPARE(controller.openError()->fileName(), file);
    QVERIFY(!controller.isLoaded());
    QVERIFY(!controller.isSeeking());
    QCOMPARE(controller.currentFrame(), qint64(0));
}

// Runs with a QCoreApplication, so no display is needed. QImage works without a GUI application.
QTEST_GUILESS_MAIN(VideoPlayerControllerTest)
#include "tst_videoplayercontroller.moc"
