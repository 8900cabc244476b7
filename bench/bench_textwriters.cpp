#include "export/avidtxtbuilder.h"
#include "export/edlbuilder.h"
#include "export/srtbuilder.h"
#include "review/framerate.h"

#include <benchmark/benchmark.h>

namespace {

constexpr qint64 markerCount = 10000;

// Ten thousand commented frames two seconds apart at 25 fps, some with a second comment, a
// marker name or a text on several lines, as a long review would have.
const CommentSource &longReview()
{
    static const CommentSource source = [] {
        CommentSource s;
        s.name = QStringLiteral("Long review");
        s.frameRate = FrameRate::all()[2];
        s.totalFrames = markerCount * 50 + 50;
        const QStringList people{QStringLiteral("Ann"), QStringLiteral("Bob Lee"), QString()};
        for (qint64 i = 0; i < markerCount; ++i) {
            ReviewComment c;
            c.index = s.comments.size();
            c.frame = i * 50;
            c.commenter = people[i % 3];
            c.text = QStringLiteral("Note %1: the grade looks a little warm here, check the skin tones").arg(i);
            if (i % 7 == 0)
                c.text += QStringLiteral("\nand the sky | too");
            if (i % 5 == 0)
                c.markerName = QStringLiteral("Grade %1").arg(i);
            s.comments.append(c);
            if (i % 4 == 0) {
                ReviewComment reply = c;
                reply.index = s.comments.size();
                reply.isReply = true;
                reply.commenter = QStringLiteral("Cleo");
                reply.text = QStringLiteral("Agreed");
                s.comments.append(reply);
            }
        }
        return s;
    }();
    return source;
}

void setCounters(benchmark::State &state, qsizetype outputSize)
{
    state.counters["markers"] = static_cast<double>(markerCount);
    state.counters["bytes"] = static_cast<double>(outputSize);
}

} // namespace

static void BM_EDL10000Markers(benchmark::State &state)
{
    const CommentSource &source = longReview();
    qsizetype size = 0;
    for (auto _ : state) {
        const QString text =
            EDLBuilder::build(source, IncludeCommenter::yes, EDLBuilder::MarkerColor::fuschia, 90000);
        size = text.size();
        benchmark::DoNotOptimize(text.constData());
    }
    setCounters(state, size);
}
BENCHMARK(BM_EDL10000Markers)->Unit(benchmark::kMillisecond);

static void BM_AvidLocators10000Markers(benchmark::State &state)
{
    const CommentSource &source = longReview();
    qsizetype size = 0;
    for (auto _ : state) {
        const QString text =
            AvidTXTBuilder::build(source, AvidTXTBuilder::MarkerColor::red, QStringLiteral("V1"), 90000);
        size = text.size();
        benchmark::DoNotOptimize(text.constData());
    }
    setCounters(state, size);
}
BENCHMARK(BM_AvidLocators10000Markers)->Unit(benchmark::kMillisecond);

static void BM_SubRip10000Markers(benchmark::State &state)
{
    const CommentSource &source = longReview();
    qsizetype size = 0;
    for (auto _ : state) {
        const QString text = SRTBuilder::build(source, IncludeCommenter::yes, 4.0);
        size = text.size();
        benchmark::DoNotOptimize(text.constData());
    }
    setCounters(state, size);
}
BENCHMARK(BM_SubRip10000Markers)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
