// The player on a 1080p H.264 file with key frames 250 frames apart: opening it until the
// first picture is decoded, an exact seek to a random frame until its picture is there, and one
// frame back from a random frame. Then, on that file and on one with key frames 25 frames apart,
// J and L from a random paused frame until the first picture before (J) or after (L) it is
// shown: pressed once the playhead has rested there (the pictures before it are decoded ahead)
// and, for J, also pressed the moment its seek ends; and how long that rest is. Each repetition times one operation; read
// the medians.

#include "media/mpvlibrary.h"
#include "media/videoplayercontroller.h"
#include "patternvideo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>

namespace {

constexpr int frameCount = Bench::patternSeconds * Bench::patternFramesPerSecond;
constexpr int keyFrameInterval = 250;
constexpr int shortKeyFrameInterval = 25;
constexpr int repetitions = 25;
constexpr int shuttleRepetitions = 10;
constexpr int waitMs = 60000;

// Decoded, not drawn: the time is the player's own, not a screen's.
const PlayerOutputs quiet{PlayerOutputs::Video::none, PlayerOutputs::Audio::none};

QString g_video;
QString g_shortGroupVideo;
std::mt19937 g_random(15);
/// The open players the benchmarks share, by file; closed before the application ends.
std::map<QString, std::unique_ptr<VideoPlayerController>> g_players;

/// Runs the event loop until `done` holds, checking it whenever the controller reports a change.
bool waitUntil(VideoPlayerController &controller, const std::function<bool()> &done)
{
    if (done())
        return true;
    QEventLoop loop;
    const auto check = [&] {
        if (done())
            loop.quit();
    };
    QObject::connect(&controller, &VideoPlayerController::isLoadedChanged, &loop, check);
    QObject::connect(&controller, &VideoPlayerController::isSeekingChanged, &loop, check);
    QObject::connect(&controller, &VideoPlayerController::heldFramesChanged, &loop, check);
    bool failed = false;
    QObject::connect(&controller, &VideoPlayerController::openFailed, &loop, [&] {
        failed = true;
        loop.quit();
    });
    QElapsedTimer waited;
    waited.start();
    QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
    // A seek that ends with another waiting reports its end before the next one starts.
    while (!done() && !failed && waited.elapsed() < waitMs)
        loop.exec();
    return done();
}

qint64 randomFrame()
{
    return std::uniform_int_distribution<qint64>(1, frameCount - 1)(g_random);
}

std::unique_ptr<VideoPlayerController> openedPlayer(const QString &video = g_video)
{
    auto controller = std::make_unique<VideoPlayerController>(video, FrameRate::all()[2], frameCount,
                                                              std::function<void()>(), quiet);
    if (!waitUntil(*controller, [&] { return controller->isLoaded(); }))
        return nullptr;
    return controller;
}

bool seekAndWait(VideoPlayerController &controller, qint64 frame)
{
    controller.seekToFrame(frame);
    return waitUntil(controller, [&] { return !controller.isSeeking(); }) && controller.currentFrame() == frame;
}

void BM_OpenToFirstPicture(benchmark::State &state)
{
    for (auto _ : state) {
        auto controller = openedPlayer();
        state.PauseTiming(); // the player's teardown is not part of opening
        if (!controller) {
            state.SkipWithError("the file did not open");
            break; // timing cannot go on after an error
        }
        controller.reset();
        state.ResumeTiming();
    }
}

VideoPlayerController *sharedPlayer(const QString &video = g_video)
{
    auto &player = g_players[video];
    if (!player)
        player = openedPlayer(video);
    return player.get();
}

/// The shared player of the file with the key frame interval; none, with the benchmark skipped,
/// when it does not open.
VideoPlayerController *playerOrSkip(benchmark::State &state, qint64 keyFrames)
{
    VideoPlayerController *controller = sharedPlayer(keyFrames == keyFrameInterval ? g_video : g_shortGroupVideo);
    if (!controller)
        state.SkipWithError("the file did not open");
    return controller;
}

/// Waits until the pictures of the frames before `frame` are held (decoded ahead).
bool waitForHeldPictures(VideoPlayerController &controller, qint64 frame)
{
    return waitUntil(controller, [&] { return controller.heldFrames().contains(frame - 1); });
}

void BM_SeekToRandomFrame(benchmark::State &state)
{
    VideoPlayerController *controller = sharedPlayer();
    if (!controller) {
        state.SkipWithError("the file did not open");
        return;
    }
    for (auto _ : state) {
        if (!seekAndWait(*controller, randomFrame()))
            state.SkipWithError("the seek did not end on its frame");
    }
}

void BM_OneFrameBack(benchmark::State &state)
{
    VideoPlayerController *controller = sharedPlayer();
    if (!controller) {
        state.SkipWithError("the file did not open");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        const qint64 from = randomFrame();
        if (!seekAndWait(*controller, from)) {
            state.SkipWithError("the seek did not end on its frame");
            break; // timing cannot go on after an error
        }
        state.ResumeTiming();
        controller->step(-1);
        if (!waitUntil(*controller, [&] { return !controller->isSeeking(); }) || controller->currentFrame() != from - 1)
            state.SkipWithError("the step did not end on the frame before");
    }
}

/// From the end of a seek to a random frame until the pictures of the frames before it are held
/// (decoded ahead for reverse play): how long the playhead rests before J shows its first picture
/// at once. range(0) is the key frame interval of the file.
void BM_PicturesHeldAfterSeek(benchmark::State &state)
{
    VideoPlayerController *controller = playerOrSkip(state, state.range(0));
    if (!controller)
        return;
    for (auto _ : state) {
        state.PauseTiming();
        const qint64 from = randomFrame();
        if (!seekAndWait(*controller, from)) {
            state.SkipWithError("the seek did not end on its frame");
            break;
        }
        state.ResumeTiming();
        if (!waitForHeldPictures(*controller, from)) {
            state.SkipWithError("the pictures before the frame were not held");
            break;
        }
    }
}

/// The time of the picture on show: none while a seek has yet to decode its picture (mpv then
/// reports the time sought, not the one shown).
std::optional<double> shownSeconds(const VideoPlayerController &controller)
{
    double seconds = 0;
    if (controller.isSeeking() || Mpv::api().mpv_get_property(controller.handle(), "time-pos", MPV_FORMAT_DOUBLE, &seconds) < 0)
        return std::nullopt;
    return seconds;
}

/// From a random paused frame, J (range(1) 0) or L (1) until the first picture on the other side
/// of that frame is shown, a held picture or the player's own; range(0) is the key frame interval
/// of the file, range(2) 1 when the key comes after the pictures before the frame are held, 0
/// when it comes as soon as the seek there ends.
void BM_ShuttleToFirstPicture(benchmark::State &state)
{
    const bool forward = state.range(1) != 0;
    const bool rested = state.range(2) != 0;
    VideoPlayerController *controller = playerOrSkip(state, state.range(0));
    if (!controller)
        return;
    const double halfFrame = 0.5 / Bench::patternFramesPerSecond;
    for (auto _ : state) {
        state.PauseTiming();
        const qint64 from = std::uniform_int_distribution<qint64>(30, frameCount - 30)(g_random);
        if (!seekAndWait(*controller, from)) {
            state.SkipWithError("the seek did not end on its frame");
            break;
        }
        if (rested && !waitForHeldPictures(*controller, from)) {
            state.SkipWithError("the pictures before the frame were not held");
            break;
        }
        const double start = double(from) / Bench::patternFramesPerSecond;
        QEventLoop loop;
        bool reached = false;
        const auto check = [&] {
            if (const auto held = controller->heldPictureFrame(); held && !forward && *held < from) {
                reached = true;
                loop.quit();
                return;
            }
            const auto shown = shownSeconds(*controller);
            if (shown && (forward ? *shown > start + halfFrame : *shown < start - halfFrame)) {
                reached = true;
                loop.quit();
            }
        };
        // Playback shows its pictures between events; a seek's picture is there when the seek ends.
        QTimer poll;
        poll.setTimerType(Qt::PreciseTimer);
        QObject::connect(&poll, &QTimer::timeout, &loop, check);
        QObject::connect(controller, &VideoPlayerController::isSeekingChanged, &loop, check);
        QObject::connect(controller, &VideoPlayerController::heldPictureChanged, &loop, check);
        QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
        state.ResumeTiming();
        if (forward)
            controller->shuttleForward();
        else
            controller->shuttleReverse();
        check(); // a held picture is there at once
        if (!reached) {
            poll.start(1);
            loop.exec();
        }
        state.PauseTiming();
        controller->pause();
        if (!reached) {
            state.SkipWithError("no picture on the far side of the start");
            break;
        }
        waitUntil(*controller, [&] { return !controller->isSeeking(); });
        state.ResumeTiming();
    }
}

void configure(benchmark::internal::Benchmark *benchmark)
{
    benchmark->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(repetitions)
        ->ReportAggregatesOnly(true);
}

BENCHMARK(BM_OpenToFirstPicture)->Apply(configure);
BENCHMARK(BM_SeekToRandomFrame)->Apply(configure);
BENCHMARK(BM_OneFrameBack)->Apply(configure);
BENCHMARK(BM_PicturesHeldAfterSeek)
    ->ArgNames({"keyFrameInterval"})->Arg(keyFrameInterval)->Arg(shortKeyFrameInterval)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(shuttleRepetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ShuttleToFirstPicture)
    ->ArgNames({"keyFrameInterval", "forward", "rested"})
    ->Args({keyFrameInterval, 0, 1})->Args({keyFrameInterval, 0, 0})->Args({keyFrameInterval, 1, 1})
    ->Args({shortKeyFrameInterval, 0, 1})->Args({shortKeyFrameInterval, 0, 0})->Args({shortKeyFrameInterval, 1, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(shuttleRepetitions)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir folder;
    g_video = folder.filePath(QStringLiteral("pattern-1080p-g%1.mp4").arg(keyFrameInterval));
    g_shortGroupVideo = folder.filePath(QStringLiteral("pattern-1080p-g%1.mp4").arg(shortKeyFrameInterval));
    if (!folder.isValid() || !Bench::makePatternVideo(g_video, keyFrameInterval)
        || !Bench::makePatternVideo(g_shortGroupVideo, shortKeyFrameInterval)) {
        std::fputs("could not make the 1080p test videos with ffmpeg\n", stderr);
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_players.clear();
    return 0;
}
