#include "benchreview.h"
#include "model/commentediting.h"
#include "model/convertermodel.h"
#include "model/documentfiles.h"
#include "review/vellumardocument.h"
#include "qtbenchmain.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// Opening a saved review without a video, in the model alone (no window; bench_commentlist
// times the open to the painted list): the whole file read and decoded, the review reset, the
// set rebuilt and filtered, and the signals a window listens to delivered. A large file is read
// and decoded on a worker: each open runs the event loop until the result is applied, as the
// application does.
static void BM_OpenDocument(benchmark::State &state)
{
    QTemporaryDir dir;
    const CommentSource review = longReview(state.range(0));
    VellumarDocument document = documentOf(review);
    document.comments = Model::storedComments(review.comments);
    const QString path = dir.filePath(QStringLiteral("Feature.vellumar"));
    const QByteArray bytes = document.encoded();
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            state.SkipWithError("cannot write the document");
            return;
        }
    }

    Model::ModelInputs inputs;
    inputs.settings = Platform::SettingsStore::iniFile(dir.filePath(QStringLiteral("settings.ini")));
    inputs.temporaryRoot = dir.path();
    ConverterModel model(std::move(inputs), Model::ModelSeams{});
    qsizetype seen = 0;
    QObject::connect(&model, &ConverterModel::sourceChanged, &model,
                     [&] { seen += model.source() ? model.source()->comments.size() : 0; });
    QObject::connect(&model.editing(), &Model::CommentEditing::visibleCommentsChanged, &model,
                     [&] { seen += model.editing().visibleComments().size(); });
    QObject::connect(&model, &ConverterModel::hasUnsavedChangesChanged, &model, [&] { seen += 1; });

    for (auto _ : state) {
        bool opened = false;
        QEventLoop loop;
        model.openDocument(path, [&](ConverterModel &) {
            opened = true;
            loop.quit();
        });
        if (!opened)
            loop.exec();
    }
    if (!model.source() || model.source()->comments.size() != review.comments.size())
        state.SkipWithError("the document did not open");
    benchmark::DoNotOptimize(seen);
    reportPerComment(state, bytes.size());
}
// Target: under 100 ms at 10,000 comments.
BENCHMARK(BM_OpenDocument)->Apply(reviewSizes)->Arg(100000);

VELLUMAR_QT_BENCHMARK_MAIN()
