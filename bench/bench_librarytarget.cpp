// Walking a tree of 10,000 folders and 50,000 files, all within the depth of 4 the searches go
// to: the library search and the media search against `find` over the same tree, in one run.
#include "media/librarytarget.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const QTemporaryDir &tree()
{
    // 10 clients x 9 projects x 110 days = 10,000 folders at levels 1 to 3, each holding five
    // camera files; those in the days are at level 4, the deepest a walk still lists.
    static const QTemporaryDir dir;
    static const bool built = [] {
        const QStringList extensions{u"mov"_qs, u"mxf"_qs, u"wav"_qs, u"mp4"_qs, u"xml"_qs};
        const auto addFiles = [&extensions](const QString &folder) {
            QDir().mkpath(folder);
            for (int f = 0; f < extensions.size(); ++f) {
                QFile file(QStringLiteral("%1/A%2C%3.%4").arg(folder).arg(f).arg(f * 7).arg(extensions[f]));
                file.open(QIODevice::WriteOnly);
            }
        };
        for (int c = 0; c < 10; ++c) {
            const QString client = dir.filePath(QStringLiteral("Client %1").arg(c));
            addFiles(client);
            for (int p = 0; p < 9; ++p) {
                const QString project = QStringLiteral("%1/Project %2").arg(client).arg(p);
                addFiles(project);
                for (int d = 0; d < 110; ++d)
                    addFiles(QStringLiteral("%1/Day %2").arg(project).arg(d));
            }
        }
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
