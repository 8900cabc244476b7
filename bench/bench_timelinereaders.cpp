/*
 * Times the readers of Avid locator text and EDL on exports that the matching writers make before
 * the timing begins. Two benchmarks read an export of one size over and over through readExport;
 * the other two hand a small and a large export to scalingRatio. Writer and reader get the same
 * start, oneHour as a frame number and 01:00:00:00 as text, so the two have to change together.
 */
#include "benchreview.h"
#include "benchscaling.h"
#include "export/avidtxtbuilder.h"
#include "export/edlbuilder.h"
#include "review/avidlocatorreader.h"
#include "review/edlreader.h"

#include <benchmark/benchmark.h>

namespace {

// Drop-frame counting skips two numbers in every minute but each tenth: 30 × 3600 = 108000, less
// 54 × 2 = 108, gives 107892.
constexpr qint64 oneHour = 107892; // 01:00:00:00 at 29.97, the start both files count from

// Reads one export the writers made of a long review, again and again, as the import does on
// every change of rate, duration or start timecode.
template <typename Read>
void readExport(benchmark::State &state, const QString &text, Read read)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(read(text));
    reportPerComment(state, text.size());
}

} // namespace

static void BM_ParseAvidLocatorText(benchmark::State &state)
{
    const CommentSource review = longReview(state.range(0));
    const QString text = AvidTXTBuilder::build(review, AvidTXTBuilder::MarkerColor::red, u"V1"_qs, oneHour);
    readExport(state, text, [&](const QString &export_) {
        return CommentParser::parseAvidLocatorText(export_, u"locators.txt"_qs, review.frameRate, std::nullopt,
                                                   u"01:00:00:00");
    });
}
BENCHMARK(BM_ParseAvidLocatorText)->Apply(reviewSizes)->Arg(100000);

static void BM_ParseEDL(benchmark::State &state)
{
    const CommentSource review = longReview(state.range(0));
    const QByteArray bytes =
        EDLBuilder::build(review, IncludeCommenter::yes, EDLBuilder::MarkerColor::blue, oneHour).toUtf8();
    // parseEDL takes bytes, so the lambda ignores the string it is handed and reads the captured
    // `bytes`; the string only gives readExport a size to report. Decoding it happens here once,
    // outside the timed loop.
    readExport(state, QString::fromUtf8(bytes), [&](const QString &) {
        return CommentParser::parseEDL(bytes, u"markers.edl"_qs, review.frameRate, std::nullopt, u"01:00:00:00");
    });
}
BENCHMARK(BM_ParseEDL)->Apply(reviewSizes)->Arg(100000);

// Both readers at 10,000 and 100,000 comments, interleaved: a reader that grows linearly gives a
// ratio of about 10; target: at most 11.
static void BM_AvidLocatorTextScaling(benchmark::State &state)
{
    const CommentSource small = longReview(smallReviewSize);
    const auto text = [](const CommentSource &review) {
        return AvidTXTBuilder::build(review, AvidTXTBuilder::MarkerColor::red, u"V1"_qs, oneHour);
    };
    // The small review's rate is used to read both texts, so longReview has to give both sizes the
    // same rate. Of the large review only the text is kept.
    scalingRatio(state, text(small), text(longReview(largeReviewSize)), [&](const QString &export_) {
        return CommentParser::parseAvidLocatorText(export_, u"locators.txt"_qs, small.frameRate, std::nullopt,
                                                   u"01:00:00:00")
            .comments.size();
    });
}
BENCHMARK(BM_AvidLocatorTextScaling)->Unit(benchmark::kMillisecond)->Iterations(7);

static void BM_EDLScaling(benchmark::State &state)
{
    const CommentSource small = longReview(smallReviewSize);
    const auto bytes = [](const CommentSource &review) {
        return EDLBuilder::build(review, IncludeCommenter::yes, EDLBuilder::MarkerColor::blue, oneHour).toUtf8();
    };
    scalingRatio(state, bytes(small), bytes(longReview(largeReviewSize)), [&](const QByteArray &export_) {
        return CommentParser::parseEDL(export_, u"markers.edl"_qs, small.frameRate, std::nullopt, u"01:00:00:00")
            .comments.size();
    });
}
BENCHMARK(BM_EDLScaling)->Unit(benchmark::kMillisecond)->Iterations(7);

BENCHMARK_MAIN();
