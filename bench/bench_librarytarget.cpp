// Walking a tree of 10,000 folders: the library search and the media search against `find`
// over the same tree, in one run.
#include "media/librarytarget.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const QTemporaryDir &tree()
{
    // 10 x 10 x 10 x 10 leaf folders, four levels deep: the depth the searches go to.
    static const QTemporaryDir dir;
    static const bool built = [] {
        const QTemporaryDir *d = &dir;
        for (int a = 0; a < 10; ++a)
            for (int b = 0; b < 10; ++b)
                for (int c = 0; c < 10; ++c)
                    for (int e = 0; e < 10; ++e)
                        QDir().mkpath(d->filePath(QStringLiteral("Folder %1/Take %2/Day %3/Clip %4").arg(a).arg(b).arg(c).arg(e)));
        return true;
    }();
    Q_UNUSED(built);
    return dir;
}

void BM_FindLibraries(benchmark::State &state)
{
    const QString root = tree().path();
    for (auto _ : state)
        benchmark::DoNotOptimize(LibraryTarget::findLibraries(root, 4));
}
BENCHMARK(BM_FindLibraries)->Unit(benchmark::kMillisecond);

void BM_FindMediaMissing(benchmark::State &state)
{
    const QString root = tree().path();
    for (auto _ : state)
        benchmark::DoNotOptimize(LibraryTarget::findMedia(QStringLiteral("missing.mov"), root, 4));
}
BENCHMARK(BM_FindMediaMissing)->Unit(benchmark::kMillisecond);

void BM_FindCommand(benchmark::State &state)
{
    const QString root = tree().path();
    for (auto _ : state) {
        QProcess find;
        find.start(QStringLiteral("find"), {root, QStringLiteral("-maxdepth"), QStringLiteral("4"),
                                            QStringLiteral("-iname"), QStringLiteral("missing.mov")});
        find.waitForFinished(-1);
        benchmark::DoNotOptimize(find.readAllStandardOutput());
    }
}
BENCHMARK(BM_FindCommand)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
