#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <malloc.h>
#include <sys/resource.h>
#include <vector>

// The growth from 10,000 to 100,000 comments, the two sizes interleaved in each iteration: the
// counters give both times and their ratio. Work that grows linearly gives about 10. On a
// machine shared with other work the wall times move with the load, so the ratio of the
// thread's CPU times is given too. The page faults of a run show how much of its memory was
// fresh from the kernel, which must clear every page of it first: a large run that faults where
// the small one reuses what the allocator kept pays for that beyond its own work. The allocator
// keeps a freed block for the next run only up to 32 MB, so a large output is always fresh while
// a small one is reused from the second run on. The fresh_ counters time each size again after
// the allocator has given back all it kept, as for an export made once in the application: both
// sizes then start from fresh memory, and their ratio is the work's own growth.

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
template <typename Input, typename Run>
void scalingRatio(benchmark::State &state, const Input &small, const Input &large, Run run)
{
    ScalingRuns smallRuns;
    ScalingRuns largeRuns;
    ScalingRuns freshSmallRuns;
    ScalingRuns freshLargeRuns;
    qsizetype largeSize = 0;
    for (auto _ : state) {
        smallRuns.time([&] { benchmark::DoNotOptimize(run(small)); });
        largeRuns.time([&] { largeSize = run(large); });
    }
    // After the loop, so that the runs above keep what the allocator kept between them.
    for (std::size_t i = 0; i < smallRuns.wall.size(); ++i) {
        malloc_trim(0);
        freshSmallRuns.time([&] { benchmark::DoNotOptimize(run(small)); });
        malloc_trim(0);
        freshLargeRuns.time([&] { benchmark::DoNotOptimize(run(large)); });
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
    state.counters["fresh_ratio"] = medianOf(freshLargeRuns.wall) / medianOf(freshSmallRuns.wall);
    state.counters["fresh_cpu_ratio"] = medianOf(freshLargeRuns.cpu) / medianOf(freshSmallRuns.cpu);
    state.counters["fresh_10k_faults"] = medianOf(freshSmallRuns.faults);
    state.counters["fresh_100k_faults"] = medianOf(freshLargeRuns.faults);
}
