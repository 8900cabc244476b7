/*
 * Times one conversion from frame to timecode and one back, each at a single rate.
 */
#include "review/timecode.h"

#include <benchmark/benchmark.h>

static void BM_TimecodeString(benchmark::State &state)
{
    const FrameRate rate = FrameRate::all()[0];
    qint64 frame = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(timecodeString(frame, rate));
        // 7919 is prime and does not divide 8640000, so every frame below that comes once before
        // any repeats.
        frame = (frame + 7919) % 8640000;
    }
}
BENCHMARK(BM_TimecodeString);

static void BM_FrameFromTimecode(benchmark::State &state)
{
    const FrameRate rate = FrameRate::all()[3];
    const QString text = QStringLiteral("01:23:45:29");
    for (auto _ : state)
        benchmark::DoNotOptimize(frameFromTimecode(text, rate));
}
BENCHMARK(BM_FrameFromTimecode);

BENCHMARK_MAIN();
