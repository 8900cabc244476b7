// The whole application, with the real video surface, on the X server of $DISPLAY, taken through
// the steps whose stalls bench/windowstalls.sh measures from outside with windowstalls_probe.
// Files reach it as a hand-off from another launch does (VellumarApp::openFiles, which the
// single-instance socket calls). Each step prints "phase NAME START_MS END_MS" on
// CLOCK_MONOTONIC, from the hand-off until the result has been shown for a while, and any
// figure of its own as "NAME VALUE".
// Usage: windowstalls SMALL.csv LARGE.csv FRAMEIO.fiojson REPLY.vellumarreview FOLDER
//   FOLDER takes the files of the many-files steps.

#include "turnuntil.h"

#include "app/vellumarapp.h"
#include "app/welcomewindow.h"
#include "model/convertermodel.h"
#include "model/importsettings.h"
#include "model/messagecenter.h"
#include "views/windowdialogs.h"
#include "window/documentwindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <clocale>
#include <cstdio>
#include <ctime>
#include <functional>

namespace {

class NoWorkspace final : public Model::Workspace
{
public:
    bool openInDefaultApplication(const QString &) override { return false; }
};

double monotonicMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1000 + double(t.tv_nsec) / 1e6;
}

// Looked at every 5 ms: lighter on the thread whose stalls are timed.
bool turnUntil(int milliseconds, const std::function<bool()> &until)
{
    return Bench::turnUntil(milliseconds, until, 5);
}

void settle(int milliseconds)
{
    turnUntil(milliseconds, [] { return false; });
}

/// Runs a step: the hand-off, then turns until it is done and a second more. A step that
/// $WINDOWSTALLS_STEPS (names apart by spaces) leaves out when set is passed over, for a profile.
bool phase(const char *name, const std::function<void()> &start, const std::function<bool()> &done,
           int limitMs = 600000)
{
    const QByteArray steps = qgetenv("WINDOWSTALLS_STEPS");
    if (!steps.isEmpty() && !steps.split(' ').contains(QByteArray(name)))
        return true;
    const double begin = monotonicMs();
    start();
    const bool finished = turnUntil(limitMs, done);
    const double ready = monotonicMs();
    settle(1000);
    std::printf("phase %s %.3f %.3f\n%s_seconds %.3f\n", name, begin, monotonicMs(), name, (ready - begin) / 1000);
    std::fflush(stdout);
    if (!finished)
        std::fprintf(stderr, "%s did not finish\n", name);
    return finished;
}

