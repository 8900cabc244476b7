// The comment list of the Document window on long reviews (10,000 and 100,000 comments), drawn
// offscreen by the raster painter. Every figure comes with its yardstick and the ratio to it:
// - opening the saved review from the Welcome window until the Document window has painted its
//   list, against decoding the same document file (target: "ratio_to_read" at most 2);
// - the first key typed into the search and clearing the search, each until the list has
//   painted again, against one display frame of 16 ms (target: "ratio_to_frame" at most 1);
// - paging through all rows, one scroll by the visible height and one full repaint per page
//   (target: "median_page_ms" at most 8);
// - one edit of the selected comment in the middle of the list, from the model's operation to
//   the repainted list, which keeps the selection and the scroll position, against the model's
//   own operation (target: "ratio_to_operation" at most 3).
// Growth from 10,000 to 100,000 is the ratio of the two sizes' times (target: at most 12).

#include "app/vellumarapp.h"
#include "app/welcomewindow.h"
#include "benchreview.h"
#include "model/commentediting.h"
#include "model/convertermodel.h"
#include "model/documentfiles.h"
#include "views/windowdialogs.h"
#include "window/commentlistpane.h"
#include "window/commentlistview.h"
#include "window/documentwindow.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {


class NoWorkspace final : public Model::Workspace
{
public:
    bool openInDefaultApplication(const QString &) override { return false; }
};

/// Notes each paint of a comment list's viewport.
class PaintWatch final : public QObject
{
public:
    bool painted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->parent()
            && watched->parent()->objectName() == QLatin1String("commentList"))
            painted = true;
        return false;
    }
};

/// The application on a saved review of `commentCount` comments, the way a user starts it.
struct Session {
    qint64 commentCount;
    QTemporaryDir folder;
    QString path;
    WindowDialogs dialogs;
    NoWorkspace workspace;
    Model::MediaLayerBackend media{PlayerOutputs{PlayerOutputs::Video::none, PlayerOutputs::Audio::none}};
    std::unique_ptr<VellumarApp> app;
    PaintWatch watch;

