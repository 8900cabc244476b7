#include "model/convertermodel.h"
#include "qtbenchmain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

// Many files handed over at once (a drop, a file picker, a launch with a folder's worth of
// names): every file is routed and refused or opened in turn. Half the names are gone, half
// name a camera file no reader takes; the last is a small CSV that opens. Time and the
// process's peak memory should grow in step with the count.
static void BM_OpenManyFiles(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString camera = dir.filePath(QStringLiteral("A001.braw"));
    const QString review = dir.filePath(QStringLiteral("Review.csv"));
    for (const auto &[path, bytes] : {std::pair{camera, QByteArray("raw")},
                                      std::pair{review, QByteArray("Timecode,Comment\n00:00:01:00,Lift\n")}}) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            state.SkipWithError("cannot write the files");
            return;
        }
    }
    QStringList paths;
    for (qint64 i = 0; i < state.range(0) - 1; ++i)
        paths.append(i % 2 == 0 ? dir.filePath(QStringLiteral("gone %1.csv").arg(i)) : camera);
    paths.append(review);

    Model::ModelInputs inputs;
    inputs.settings = Platform::SettingsStore::iniFile(dir.filePath(QStringLiteral("settings.ini")));
    inputs.temporaryRoot = dir.path();
    ConverterModel model(std::move(inputs), Model::ModelSeams{});
    for (auto _ : state) {
        model.resetDocument();
        model.open(paths);
        // The files after the first open one a turn of the event loop.
        while (model.openingFileCount() > 0)
            QCoreApplication::processEvents();
    }
    if (model.fileName() != QStringLiteral("Review.csv"))
        state.SkipWithError("the last file did not open");
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peakMiB"] = double(usage.ru_maxrss) / 1024.0;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// Target: linear in the count; 20,000 files well under a second.
BENCHMARK(BM_OpenManyFiles)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

VELLUMAR_QT_BENCHMARK_MAIN()
