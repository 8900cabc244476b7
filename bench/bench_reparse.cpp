#include "model/convertermodel.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

// Every keystroke in the duration or start-timecode field and every frame-rate choice reads the
// open export again on the GUI thread: the whole path from the assignment to a receiver that
// reads the shown list must stay within one frame.

namespace {

QString g_folder;

// A CSV review export: quoted comments with commas, some without an author, some done.
QByteArray reviewExport(int rows)
{
    static const char *const authors[] = {"Ana Ruiz", "", "Ben Okafor", "Unknown"};
    static const char *const notes[] = {
        "Colour looks warm here",
        "\"Trim the head, keep the beat\"",
        "\"Two things:\n- lower the music\n- fix the title\"",
        "Flash frame before the logo",
    };
    QByteArray out = "Timecode,Comment,Commenter,Completed\n";
    out.reserve(rows * 80);
    for (int i = 0; i < rows; ++i) {
        const int frame = i * 37;
        char row[256];
        const int length = std::snprintf(row, sizeof row, "%02d:%02d:%02d:%02d,%s,%s,%s\n", frame / 86400,
                                         frame / 1440 % 60, frame / 24 % 60, frame % 24, notes[i % 4],
                                         authors[i % 4], i % 2 ? "Yes" : "No");
        out.append(row, length);
    }
    return out;
}

void BM_ReparseAfterFrameRate(benchmark::State &state)
{
    const QString path = g_folder + QStringLiteral("/review.csv");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(reviewExport(int(state.range(0)))) < 0) {
        state.SkipWithError("could not write the export");
        return;
    }
    file.close();

    Model::ModelInputs inputs;
    inputs.settings = Platform::SettingsStore::iniFile(g_folder + QStringLiteral("/settings.ini"));
    inputs.temporaryRoot = g_folder;
    Model::MediaLayerBackend media{PlayerOutputs{PlayerOutputs::Video::none, PlayerOutputs::Audio::none}};
    ConverterModel model(inputs, Model::ModelSeams{nullptr, nullptr, &media});
    model.open({path});
    if (!model.source() || model.source()->comments.size() != state.range(0)) {
        state.SkipWithError("the export did not open");
        return;
    }

    qsizetype shown = 0;
    QObject receiver;
    QObject::connect(&model, &ConverterModel::visibleCommentsChanged, &receiver,
                     [&] { shown += model.visibleComments().size(); });
    const FrameRate rates[] = {FrameRate::all().at(2), FrameRate::all().at(3)};
    std::size_t next = 0;
    for (auto _ : state) {
        model.setFrameRate(rates[next]);
        next = 1 - next;
    }
    benchmark::DoNotOptimize(shown);
    if (shown != state.iterations() * state.range(0))
        state.SkipWithError("the shown list did not follow every re-read");
}
BENCHMARK(BM_ReparseAfterFrameRate)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fputs("could not make a temporary folder\n", stderr);
        return 1;
    }
    g_folder = folder.path();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
