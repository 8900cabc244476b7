#include "benchreview.h"
#include "export/avidtxtbuilder.h"
#include "export/edlbuilder.h"
#include "review/avidlocatorreader.h"
#include "review/edlreader.h"

#include <benchmark/benchmark.h>

namespace {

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
    readExport(state, QString::fromUtf8(bytes), [&](const QString &) {
        return CommentParser::parseEDL(bytes, u"markers.edl"_qs, review.frameRate, std::nullopt, u"01:00:00:00");
    });
}
BENCHMARK(BM_ParseEDL)->Apply(reviewSizes)->Arg(100000);

BENCHMARK_MAIN();
