// The comment search over 100,000 comments: one keystroke's filtering, with every text and
// commenter folded fully (ICU). Texts in plain ASCII are compared in place; texts with other
// letters are folded once per keystroke. Yardstick: a keystroke's filtering well under a frame
// of the list's own budget (bench_commentlist times the whole keystroke).

#include "model/commentlayers.h"
#include "review/framerate.h"
#include "review/reviewcomment.h"
#include "qtbenchmain.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int commentCount = 100'000;

QList<ReviewComment> comments(bool beyondAscii)
{
    QList<ReviewComment> list;
    list.reserve(commentCount);
    for (int i = 0; i < commentCount; ++i) {
        ReviewComment comment;
        comment.index = i;
        comment.frame = i * 3;
        comment.commenter = beyondAscii ? QStringLiteral("Jürgen %1").arg(i % 7) : QStringLiteral("Reviewer %1").arg(i % 7);
        comment.text = beyondAscii ? QStringLiteral("Die Straße in Einstellung %1 ist zu grün").arg(i)
                                   : QStringLiteral("The street in shot %1 is too green").arg(i);
        list.append(comment);
    }
    return list;
}

void BM_SearchKeystroke(benchmark::State &state, bool beyondAscii, const char *query)
{
    const QList<ReviewComment> all = comments(beyondAscii);
    const FrameRate rate = FrameRate::all()[1];
    const QString typed = QString::fromUtf8(query);
    qsizetype shown = 0;
    for (auto _ : state) {
        const QList<ReviewComment> found = Model::filteredComments(all, rate, std::nullopt, typed);
        shown = found.size();
        benchmark::DoNotOptimize(shown);
    }
    state.counters["shown"] = double(shown);
}

} // namespace

BENCHMARK_CAPTURE(BM_SearchKeystroke, asciiTexts_shot, false, "shot 9")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchKeystroke, germanTexts_strasse, true, "strasse in einstellung 9")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchKeystroke, germanTexts_GRUEN, true, "GRÜN")->Unit(benchmark::kMillisecond);

VELLUMAR_QT_BENCHMARK_MAIN()
