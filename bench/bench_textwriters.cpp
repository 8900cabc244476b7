/*
 * Times the EDL, Avid locator and SubRip writers on one made-up review and reports the length of
 * each text beside its time. The review is a function-local static, built at the first call;
 * writeLongReview makes that call before its loop, so the building is not timed. The runs share
 * the review read-only and differ only in the writer they are given.
 */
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
        // The last marker is at frame 9999 × 50 = 499950, so a total of 500050 keeps every comment
        // inside the programme.
        s.totalFrames = markerCount * 50 + 50;
        const QStringList people{QStringLiteral("Ann"), QStringLiteral("Bob Lee"), QString()};
        for (qint64 i = 0; i < markerCount; ++i) {
            ReviewComment c;
            // Replies take a place in the list too, so the index comes from the list and not from
            // `i`: marker 0 has index 0, its reply 1, marker 1 index 2.
            c.index = s.comments.size();
            c.frame = i * 50;
            c.commenter = people[i % 3];
            c.text = QStringLiteral("Note %1: the grade looks a little warm here, check the skin tones").arg(i);
            // The line break and the bar also have a meaning in an EDL note, where `|C:` and `|M:`
            // open fields.
            if (i % 7 == 0)
                c.text += QStringLiteral("\nand the sky | too");
            if (i % 5 == 0)
                c.setMarkerName(QStringLiteral("Grade %1").arg(i));
            s.comments.append(c);
            if (i % 4 == 0) {
                // Copied once `c` is complete, so the reply keeps its frame and any marker name.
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

// Times one writer on the long review; the counters give the size of what it wrote.
template<typename Write>
void writeLongReview(benchmark::State &state, Write write)
{
    const CommentSource &source = longReview();
    qsizetype size = 0;
    for (auto _ : state) {
        const QString text = write(source);
        size = text.size();
        benchmark::DoNotOptimize(text.constData());
    }
    state.counters["markers"] = static_cast<double>(markerCount);
    state.counters["characters"] = static_cast<double>(size);
}

} // namespace

BENCHMARK_CAPTURE(writeLongReview, EDL, [](const CommentSource &source) {
    return EDLBuilder::build(source, IncludeCommenter::yes, EDLBuilder::MarkerColor::fuschia, 90000);
})->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(writeLongReview, AvidLocators, [](const CommentSource &source) {
    return AvidTXTBuilder::build(source, AvidTXTBuilder::MarkerColor::red, QStringLiteral("V1"), 90000);
})->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(writeLongReview, SubRip, [](const CommentSource &source) {
    return SRTBuilder::build(source, IncludeCommenter::yes, 4.0);
})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
