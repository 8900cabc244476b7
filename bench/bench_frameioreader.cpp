#include "benchscaling.h"
#include "review/frameioreader.h"

#include <benchmark/benchmark.h>

namespace {

// A Frame.io export of `count` comments as the site writes them: owners, completion, a reply
// now and then, an annotation on some.
QByteArray frameIOExport(qint64 count)
{
    static const char *const owners[] = {"Ana Ruiz", "Ben Okafor", "Jos\xC3\xA9 Ortega", "Mia Chen"};
    QByteArray out = R"({"asset": {"name": "Feature.mov", "fps": 23.976, "frames": )"
                     + QByteArray::number(count * 12 + 10) + R"(}, "comments": [)";
    out.reserve(count * 200);
    for (qint64 i = 0; i < count; ++i) {
        out += (i ? ",\n" : "") + QByteArray(R"({"frame": )") + QByteArray::number(i * 12) + R"(, "text": "Note )"
               + QByteArray::number(i) + R"( \"about\" the colour, and the cut", "owner": {"name": ")" + owners[i % 4]
               + R"("}, "completed": )" + (i % 3 ? "false" : "true");
        if (i % 10 == 4)
            out += R"(, "replies": [{"text": "Done", "owner": {"name": "Mia Chen"}}])";
        if (i % 20 == 7)
            out += R"(, "annotation": [{"x": 1, "y": 2}])";
        out += '}';
    }
    return out + "]}";
}

} // namespace

// The reader at 10,000 and 100,000 comments, interleaved: a reader that grows linearly gives a
// ratio of about 10; target: at most 11.
static void BM_FrameIOScaling(benchmark::State &state)
{
    scalingRatio(state, frameIOExport(smallReviewSize), frameIOExport(largeReviewSize), [](const QByteArray &data) {
        return CommentParser::parseFrameIO(data, u"review.fiojson"_qs).comments.size();
    });
}
BENCHMARK(BM_FrameIOScaling)->Unit(benchmark::kMillisecond)->Iterations(7);

BENCHMARK_MAIN();
