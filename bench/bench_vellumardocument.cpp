/*
 * Times the encoding and decoding of a review document in memory, without touching a file.
 * savedReview fills the document from a generated review before any timing starts, and the
 * decoding runs also encode it there, so they measure decode() alone. One pair of benchmarks
 * reports the cost per comment at each size, the other compares a small and a large document
 * through scalingRatio.
 */
#include "benchreview.h"
#include "benchscaling.h"
#include "review/vellumardocument.h"

#include <benchmark/benchmark.h>

namespace {

// The document saving writes for a long review: every comment, a video and a library, rounds.
VellumarDocument savedReview(qint64 count)
{
    const CommentSource review = longReview(count);
    VellumarDocument document = documentOf(review);
    document.videoPath = u"/media/Feature/Feature Trailer.mov"_qs;
    // Filler of the same length at every review size: it adds a fixed cost that does not grow with
    // the comments.
    document.videoBookmark = QByteArray(600, '\x5a');
    document.importedFrom = u"Feature & Trailer.csv"_qs;
    document.webReviewRounds = QList<VellumarDocument::WebReviewRound>{{1, u"2024-05-02T10:00:00Z"_qs, u"First cut"_qs}};
    document.libraryPath = u"/media/Edit/Feature.fcpbundle"_qs;
    document.comments.reserve(review.comments.size());
    // The comment's index is not copied; the stored list keeps the order of the review, so the
    // comments have to be appended in turn.
    for (const ReviewComment &comment : review.comments) {
        VellumarDocument::StoredComment stored;
        stored.frame = comment.frame;
        stored.text = comment.text;
        stored.commenter = comment.commenter;
        stored.markerName = comment.markerName();
        stored.completed = comment.completed;
        stored.hasAnnotation = comment.hasAnnotation;
        stored.isReply = comment.isReply;
        document.comments.append(std::move(stored));
    }
    return document;
}

} // namespace

static void BM_EncodeDocument(benchmark::State &state)
{
    const VellumarDocument document = savedReview(state.range(0));
    qsizetype size = 0;
    for (auto _ : state) {
        // Declared inside the loop, so each pass makes its bytes anew and the time includes
        // freeing them.
        const QByteArray bytes = document.encoded();
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.constData());
    }
    reportPerComment(state, size);
}
BENCHMARK(BM_EncodeDocument)->Apply(reviewSizes);

static void BM_DecodeDocument(benchmark::State &state)
{
    const QByteArray bytes = savedReview(state.range(0)).encoded();
    for (auto _ : state)
        benchmark::DoNotOptimize(VellumarDocument::decode(bytes));
    reportPerComment(state, bytes.size());
}
BENCHMARK(BM_DecodeDocument)->Apply(reviewSizes);

// Saving and opening at 10,000 and 100,000 comments, interleaved: work that grows linearly gives
// a ratio of about 10; target: at most 11.
static void BM_EncodeDocumentScaling(benchmark::State &state)
{
    scalingRatio(state, savedReview(smallReviewSize), savedReview(largeReviewSize),
                 [](const VellumarDocument &document) { return document.encoded().size(); });
}
BENCHMARK(BM_EncodeDocumentScaling)->Unit(benchmark::kMillisecond)->Iterations(7);

static void BM_DecodeDocumentScaling(benchmark::State &state)
{
    // Both documents are built and encoded as the arguments are evaluated, before scalingRatio
    // runs, so neither step counts towards the decoding time.
    scalingRatio(state, savedReview(smallReviewSize).encoded(), savedReview(largeReviewSize).encoded(),
                 [](const QByteArray &bytes) { return VellumarDocument::decode(bytes).comments.size(); });
}
BENCHMARK(BM_DecodeDocumentScaling)->Unit(benchmark::kMillisecond)->Iterations(7);

BENCHMARK_MAIN();
