// Every writer at 10,000 and at 100,000 comments, the two sizes interleaved in each iteration:
// the counters give both times and their ratio. A writer that grows linearly gives about 10;
// target: at most 11.
#include "benchreview.h"
#include "export/avidtxtbuilder.h"
#include "export/edlbuilder.h"
#include "export/fcpxmlbuilder.h"
#include "export/premierexml.h"
#include "export/srtbuilder.h"
#include "export/webreviewbuilder.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

constexpr qint64 small = 10000;
constexpr qint64 large = 100000;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Times `write` (which returns the size of what it wrote) on both reviews, each iteration once
// per size; the median of each size gives the ratio.
void scaling(benchmark::State &state, const std::function<qsizetype(const CommentSource &)> &write)
{
    const CommentSource smallReview = longReview(small);
    const CommentSource largeReview = longReview(large);
    std::vector<double> smallSeconds;
    std::vector<double> largeSeconds;
    qsizetype largeSize = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(write(smallReview));
        smallSeconds.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        timer.restart();
        largeSize = write(largeReview);
        largeSeconds.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    }
    const double smallMedian = median(smallSeconds);
    const double largeMedian = median(largeSeconds);
    state.counters["10k_ms"] = smallMedian * 1000;
    state.counters["100k_ms"] = largeMedian * 1000;
    state.counters["ratio"] = largeMedian / smallMedian;
    state.counters["100k_size"] = static_cast<double>(largeSize);
}

QString fcpxml(const CommentSource &source, const OutputTarget &target, AddTitles titles)
{
    return FCPXMLBuilder::build({source}, MarkerType::todo, target, std::nullopt, QStringLiteral("Comments"),
                                QStringLiteral("— Comments"), IncludeCommenter::yes, titles);
}

} // namespace

BENCHMARK_CAPTURE(scaling, FCPXMLWithTitles, [](const CommentSource &source) {
    return fcpxml(source, OutputTarget::referenceTimeline(), AddTitles::yes).size();
})->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_CAPTURE(scaling, FCPXMLMarkers, [](const CommentSource &source) {
    return fcpxml(source, OutputTarget::referenceTimeline(), AddTitles::no).size();
})->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_CAPTURE(scaling, FCPXMLBrowserClip, [](const CommentSource &source) {
    return fcpxml(source, OutputTarget::browserClip(featureTrailer(source.comments.size())), AddTitles::no).size();
})->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_CAPTURE(scaling, PremiereXML, [](const CommentSource &source) {
    return premiereXML(source, QStringLiteral("Feature"), IncludeCommenter::yes, QStringLiteral("01:00:00:00"),
                       107892, featureTrailer(source.comments.size()))
        .size();
})->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_CAPTURE(scaling, EDL, [](const CommentSource &source) {
    return EDLBuilder::build(source, IncludeCommenter::yes, EDLBuilder::MarkerColor::fuschia, 107892).size();
})->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_CAPTURE(scaling, AvidLocators, [](const CommentSource &source) {
    return AvidTXTBuilder::build(source, AvidTXTBuilder::MarkerColor::red, QStringLiteral("V1"), 107892).size();
})->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_CAPTURE(scaling, SubRip, [](const CommentSource &source) {
    return SRTBuilder::build(source, IncludeCommenter::yes, 4.0).size();
})->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_CAPTURE(scaling, WebReviewPage, [](const CommentSource &source) {
    return WebReviewBuilder::build(source, WebReviewBuilder::VideoSource::localFile(), 2, QStringLiteral("Second pass"),
                                   QDateTime(QDate(2026, 3, 14), QTime(9, 26), Qt::UTC),
                                   QStringLiteral("bench-page"), WebReviewBuilder::Language::english)
        .size();
})->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
