#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <limits>
#include <malloc.h>
#include <sys/resource.h>
#include <vector>

// The growth from 10,000 to 100,000 comments, the two sizes interleaved in each iteration: the
// counters give both times and their ratio. Work that grows linearly gives about 10. On a
// machine shared with other work the wall times move with the load, so the ratio of the
// thread's CPU times is given too.
//
// Both sizes must run on memory they already touched: memory fresh from the kernel is cleared
// page by page on first touch, which is not the work's own cost, and by default the allocator
// hands a block over 32 MB straight back to the kernel while it keeps smaller ones, so a large
// output would always be fresh and a small one reused. The runs below therefore take every block
// from the heap and keep what is freed, and the first rounds of both sizes are run untimed. The
// page faults of the timed runs (near zero) show that it held.

inline constexpr qint64 smallReviewSize = 10000;
inline constexpr qint64 largeReviewSize = 100000;

inline double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

inline double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

inline double threadPageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return static_cast<double>(usage.ru_minflt + usage.ru_majflt);
}

// Wall and CPU seconds and page faults of the runs of one size.
struct ScalingRuns {
    std::vector<double> wall;
    std::vector<double> cpu;
    std::vector<double> faults;

    template <typename Run>
    void time(Run run)
    {
        QElapsedTimer timer;
        const double faultsBefore = threadPageFaults();
        const double cpuStart = threadSeconds();
        timer.start();
        run();
        wall.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        cpu.push_back(threadSeconds() - cpuStart);
        faults.push_back(threadPageFaults() - faultsBefore);
    }
};

/// Runs `run` (which returns the size of what it made) on the small and the large input once per
/// iteration; the medians of each size give the ratios.
/// Every block from the heap, and freed memory kept there: see above. Set once per process; the
/// benchmarks that use it run nothing that needs the defaults back.
inline void keepTouchedMemory()
{
    static const bool kept = [] {
        mallopt(M_MMAP_MAX, 0);
        mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
        return true;
    }();
    (void)kept;
}

/// Untimed rounds of both sizes before the timed ones: the memory both need is then touched.
inline constexpr int warmRounds = 2;

template <typename Input, typename Run>
void scalingRatio(benchmark::State &state, const Input &small, const Input &large, Run run)
{
    keepTouchedMemory();
    for (int round = 0; round < warmRounds; ++round) {
        benchmark::DoNotOptimize(run(small));
        benchmark::DoNotOptimize(run(large));
    }
    ScalingRuns smallRuns;
    ScalingRuns largeRuns;
    qsizetype largeSize = 0;
    for (auto _ : state) {
        smallRuns.time([&] { benchmark::DoNotOptimize(run(small)); });
        largeRuns.time([&] { largeSize = run(large); });
    }
    const double smallMedian = medianOf(smallRuns.wall);
    const double largeMedian = medianOf(largeRuns.wall);
    state.counters["10k_ms"] = smallMedian * 1000;
    state.counters["100k_ms"] = largeMedian * 1000;
    state.counters["ratio"] = largeMedian / smallMedian;
    state.counters["cpu_ratio"] = medianOf(largeRuns.cpu) / medianOf(smallRuns.cpu);
    state.counters["100k_size"] = static_cast<double>(largeSize);
    state.counters["10k_faults"] = medianOf(smallRuns.faults);
    state.counters["100k_faults"] = medianOf(largeRuns.faults);
}