QStringList manyFiles(const QString &folder, int count, const QString &last)
{
    // As a folder's worth of names: half are gone, half name a camera file no reader takes.
    const QString camera = QDir(folder).filePath(QStringLiteral("A001.braw"));
    QFile file(camera);
    if (file.open(QIODevice::WriteOnly))
        file.write("raw");
    QStringList paths;
    for (int i = 0; i < count - 1; ++i)
        paths.append(i % 2 == 0 ? QDir(folder).filePath(QStringLiteral("gone %1.csv").arg(i)) : camera);
    paths.append(last);
    return paths;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s SMALL.csv LARGE.csv FRAMEIO.fiojson REPLY.vellumarreview FOLDER\n", argv[0]);
        return 2;
    }
    const QString small = QString::fromLocal8Bit(argv[1]);
    const QString large = QString::fromLocal8Bit(argv[2]);
    const QString frameIO = QString::fromLocal8Bit(argv[3]);
    const QString reply = QString::fromLocal8Bit(argv[4]);
    const QString folder = QString::fromLocal8Bit(argv[5]);
    VellumarApp::applyIdentity();
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QTemporaryDir dir;
    Model::ModelInputs inputs;
    inputs.settings = Platform::SettingsStore::iniFile(dir.filePath(QStringLiteral("settings.ini")));
    inputs.temporaryRoot = dir.path();
    inputs.discoveryRoots = {dir.path()};
    WindowDialogs dialogs;
    NoWorkspace workspace;
    // The application's own outputs: the real video surface in the Document window.
    const Model::MediaLayerBackend media{PlayerOutputs{}};
    VellumarApp app(std::move(inputs), Model::ModelSeams{&dialogs, &workspace, &media});
    app.start();
    if (!turnUntil(10000, [&app] { return app.windows().welcomeWindow() && app.windows().welcomeWindow()->isVisible(); }))
        return 1;
    // The probe finds the window and starts pinging.
    settle(1500);
    ConverterModel &model = app.model();
    const auto documentShown = [&app] {
        return app.windows().documentWindow() && app.windows().documentWindow()->isVisible();
    };
    const auto opened = [&model](const QString &name, qsizetype atLeast) {
        return [&model, name, atLeast] {
            return !model.imports().isReadingFile() && model.fileName() == name && model.source()
                && model.source()->comments.size() >= atLeast;
        };
    };
    const QString smallName = QFileInfo(small).fileName();

    bool ok = phase("first_document_window", [&] { app.openFiles({small}); },
                    [&] { return documentShown() && opened(smallName, 1)(); });
    ok = ok && phase("csv_200mb_read_and_apply", [&] { app.openFiles({large}); },
                     opened(QFileInfo(large).fileName(), 1000));
    ok = ok && phase("frameio_1m_read_and_apply", [&] { app.openFiles({frameIO}); },
                     opened(QFileInfo(frameIO).fileName(), 1000));
    ok = ok && phase("small_review_over_1m_comments", [&] { app.openFiles({small}); }, opened(smallName, 1));
    // The reply is not a document at all: done once its read has come back with the error.
    ok = ok && phase("reply_3gb_read", [&] { app.openFiles({reply}); },
                     [&model] { return !model.imports().isReadingFile() && model.messages().errorMessage(); });

    // Cancel while the large CSV reads, a second in, with the window's button.
    bool workerDone = false;
    double clicked = 0;
    double workerStopped = 0;
    double barGone = 0;
    QObject::connect(&model.jobs(), &Model::Jobs::settled, [&](Model::JobKind kind, Model::JobOutcome) {
        if (kind == Model::JobKind::fileRead && clicked > 0 && !workerDone) {
            workerDone = true;
            workerStopped = monotonicMs();
        }
    });
    bool cancelling = false;
    ok = ok && phase("csv_200mb_cancelled", [&] { app.openFiles({large}); }, [&] {
        if (!cancelling && model.imports().isReadingFile()) {
            cancelling = true;
            settle(1000);
            auto *button = app.windows().documentWindow()->findChild<QPushButton *>(QStringLiteral("cancelFileRead"));
            if (!button || !button->isVisible() || !model.imports().isReadingFile()) {
                std::fprintf(stderr, "the read was over before the cancel\n");
                return true;
            }
            clicked = monotonicMs();
            button->click();
        }
        if (clicked > 0 && barGone == 0 && !model.imports().isReadingFile())
            barGone = monotonicMs();
        return workerDone;
    });
    if (clicked > 0)
        std::printf("cancel_to_bar_gone_ms %.1f\ncancel_to_worker_stopped_ms %.1f\nreview_kept %d\n", barGone - clicked,
                    workerStopped - clicked, model.fileName() == smallName ? 1 : 0);

    for (const int count : {10000, 20000}) {
        const QString last = QDir(folder).filePath(QStringLiteral("Last %1.csv").arg(count));
        QFile::copy(small, last);
        const QStringList paths = manyFiles(folder, count, last);
        const QByteArray name = QStringLiteral("files_%1_handed_over").arg(count).toUtf8();
        ok = ok && phase(name.constData(), [&] { app.openFiles(paths); }, [&] {
            return model.fileName() == QFileInfo(last).fileName() && model.openingFileCount() == 0;
        });
    }
    std::fflush(stdout);
    return ok ? 0 : 1;
}
