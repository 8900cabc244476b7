// The marker strip with 10,000 comments: the repaint a playhead move asks for (the bar's old
// and new places), and the full repaint after a resize, which draws every dot again. Run on
// the offscreen platform; the player decodes without drawing, since only the strip is timed.
// Also the hover lookup a pointer move runs, over growing numbers of comments.

#include "media/videoplayercontroller.h"
#include "patternvideo.h"
#include "views/commentmarkerstrip.h"
#include "views/markerstripgeometry.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

constexpr int commentCount = 10000;
constexpr int stripWidth = 1000;
constexpr qint64 frameCount = 30 * 25;

QList<ReviewComment> manyComments(int count = commentCount)
{
    QList<ReviewComment> comments;
    comments.reserve(count);
    for (int i = 0; i < count; ++i) {
        ReviewComment comment;
        comment.index = i;
        comment.frame = (i * 7919) % frameCount;
        comment.text = QStringLiteral("Comment %1").arg(i);
        comments.append(comment);
    }
    // In frame order, as the video area hands them over.
    std::stable_sort(comments.begin(), comments.end(),
                     [](const ReviewComment &a, const ReviewComment &b) { return a.frame < b.frame; });
    return comments;
}

struct StripOnScreen {
    QTemporaryDir folder;
    std::unique_ptr<VideoPlayerController> player;
    CommentMarkerStrip strip;
    /// What the strip paints into: its paint event runs as on screen, for the region given.
    QImage target;

    StripOnScreen()
    {
        const QString video = folder.filePath(QStringLiteral("pattern.mp4"));
        if (!Bench::makePatternVideo(video, 250))
            qFatal("The pattern video could not be made.");
        player = std::make_unique<VideoPlayerController>(
            video, FrameRate::all()[2], frameCount, std::function<void()>{},
            PlayerOutputs{PlayerOutputs::Video::none, PlayerOutputs::Audio::none});
        strip.setComments(manyComments());
        strip.setTotalFrames(frameCount);
        strip.setController(player.get());
        strip.setSelectedCommentID(strip.comments().at(17).id);
        strip.resize(stripWidth, strip.height());
        target = QImage(stripWidth + 1, strip.height(), QImage::Format_ARGB32_Premultiplied);
        paint(QRegion(strip.rect()));
    }

    void paint(const QRegion &region) { strip.render(&target, QPoint(), region, QWidget::RenderFlags()); }
};

/// Made on first use; gone before the application object is.
std::unique_ptr<StripOnScreen> g_onScreen;

StripOnScreen &onScreen()
{
    if (!g_onScreen)
        g_onScreen = std::make_unique<StripOnScreen>();
    return *g_onScreen;
}

void BM_PlayheadMovePaint(benchmark::State &state)
{
    StripOnScreen &screen = onScreen();
    // What a move during playback repaints: the bar where it was and where it is now.
    const QRect bar = screen.strip.playheadRect();
    const QRegion moved = QRegion(bar).united(bar.translated(3, 0));
    const int builds = screen.strip.dotLayerBuilds();
    for (auto _ : state)
        screen.paint(moved);
    if (screen.strip.dotLayerBuilds() != builds)
        state.SkipWithError("a playhead move drew the dots again");
    state.counters["comments"] = commentCount;
}
BENCHMARK(BM_PlayheadMovePaint)->Unit(benchmark::kMicrosecond);

void BM_FullRepaintAfterResize(benchmark::State &state)
{
    StripOnScreen &screen = onScreen();
    int width = stripWidth;
    for (auto _ : state) {
        width = width == stripWidth ? stripWidth + 1 : stripWidth;
        screen.strip.resize(width, screen.strip.height());
        screen.paint(QRegion(screen.strip.rect()));
    }
    state.counters["comments"] = commentCount;
}
BENCHMARK(BM_FullRepaintAfterResize)->Unit(benchmark::kMillisecond);

void BM_HoverLookup(benchmark::State &state)
{
    const QList<ReviewComment> comments = manyComments(int(state.range(0)));
    // A pointer sweeping the strip, one pixel per move.
    double x = 0.0;
    for (auto _ : state) {
        x = x >= stripWidth ? 0.0 : x + 1.0;
        benchmark::DoNotOptimize(MarkerStrip::hoveredComment(comments, x, frameCount, stripWidth));
    }
    state.counters["comments"] = double(comments.size());
}
BENCHMARK(BM_HoverLookup)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kNanosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_onScreen.reset();
    return 0;
}
