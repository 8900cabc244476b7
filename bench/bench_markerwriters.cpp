/*
 * Times the writing of marker documents for long reviews: an FCPXML reference timeline, an FCPXML
 * browser clip and Premiere XML. The review is made before the timed loop, each pass writes one
 * whole document, and the size of the last one goes to reportPerComment once the loop ends. The
 * timeline is written both as a QString and as UTF-8 bytes, and a plain copy of that same document
 * is timed beside them.
 */
#include "benchreview.h"
#include "export/fcpxmlbuilder.h"
#include "export/premierexml.h"
#include "export/xmllines.h"

#include <benchmark/benchmark.h>

namespace {

// Shared by the QString benchmark and the copy benchmark, so the bytes copied are those of the
// document timed. The UTF-8 benchmark passes the same arguments itself; change both together or
// their times no longer compare.
QString timelineWithTitles(const QList<CommentSource> &sources)
{
    return FCPXMLBuilder::build(sources, MarkerType::todo, OutputTarget::referenceTimeline(), std::nullopt,
                                QStringLiteral("Comments"), {}, IncludeCommenter::yes, AddTitles::yes);
}

} // namespace

static void BM_FCPXMLTimelineWithTitles(benchmark::State &state)
{
    const QList<CommentSource> sources{longReview(state.range(0))};
    qsizetype size = 0;
    for (auto _ : state) {
        const QString document = timelineWithTitles(sources);
        // Counted in UTF-16 units, while the UTF-8 benchmark counts bytes, so the two sizes differ
        // once the text has characters outside ASCII.
        size = document.size();
        benchmark::DoNotOptimize(document.constData());
    }
    reportPerComment(state, size);
}
BENCHMARK(BM_FCPXMLTimelineWithTitles)->Apply(reviewSizes);

// The document as saving writes it: its UTF-8 made straight away.
static void BM_FCPXMLTimelineWithTitlesUTF8(benchmark::State &state)
{
    const QList<CommentSource> sources{longReview(state.range(0))};
    qsizetype size = 0;
    for (auto _ : state) {
        const QByteArray bytes = FCPXMLBuilder::buildUtf8(sources, MarkerType::todo, OutputTarget::referenceTimeline(),
                                                          std::nullopt, QStringLiteral("Comments"), {},
                                                          IncludeCommenter::yes, AddTitles::yes);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.constData());
    }
    reportPerComment(state, size);
}
BENCHMARK(BM_FCPXMLTimelineWithTitlesUTF8)->Apply(reviewSizes);

// The floor under any writer of a document this size: the finished document copied into a new
// buffer a kilobyte at a time, with no marker work. Past some 32 MB the allocator maps fresh
// pages from the kernel on every call, so from here to the largest size more than the writing
// grows.
static void BM_FCPXMLDocumentSizedCopy(benchmark::State &state)
{
    // Writing and encoding happen here, ahead of the loop, so that the passes time the copying
    // alone.
    const QByteArray document = timelineWithTitles({longReview(state.range(0))}).toUtf8();
    constexpr qsizetype piece = 1024;
    for (auto _ : state) {
        XmlLines copy;
        copy.reserve(document.size());
        // The last piece is cut to what is left: 2,500 bytes are appended as 1,024, 1,024 and 452.
        // Without the std::min, sliced would reach past the end.
        for (qsizetype at = 0; at < document.size(); at += piece)
            copy.append(QByteArrayView(document).sliced(at, std::min(piece, document.size() - at)));
        // Taking the text from an rvalue gives up the writer, which is why each pass starts with a
        // new one.
        const QByteArray text = std::move(copy).text();
        benchmark::DoNotOptimize(text.constData());
    }
    reportPerComment(state, document.size());
}
BENCHMARK(BM_FCPXMLDocumentSizedCopy)->Apply(reviewSizes);

static void BM_FCPXMLBrowserClip(benchmark::State &state)
{
    const QList<CommentSource> sources{longReview(state.range(0))};
    // The clip is made from the same count as the review and stays outside the timing.
    const OutputTarget target = OutputTarget::browserClip(featureTrailer(state.range(0)));
    qsizetype size = 0;
    for (auto _ : state) {
        const QString document = FCPXMLBuilder::build(sources, MarkerType::todo, target, std::nullopt,
                                                      QStringLiteral("Comments"), QStringLiteral("— Comments"),
                                                      IncludeCommenter::yes, AddTitles::no);
        size = document.size();
        benchmark::DoNotOptimize(document.constData());
    }
    reportPerComment(state, size);
}
BENCHMARK(BM_FCPXMLBrowserClip)->Arg(10000)->Unit(benchmark::kMillisecond);

static void BM_PremiereXML(benchmark::State &state)
{
    const CommentSource source = longReview(state.range(0));
    const std::optional<MediaReference> media = featureTrailer(state.range(0));
    qsizetype size = 0;
    for (auto _ : state) {
        const QString document = premiereXML(source, QStringLiteral("Feature"), IncludeCommenter::yes,
                                             QStringLiteral("01:00:00:00"), 107892, media);
        size = document.size();
        benchmark::DoNotOptimize(document.constData());
    }
    reportPerComment(state, size);
}
BENCHMARK(BM_PremiereXML)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
