// The player on a 1080p H.264 file with key frames 250 frames apart: opening it until the
// first picture is decoded, an exact seek to a random frame until its picture is there, and one
// frame back from a random frame. Each repetition times one operation; read the medians.

#include "media/videoplayercontroller.h"
#include "patternvideo.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>

namespace {

constexpr int frameCount = Bench::patternSeconds * Bench::patternFramesPerSecond;
constexpr int keyFrameInterval = 250;
constexpr int repetitions = 25;
constexpr int waitMs = 60000;

// Decoded, not drawn: the time is the player's own, not a screen's.
const PlayerOutputs quiet{PlayerOutputs::Video::none, PlayerOutputs::Audio::none};

QString g_video;
std::mt19937 g_random(15);
/// The open player the seek benchmarks share; closed before the application ends.
std::unique_ptr<VideoPlayerController> g_player;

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
    QObject::connect(&controller, &VideoPlayerController::openFailed, &loop, &QEventLoop::quit);
    QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

qint64 randomFrame()
{
    return std::uniform_int_distribution<qint64>(1, frameCount - 1)(g_random);
}

std::unique_ptr<VideoPlayerController> openedPlayer()
{
    auto controller = std::make_unique<VideoPlayerController>(g_video, FrameRate::all()[2], frameCount,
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
        if (!controller)
            state.SkipWithError("the file did not open");
        controller.reset();
        state.ResumeTiming();
    }
}

VideoPlayerController *sharedPlayer()
{
    if (!g_player)
        g_player = openedPlayer();
    return g_player.get();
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
        if (!seekAndWait(*controller, from))
            state.SkipWithError("the seek did not end on its frame");
        state.ResumeTiming();
        controller->step(-1);
        if (!waitUntil(*controller, [&] { return !controller->isSeeking(); }) || controller->currentFrame() != from - 1)
            state.SkipWithError("the step did not end on the frame before");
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir folder;
    g_video = folder.filePath(QStringLiteral("pattern-1080p-g%1.mp4").arg(keyFrameInterval));
    if (!folder.isValid() || !Bench::makePatternVideo(g_video, keyFrameInterval)) {
        std::fputs("could not make the 1080p test video with ffmpeg\n", stderr);
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_player.reset();
    return 0;
}
