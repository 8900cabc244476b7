#pragma once

#include <QApplication>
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

// A benchmark of widgets: the application object on the offscreen platform.
#define VELLUMAR_QT_WIDGETS_BENCHMARK_MAIN()                                                                           \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        qputenv("QT_QPA_PLATFORM", "offscreen");                                                                       \
        QApplication app(argc, argv);                                                                                  \
        benchmark::Initialize(&argc, argv);                                                                            \
        benchmark::RunSpecifiedBenchmarks();                                                                           \
        benchmark::Shutdown();                                                                                         \
        return 0;                                                                                                      \
    }
