/*
 * Times two operations on a loaded review: toggling one comment's completed flag, and replacing
 * the base comments followed by a rebuild, with or without edits on top. Reviews are generated as
 * CSV, parsed, and placed in a ConverterModel by OpenReview. Its signal receivers read the model
 * back, so the timings include that work whenever a signal fires.
 */
#include "model/commentediting.h"
#include "model/convertermodel.h"
#include "modeltesting.h"
#include "review/csvreader.h"
#include "qtbenchmain.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// A review of `rows` comments on 24 fps timecodes, several to a frame now and then.
QByteArray reviewExport(int rows)
{
    QByteArray out = "Timecode,Commenter,Comment,Completed\r\n";
    out.reserve(rows * 64);
    for (int i = 0; i < rows; ++i) {
        // Integer division puts the rows two or three frames apart: rows 0, 1, 2 and 3 fall on
        // frames 0, 2, 4 and 7.
        const int frame = i * 7 / 3;
        char row[160];
        const int length = std::snprintf(row, sizeof row, "%02d:%02d:%02d:%02d,Reviewer %d,Note number %d,%s\r\n",
                                         frame / 86400, frame / 1440 % 60, frame / 24 % 60, frame % 24, i % 7, i,
                                         i % 3 ? "No" : "Yes");
        out.append(row, length);
    }
    return out;
}

CommentSource readReview(const QByteArray &data, const FrameRate &rate)
{
    return CommentParser::parseCSV(data, u',', QStringLiteral("review.csv"), rate, std::nullopt, std::nullopt);
}

/// A model holding the review, with receivers on the set and list signals as a window has.
struct OpenReview {
    // Declared before the model so that it is destroyed after it: the settings file and temporary
    // root live in this folder.
    QTemporaryDir dir;
    std::unique_ptr<ConverterModel> model;
    qsizetype seen = 0;

    explicit OpenReview(const CommentSource &base)
    {
        Model::ModelInputs inputs;
        inputs.settings = Platform::SettingsStore::iniFile(dir.filePath(QStringLiteral("settings.ini")));
        inputs.temporaryRoot = dir.path();
        model = std::make_unique<ConverterModel>(std::move(inputs), Model::ModelSeams{});
        ConverterModel *m = model.get();
        // The receivers capture this, so an OpenReview must stay at the address where it was
        // built.
        QObject::connect(m, &ConverterModel::sourceChanged, m, [this, m] { seen += m->source()->comments.size(); });
        QObject::connect(&m->editing(), &Model::CommentEditing::visibleCommentsChanged, m,
                         [this, m] { seen += m->editing().visibleComments().size(); });
        QObject::connect(&m->editing(), &Model::CommentEditing::selectedCommentChanged, m,
                         [this, m] { seen += m->editing().selectedComment().has_value(); });
        QObject::connect(m, &ConverterModel::hasUnsavedChangesChanged, m,
                         [this, m] { seen += m->hasUnsavedChanges(); });
        // The receivers are connected by now, so signals from this first load reach them too.
        ModelTesting::setBaseSource(*model, base);
        model->rebuildSource();
    }
};

} // namespace

static void BM_DoneFlagEdit(benchmark::State &state)
{
    OpenReview review(readReview(reviewExport(static_cast<int>(state.range(0))), FrameRate()));
    ConverterModel &model = *review.model;
    // Gives the selection receiver a comment to find; the review needs at least six.
    model.editing().setSelectedCommentID(model.source()->comments[5].id);
    qsizetype i = 0;
    for (auto _ : state) {
        const QList<ReviewComment> &comments = model.source()->comments;
        // 7919 shares no factor with 10,000, so with that many comments the walk goes 0, 7919,
        // 5838 and so on, touching each one before any repeats.
        model.editing().toggleCompleted(comments[(i++ * 7919) % comments.size()]);
    }
    benchmark::DoNotOptimize(review.seen);
}
BENCHMARK(BM_DoneFlagEdit)->Arg(10000)->Unit(benchmark::kMillisecond);

/// A thousand edits, five hundred deletions and a thousand exclusions, through the commands.
void applyLayers(ConverterModel &model)
{
    // A copy, so the indexes below keep meaning the original rows while the commands change the
    // model.
    const QList<ReviewComment> comments = model.source()->comments;
    for (int i = 0; i < 1000; ++i)
        model.editing().toggleCompleted(comments[i * 5]);
    QList<ReviewComment> excluded;
    // Offsets 0, 2 and 1 within each group of five keep edited, excluded and deleted comments
    // apart. The highest index is 999 * 5 + 2 = 4997, so the review needs at least 4,998 comments.
    for (int i = 0; i < 1000; ++i)
        excluded.append(comments[i * 5 + 2]);
    model.editing().excludeFromExport(excluded);
    for (int i = 0; i < 500; ++i)
        model.editing().deleteComment(comments[i * 5 + 1]);
}

static void BM_RereadWithLayers(benchmark::State &state)
{
    const QByteArray data = reviewExport(static_cast<int>(state.range(0)));
    const FrameRate rates[] = {FrameRate::all()[2], FrameRate::all()[3]};
    OpenReview review(readReview(data, rates[0]));
    ConverterModel &model = *review.model;
    // Applied once before timing, so the loop does not pay for the commands themselves.
    if (state.range(1))
        applyLayers(model);
    // The first pass increments this to 1 and reads at rates[1], unlike the opening read at
    // rates[0]; from there the two rates alternate, so each pass changes the rate.
    int n = 0;
    for (auto _ : state) {
        // What a re-read at another rate does: read, replace the base set, rebuild.
        ModelTesting::setBaseSource(model, readReview(data, rates[++n % 2]));
        model.rebuildSource();
    }
    benchmark::DoNotOptimize(review.seen);
}
// The second argument applies the layers: the difference is what they cost a re-read.
BENCHMARK(BM_RereadWithLayers)->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMillisecond);

VELLUMAR_QT_BENCHMARK_MAIN()