    explicit Session(qint64 count)
        : commentCount(count)
    {
        const CommentSource review = longReview(commentCount);
        VellumarDocument document = documentOf(review);
        document.comments = Model::storedComments(review.comments);
        path = folder.filePath(QStringLiteral("Feature.vellumar"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(document.encoded());
        file.close();
        Model::ModelInputs inputs;
        inputs.settings = Platform::SettingsStore::iniFile(folder.filePath(QStringLiteral("settings.ini")));
        inputs.temporaryRoot = folder.path();
        VellumarApp::Hooks hooks;
        hooks.quit = [] {};
        app = std::make_unique<VellumarApp>(std::move(inputs), Model::ModelSeams{&dialogs, &workspace, &media},
                                            std::move(hooks));
        qApp->installEventFilter(&watch);
        app->start();
        waitFor([this] { return app->windows().welcomeWindow() && app->windows().welcomeWindow()->isVisible(); });
    }
    ~Session()
    {
        qApp->removeEventFilter(&watch);
        app.reset();
    }

    [[nodiscard]] Window::CommentListView *list() const
    {
        Window::DocumentWindow *window = app->windows().documentWindow();
        if (!window || !window->isVisible())
            return nullptr;
        auto *pane = qobject_cast<Window::CommentListPane *>(window->commentList());
        return pane ? pane->list() : nullptr;
    }

    /// Runs the event loop until `done` holds; false after ten seconds. The loop sleeps while
    /// nothing is pending, as the application's own does: polling it would take half of a single
    /// core from the application's worker threads. The tick bounds each sleep.
    static bool waitFor(const std::function<bool()> &done)
    {
        const QDeadlineTimer deadline(10000);
        QTimer tick;
        tick.start(5);
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        return true;
    }

    [[nodiscard]] bool listShown() const
    {
        Window::CommentListView *view = list();
        return view && view->isVisible() && view->model()->rowCount() >= commentCount && watch.painted;
    }

    /// Opens the review from the Welcome window; false when the list does not show.
    bool openFromWelcome()
    {
        WelcomeWindow *welcome = app->windows().welcomeWindow();
        if (!welcome || !welcome->isVisible())
            return false;
        watch.painted = false;
        welcome->handleDrop({QUrl::fromLocalFile(path)});
        return waitFor([this] { return listShown(); });
    }

    /// Closes the review; the Welcome window comes back.
    bool close()
    {
        if (Window::DocumentWindow *window = app->windows().documentWindow())
            window->close();
        return waitFor([this] {
            WelcomeWindow *welcome = app->windows().welcomeWindow();
            return welcome && welcome->isVisible() && !app->windows().documentWindow();
        });
    }

    /// The list shown and every row placed (the rows are measured a batch at a time).
    bool ensureOpen()
    {
        if (!listShown() && !openFromWelcome())
            return false;
        return waitFor([this] {
            Window::CommentListView *view = list();
            const int rows = view->model()->rowCount();
            return view->visualRect(view->model()->index(rows - 1, 0)).isValid();
        });
    }
};

std::unique_ptr<Session> g_session;

/// One session at a time: the application of the last size asked for.
Session &session(const benchmark::State &state)
{
    const qint64 count = state.range(0);
    if (!g_session || g_session->commentCount != count) {
        g_session.reset();
        g_session = std::make_unique<Session>(count);
    }
    return *g_session;
}

void listSizes(benchmark::internal::Benchmark *benchmark)
{
    benchmark->Arg(10000)->Arg(100000);
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_OpenFromWelcome(benchmark::State &state)
{
    Session &s = session(state);
    if (s.listShown() && !s.close()) {
        state.SkipWithError("the Document window did not close");
        return;
    }
    std::vector<double> opens;
    std::vector<double> reads;
    for (auto _ : state) {
        {
            // The yardstick: reading the same file and decoding the document it holds.
            QElapsedTimer timer;
            timer.start();
            QFile file(s.path);
            const bool read = file.open(QIODevice::ReadOnly);
            const VellumarDocument document = VellumarDocument::decode(file.readAll());
            benchmark::DoNotOptimize(document);
            reads.push_back(double(timer.nsecsElapsed()) / 1e6);
            if (!read) {
                state.SkipWithError("the document did not read");
                return;
            }
        }
        QElapsedTimer timer;
        timer.start();
        const bool shown = s.openFromWelcome();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        opens.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (!shown) {
            state.SkipWithError("the list did not show");
            return;
        }
        if (!s.close()) {
            state.SkipWithError("the Document window did not close");
            return;
        }
    }
    state.counters["median_open_ms"] = median(opens);
    state.counters["median_read_ms"] = median(reads);
    state.counters["ratio_to_read"] = median(opens) / std::max(median(reads), 1e-3);
}
BENCHMARK(BM_OpenFromWelcome)->Apply(listSizes)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_PageThroughList(benchmark::State &state)
{
    Session &s = session(state);
    if (!s.ensureOpen()) {
        state.SkipWithError("the list did not show");
        return;
    }
    Window::CommentListView *view = s.list();
    QScrollBar *scroll = view->verticalScrollBar();
    std::vector<double> pages;
    for (auto _ : state) {
        pages.clear();
        scroll->setValue(0);
        QCoreApplication::processEvents();
        QElapsedTimer total;
        total.start();
        while (scroll->value() < scroll->maximum()) {
            QElapsedTimer page;
            page.start();
            scroll->setValue(scroll->value() + scroll->pageStep());
            view->viewport()->repaint();
            pages.push_back(double(page.nsecsElapsed()) / 1e6);
        }
        state.SetIterationTime(double(total.nsecsElapsed()) / 1e9);
    }
    state.counters["pages"] = double(pages.size());
    state.counters["median_page_ms"] = median(pages);
    state.counters["max_page_ms"] = pages.empty() ? 0 : *std::max_element(pages.begin(), pages.end());
}
BENCHMARK(BM_PageThroughList)->Apply(listSizes)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

enum class Edit { markDone, include };

void BM_EditKeepsPlace(benchmark::State &state, Edit edit)
{
    Session &s = session(state);
    if (!s.ensureOpen()) {
        state.SkipWithError("the list did not show");
        return;
    }
    ConverterModel &model = s.app->model();
    Window::CommentListView *view = s.list();
    const int row = view->model()->rowCount() / 2;
    const QUuid id = model.editing().visibleComments().at(row).id;
    model.editing().setSelectedCommentID(id);
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
    const int position = view->verticalScrollBar()->value();
    std::vector<double> edits;
    std::vector<double> operations;
    for (auto _ : state) {
        s.watch.painted = false;
        QElapsedTimer timer;
        timer.start();
        const ReviewComment comment = model.editing().visibleComments().at(row);
        if (edit == Edit::markDone)
            model.editing().toggleCompleted(comment);
        else
            model.editing().setIncluded(model.editing().excluded().contains(comment.index), comment);
        // The operation has returned: the model and the list's rows have followed it.
        operations.push_back(double(timer.nsecsElapsed()) / 1e6);
        const bool painted = Session::waitFor([&s] { return s.watch.painted; });
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        edits.push_back(seconds * 1e3);
        if (!painted || view->verticalScrollBar()->value() != position || model.editing().selectedCommentID() != id
            || view->currentIndex().row() != row) {
            state.SkipWithError("the edit lost the list's place");
            return;
        }
    }
    state.counters["median_edit_ms"] = median(edits);
    state.counters["median_operation_ms"] = median(operations);
    state.counters["ratio_to_operation"] = median(edits) / std::max(median(operations), 1e-3);
}
BENCHMARK_CAPTURE(BM_EditKeepsPlace, markDone, Edit::markDone)
    ->Apply(listSizes)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EditKeepsPlace, include, Edit::include)
    ->Apply(listSizes)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

enum class Search { firstKey, clear };

/// The first key of a search (one that hides about two rows in three, scattered over the list)
/// and clearing it again, each until the list has painted.
void BM_Search(benchmark::State &state, Search step)
{
    Session &s = session(state);
    if (!s.ensureOpen()) {
        state.SkipWithError("the list did not show");
        return;
    }
    ConverterModel &model = s.app->model();
    Window::CommentListView *view = s.list();
    const QString key = QStringLiteral("7");
    std::vector<double> changes;
    std::vector<double> operations;
    int shown = 0;
    for (auto _ : state) {
        // The state before the step, not timed.
        model.editing().setSearch(step == Search::firstKey ? QString() : key);
        if (!Session::waitFor([view] { return view->isVisible(); })) {
            state.SkipWithError("the list did not come back");
            return;
        }
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
        s.watch.painted = false;
        QElapsedTimer timer;
        timer.start();
        model.editing().setSearch(step == Search::firstKey ? key : QString());
        // The model has filtered and the list's rows have followed it: the rest is painting.
        operations.push_back(double(timer.nsecsElapsed()) / 1e6);
        const bool painted = Session::waitFor([&s] { return s.watch.painted; });
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        changes.push_back(seconds * 1e3);
        shown = view->model()->rowCount();
        if (!painted) {
            state.SkipWithError("the list did not paint");
            return;
        }
    }
    model.editing().setSearch(QString());
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
    constexpr double frameMs = 16;
    state.counters["rows_shown"] = shown;
    state.counters["median_change_ms"] = median(changes);
    state.counters["median_operation_ms"] = median(operations);
    state.counters["ratio_to_frame"] = median(changes) / frameMs;
}
BENCHMARK_CAPTURE(BM_Search, firstKey, Search::firstKey)
    ->Apply(listSizes)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, clear, Search::clear)
    ->Apply(listSizes)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Drawn offscreen: the figures are the painting's own, not a display server's.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_session.reset();
    return 0;
}
