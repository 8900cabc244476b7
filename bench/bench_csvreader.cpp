#include "benchreview.h"
#include "benchscaling.h"
#include "review/csvreader.h"

#include <QUuid>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>

namespace {

// A review-site export of the given size, 17 columns as such sites write them: BOM, CRLF,
// quoted comments with commas, doubled quotes and line breaks, yes/no cells, the odd chapter
// marker and general note, and the site's bookkeeping columns the reader passes over.
QByteArray reviewExport(int rows)
{
    static const char *const authors[] = {"Ana Ruiz", "Ben Okafor", "Jos\xC3\x83\xC2\xA9 Ortega", "Mia Chen"};
    static const char *const emails[] = {"ana@studio.example", "ben@studio.example", "jose@agency.example",
                                         "mia@client.example"};
    static const char *const notes[] = {
        "Colour looks warm here",
        "\"Trim the head, keep the \"\"beat\"\" before the cut\"",
        "\"Two things:\r\n- lower the music\r\n- fix the title\"",
        "Flash frame before the logo",
    };
    QByteArray out = "\xEF\xBB\xBF"
                     "Comment #,Timecode,Duration,Commenter,Email,Comment,Reply,Annotation,Completed,Marker Type,"
                     "Asset Name,Version,Created,Updated,Tags,Likes,Link\r\n";
    out.reserve(rows * 210);
    for (int i = 0; i < rows; ++i) {
        const int frame = i * 37;
        char timecode[32] = {};
        if (i % 250 != 7) // a general note without a time now and then
            std::snprintf(timecode, sizeof timecode, "%02d:%02d:%02d:%02d", frame / 90000, frame / 1500 % 60,
                          frame / 25 % 60, frame % 25);
        const int minute = i % 60;
        char row[640];
        const int length = std::snprintf(
            row, sizeof row,
            "%d,%s,0,%s,%s,%s,%s,%s,%s,%s,Spot_v3_final.mov,3,2024-05-%02d 10:%02d:00,2024-05-%02d 11:%02d:30,"
            "\"grade, sound\",%d,https://review.example/p/4f2c9a/a/81d3/c/%08d\r\n",
            i + 1, timecode, authors[i % 4], emails[i % 4], notes[i % 4], i % 5 == 1 ? "Yes" : "No",
            i % 3 ? "No" : "Yes", i % 2 ? "Yes" : "No", i % 100 == 3 ? "Chapter" : "Comment", i % 28 + 1, minute,
            i % 28 + 1, minute, i % 4, i);
        out.append(row, length);
    }
    return out;
}

void readExport(benchmark::State &state, bool trimBetweenReads)
{
    const QByteArray data = reviewExport(static_cast<int>(state.range(0)));
    const FrameRate rate = FrameRate::all()[2];
    for (auto _ : state) {
        if (trimBetweenReads) {
            // Hands every free page back to the kernel, as other work between two re-reads in the
            // application would: each read then pays for the fresh memory it takes.
            state.PauseTiming();
            malloc_trim(0);
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(
            CommentParser::parseCSV(data, u',', QStringLiteral("review.csv"), rate, std::nullopt, std::nullopt));
    }
    state.SetBytesProcessed(state.iterations() * data.size());
    reportPerComment(state, data.size());
}

} // namespace

// The whole re-read: decode, tokenize, cell rules, fresh comments.
static void BM_ParseCSV(benchmark::State &state)
{
    readExport(state, false);
}
BENCHMARK(BM_ParseCSV)->Apply(reviewSizes)->Arg(100000);

static void BM_ParseCSVAfterTrim(benchmark::State &state)
{
    readExport(state, true);
}
BENCHMARK(BM_ParseCSVAfterTrim)->Apply(reviewSizes);

// The reader at 10,000 and 100,000 rows, interleaved: a reader that grows linearly gives a ratio
// of about 10; target: at most 11.
static void BM_CSVScaling(benchmark::State &state)
{
    const FrameRate rate = FrameRate::all()[2];
    scalingRatio(state, reviewExport(smallReviewSize), reviewExport(largeReviewSize), [&](const QByteArray &data) {
        return CommentParser::parseCSV(data, u',', u"review.csv"_qs, rate, std::nullopt, std::nullopt)
            .comments.size();
    });
}
BENCHMARK(BM_CSVScaling)->Unit(benchmark::kMillisecond)->Iterations(7);

static void BM_ParseCSVRows(benchmark::State &state)
{
    const QString text = QString::fromUtf8(reviewExport(static_cast<int>(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(parseCSVRows(text, u','));
}
BENCHMARK(BM_ParseCSVRows)->Arg(10000)->Unit(benchmark::kMillisecond);

// What the fresh comment identities alone cost for the same number of comments.
static void BM_CreateUuids(benchmark::State &state)
{
    for (auto _ : state) {
        for (int64_t i = 0; i < state.range(0); ++i)
            benchmark::DoNotOptimize(QUuid::createUuid());
    }
}
BENCHMARK(BM_CreateUuids)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
