#pragma once

#include <QCoreApplication>

#include <benchmark/benchmark.h>

// The model's signals and jobs want a Qt application object; nothing else is set up.
#define VELLUMAR_QT_BENCHMARK_MAIN()                                                                                   \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        QCoreApplication app(argc, argv);                                                                              \
        benchmark::Initialize(&argc, argv);                                                                            \
        benchmark::RunSpecifiedBenchmarks();                                                                           \
        benchmark::Shutdown();                                                                                         \
        return 0;                                                                                                      \
    }
