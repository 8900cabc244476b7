// Every writer at 10,000 and at 100,000 comments, the two sizes interleaved in each iteration:
// the counters give both times and their ratio. A writer that grows linearly gives about 10;
// target: at most 11. The XML writers are timed as saving runs them, making UTF-8.
#include "benchreview.h"
#include "benchscaling.h"
#include "export/avidtxtbuilder.h"
#include "export/edlbuilder.h"
#include "export/fcpxmlbuilder.h"
#include "export/premierexml.h"
#include "export/srtbuilder.h"
#include "export/webreviewbuilder.h"

#include <benchmark/benchmark.h>

#include <functional>

namespace {

// Times `write` (which returns the size of what it wrote) on both reviews.
void scaling(benchmark::State &state, const std::function<qsizetype(const CommentSource &)> &write)
{
    // Both reviews are made before scalingRatio is entered, so their cost stays out of the ratio.
    // Whatever `write` does besides writing is timed with it and should not grow faster than the
    // comments.
    scalingRatio(state, longReview(smallReviewSize), longReview(largeReviewSize), write);
}

// Fixes every argument but the target and the titles, so that the FCPXML runs differ in nothing
// else. The builder takes a list of sources, here a list of one.
QByteArray fcpxml(const CommentSource &source, const OutputTarget &target, AddTitles titles)
{
    return FCPXMLBuilder::buildUtf8({source}, MarkerType::todo, target, std::nullopt, QStringLiteral("Comments"),
                                QStringLiteral("— Comments"), IncludeCommenter::yes, titles);
}

} // namespace

// This run and the next differ only in AddTitles, so the gap between their times is the cost of
// the titles. The fixed count of seven replaces the library's own choice of how many passes to
// make.
BENCHMARK_CAPTURE(scaling, FCPXMLWithTitles, [](const CommentSource &source) {
    return fcpxml(source, OutputTarget::referenceTimeline(), AddTitles::yes).size();
})->Unit(benchmark::kMillisecond)->Iterations(7);

BENCHMARK_CAPTURE(scaling, FCPXMLMarkers, [](const CommentSource &source) {
    return fcpxml(source, OutputTarget::referenceTimeline(), AddTitles::no).size();
})->Unit(benchmark::kMillisecond)->Iterations(7);

// featureTrailer is called inside the lambda, so making the clip is timed together with the
// writing, and it is made for the number of comments in the review at hand.
BENCHMARK_CAPTURE(scaling, FCPXMLBrowserClip, [](const CommentSource &source) {
    return fcpxml(source, OutputTarget::browserClip(featureTrailer(source.comments.size())), AddTitles::no).size();
})->Unit(benchmark::kMillisecond)->Iterations(7);

// The start is given twice, as the text 01:00:00:00 and as 107892, the frame that timecode falls
// on at 29.97 in drop-frame counting; change both together.
BENCHMARK_CAPTURE(scaling, PremiereXML, [](const CommentSource &source) {
    return premiereXMLUtf8(source, QStringLiteral("Feature"), IncludeCommenter::yes, QStringLiteral("01:00:00:00"),
                           107892, featureTrailer(source.comments.size()))
        .size();
})->Unit(benchmark::kMillisecond)->Iterations(7);

BENCHMARK_CAPTURE(scaling, EDL, [](const CommentSource &source) {
    return EDLBuilder::build(source, IncludeCommenter::yes, EDLBuilder::MarkerColor::fuschia, 107892).size();
})->Unit(benchmark::kMillisecond)->Iterations(7);

BENCHMARK_CAPTURE(scaling, AvidLocators, [](const CommentSource &source) {
    return AvidTXTBuilder::build(source, AvidTXTBuilder::MarkerColor::red, QStringLiteral("V1"), 107892).size();
})->Unit(benchmark::kMillisecond)->Iterations(7);

BENCHMARK_CAPTURE(scaling, SubRip, [](const CommentSource &source) {
    return SRTBuilder::build(source, IncludeCommenter::yes, 4.0).size();
})->Unit(benchmark::kMillisecond)->Iterations(7);

// The date is fixed and in UTC, so the page does not vary with the day or the time zone of the
// machine that runs this.
BENCHMARK_CAPTURE(scaling, WebReviewPage, [](const CommentSource &source) {
    return WebReviewBuilder::build(source, WebReviewBuilder::VideoSource::localFile(), 2, QStringLiteral("Second pass"),
                                   QDateTime(QDate(2026, 3, 14), QTime(9, 26), Qt::UTC),
                                   QStringLiteral("bench-page"), WebReviewBuilder::Language::english)
        .size();
})->Unit(benchmark::kMillisecond)->Iterations(7);

BENCHMARK_MAIN();
