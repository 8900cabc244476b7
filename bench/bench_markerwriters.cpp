#include "export/fcpxmlbuilder.h"
#include "export/premierexml.h"

#include <benchmark/benchmark.h>

namespace {

constexpr qint64 markerCount = 10000;

// 10,000 commented frames of a 29.97 fps review, every tenth frame holding a second comment,
// with texts long enough to be shortened and a few characters that need escaping.
CommentSource tenThousandMarkers()
{
    CommentSource source;
    source.name = QStringLiteral("Feature & Trailer.csv");
    source.frameRate = FrameRate(Rational(30000, 1001), QStringLiteral("29.97"));
    source.totalFrames = markerCount * 12;
    for (qint64 i = 0; i < markerCount; ++i) {
        ReviewComment comment;
        comment.index = i;
        comment.frame = i * 12;
        comment.commenter = QStringLiteral("Reviewer %1").arg(i % 7);
        comment.text = QStringLiteral("Note %1: lift the shadows <a touch> & keep the skin tones warm\nsee ref").arg(i);
        comment.completed = i % 3 == 0;
        comment.hasAnnotation = i % 5 == 0;
        source.comments.append(comment);
        if (i % 10 == 0) {
            comment.index = -i - 1;
            comment.isReply = true;
            comment.text = QStringLiteral("Agreed — done");
            source.comments.append(comment);
        }
    }
    return source;
}

ExportMedia feature()
{
    ExportMedia media;
    media.url = QUrl::fromLocalFile(QStringLiteral("/media/Feature/Feature Trailer.mov"));
    media.name = QStringLiteral("Feature Trailer");
    media.frameRate = FrameRate(Rational(30000, 1001), QStringLiteral("29.97"));
    media.totalFrames = markerCount * 12;
    media.hasAudio = true;
    return media;
}

void reportSize(benchmark::State &state, qsizetype characters)
{
    state.counters["markers"] = static_cast<double>(markerCount);
    state.counters["chars"] = static_cast<double>(characters);
}

} // namespace

static void BM_FCPXMLTimelineWithTitles(benchmark::State &state)
{
    const QList<CommentSource> sources{tenThousandMarkers()};
    qsizetype size = 0;
    for (auto _ : state) {
        const QString document =
            FCPXMLBuilder::build(sources, MarkerType::todo, OutputTarget::referenceTimeline(), std::nullopt,
                                 QStringLiteral("Comments"), {}, IncludeCommenter::yes, AddTitles::yes);
        size = document.size();
        benchmark::DoNotOptimize(document.constData());
    }
    reportSize(state, size);
}
BENCHMARK(BM_FCPXMLTimelineWithTitles)->Unit(benchmark::kMillisecond);

static void BM_FCPXMLBrowserClip(benchmark::State &state)
{
    const QList<CommentSource> sources{tenThousandMarkers()};
    const OutputTarget target = OutputTarget::browserClip(feature());
    qsizetype size = 0;
    for (auto _ : state) {
        const QString document = FCPXMLBuilder::build(sources, MarkerType::todo, target, std::nullopt,
                                                      QStringLiteral("Comments"), QStringLiteral("— Comments"),
                                                      IncludeCommenter::yes, AddTitles::no);
        size = document.size();
        benchmark::DoNotOptimize(document.constData());
    }
    reportSize(state, size);
}
BENCHMARK(BM_FCPXMLBrowserClip)->Unit(benchmark::kMillisecond);

static void BM_PremiereXML(benchmark::State &state)
{
    const CommentSource source = tenThousandMarkers();
    const std::optional<ExportMedia> media = feature();
    qsizetype size = 0;
    for (auto _ : state) {
        const QString document = premiereXML(source, QStringLiteral("Feature"), IncludeCommenter::yes,
                                             QStringLiteral("01:00:00:00"), 107892, media);
        size = document.size();
        benchmark::DoNotOptimize(document.constData());
    }
    reportSize(state, size);
}
BENCHMARK(BM_PremiereXML)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
