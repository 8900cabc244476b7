// The probe against ffprobe on the same file, and a batch of 50 stills of a 1080p H.264 file
// against 50 runs of ffmpeg with an accurate seek each, all in one run.

#include "media/probe.h"
#include "media/stillrenderer.h"
#include "patternvideo.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using Bench::run;

// Taken from the pattern video's own constants, so the frames asked for and the seek times follow
// the file if its length or rate changes.
constexpr int framesPerSecond = Bench::patternFramesPerSecond;
constexpr int frameCount = Bench::patternSeconds * framesPerSecond;
constexpr int stillCount = 50;
constexpr int stillSize = 480;

// Key frame intervals: x264's usual 250 frames (10 s), and 1 s as some cameras write.
constexpr int longGroups = 250;
constexpr int shortGroups = 25;

// Both are set in main before any benchmark runs. g_output is the one still that every ffmpeg run
// overwrites.
QString g_folder;
QString g_output;

// The interval is part of the name, so a benchmark's argument picks its file: 250 gives
// pattern-1080p-g250.mp4. Making and reading the videos both go through here, which keeps the
// names in step.
QString videoPath(int64_t keyFrameInterval)
{
    return g_folder + QStringLiteral("/pattern-1080p-g%1.mp4").arg(keyFrameInterval);
}

bool makeVideo(int keyFrameInterval)
{
    return Bench::makePatternVideo(videoPath(keyFrameInterval), keyFrameInterval);
}

// Spreads the stills evenly over the video. The added 7 keeps the first one off frame 0, which is
// a key frame. The last still, at 49/50 of the length plus 7, is inside the video as long as a
// fiftieth of it is more than 7 frames.
QList<qint64> stillFrames()
{
    QList<qint64> frames;
    for (int i = 0; i < stillCount; ++i)
        frames.append(i * frameCount / stillCount + 7);
    return frames;
}

void BM_Probe(benchmark::State &state)
{
    const QUrl url = QUrl::fromLocalFile(videoPath(longGroups));
    for (auto _ : state)
        benchmark::DoNotOptimize(Media::probe(url));
}
BENCHMARK(BM_Probe)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FFprobe(benchmark::State &state)
{
    const QStringList arguments{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_format"),
                                QStringLiteral("-show_streams"), videoPath(longGroups)};
    for (auto _ : state) {
        if (!run(QStringLiteral("ffprobe"), arguments))
            state.SkipWithError("ffprobe failed");
    }
}
// ffprobe works in a child process, whose CPU time is not counted for this one, so only wall time
// shows its cost. BM_Probe uses wall time too, to be comparable.
BENCHMARK(BM_FFprobe)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Stills50(benchmark::State &state)
{
    const QUrl url = QUrl::fromLocalFile(videoPath(state.range(0)));
    const QList<qint64> frames = stillFrames();
    for (auto _ : state) {
        // All 50 frames go in one call, so a pass times the whole batch, as a pass of BM_FFmpeg50
        // does with its 50 runs.
        const Media::Stills stills = Media::extractStills(url, frames, Rational(framesPerSecond, 1), stillSize, 0.72);
        if (stills.size() != stillCount)
            state.SkipWithError("stills missing");
    }
}
BENCHMARK(BM_Stills50)->Arg(longGroups)->Arg(shortGroups)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

/// What a user would script: one ffmpeg run per still, seeking accurately before the input,
/// scaled to the same size.
void BM_FFmpeg50(benchmark::State &state)
{
    const QList<qint64> frames = stillFrames();
    const QString video = videoPath(state.range(0));
    for (auto _ : state) {
        for (const qint64 frame : frames) {
            // The cast comes before the division, which would otherwise drop the fraction: at 25
            // frames a second, frame 7 is 0.280000 s, not 0.
            const QString time = QString::number(static_cast<double>(frame) / framesPerSecond, 'f', 6);
            // Here -y lets each run replace the still of the run before without asking, and
            // -nostdin keeps ffmpeg from reading the terminal. The -2 lets the height follow the
            // picture's shape, rounded to an even number.
            if (!run(QStringLiteral("ffmpeg"),
                     {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                      QStringLiteral("-ss"), time, QStringLiteral("-i"), video, QStringLiteral("-frames:v"),
                      QStringLiteral("1"), QStringLiteral("-vf"), QStringLiteral("scale=%1:-2").arg(stillSize),
                      g_output}))
                state.SkipWithError("ffmpeg failed");
        }
    }
}
// The pass count is fixed because each pass starts 50 processes: two passes make 100 runs for each
// key frame interval.
BENCHMARK(BM_FFmpeg50)->Arg(longGroups)->Arg(shortGroups)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir folder;
    // The folder must be known before makeVideo runs, since videoPath builds on it. The directory
    // and its videos are removed when main returns, after the benchmarks are done.
    g_folder = folder.path();
    g_output = folder.filePath(QStringLiteral("still.jpg"));
    if (!folder.isValid() || !makeVideo(longGroups) || !makeVideo(shortGroups)) {
        std::fputs("could not make the 1080p test video with ffmpeg\n", stderr);
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
