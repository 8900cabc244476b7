// Reading a large comment export, four ways (bench/hugeread.sh runs them and sets the figures
// against their yardsticks):
//   hugeread read FILE    the application's worker read alone, the same function (whole file, kept
//                         form, reader, default commenter, id table and counts):
//                         "seconds" (wall), "cpu_seconds", "peak_rss_mb" (the process's peak, MiB)
//                         and "comments"; then "kept_mb" and "kept_of_file", the kept
//                         (compressed) bytes in MiB and as a share of the file, and the seconds
//                         the kept form takes alone to decompress and compress on one thread
//   hugeread window FILE  the whole application on the X server the caller provides: the file is
//                         opened from the Welcome window and read while a 2 ms timer ticks on the
//                         GUI thread; "longest_stall_ms" is the longest gap between two ticks from
//                         the open until the Document window has shown the review for a second
//   hugeread window FILE SECOND  the same, then SECOND opened over it from its window:
//                         "second_open_stall_ms" from that open until the second review has been
//                         shown for a second
//   hugeread cancel FILE [MS]  the same open, cancelled with the window's Cancel button MS
//                         milliseconds in (a second unless given):
//                         "cancel_to_window_ms" until the window has its bar gone, and
//                         "cancel_to_worker_ms" until the worker has stopped and let its read go

#include "turnuntil.h"

#include "app/vellumarapp.h"
#include "app/welcomewindow.h"
#include "model/convertermodel.h"
#include "model/exportfileread.h"
#include "model/importsettings.h"
#include "model/messagecenter.h"
#include "views/windowdialogs.h"
#include "window/documentwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>

namespace {

class NoWorkspace final : public Model::Workspace
{
public:
    bool openInDefaultApplication(const QString &) override { return false; }
};

/// User and system time of the process so far, in seconds: the fair yardstick on a busy machine.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double peakResidentMB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

int readAlone(const QString &path)
{
    Model::ReadRecipe recipe;
    recipe.inputs.frameRate = FrameRate::defaultRate();
    recipe.inputs.fallbackName = QFileInfo(path).fileName();
    recipe.commenterName = QStringLiteral("Vellumar User");
    QElapsedTimer clock;
    clock.start();
    const double cpuBefore = cpuSeconds();
    // The application's worker read, a monitor that never stops it included.
    const Model::ExportFileRead read = Model::readExportFile(path, recipe, ReadMonitor());
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    if (!read.source) {
        std::fprintf(stderr, "cannot read %s: %s\n", qPrintable(path),
                     qPrintable(read.error ? read.error->message() : read.readFailure));
        return 1;
    }
    std::printf("seconds %.3f\ncpu_seconds %.3f\npeak_rss_mb %.1f\ncomments %lld\n", seconds,
                cpuSeconds() - cpuBefore, peakResidentMB(), static_cast<long long>(read.source->comments.size()));
    const Model::KeptBytes &kept = read.file->data;
    std::printf("kept_mb %.1f\nkept_of_file %.3f\n", double(kept.heldSize()) / 1048576.0,
                double(kept.heldSize()) / double(kept.size()));
    // The kept form's own costs, after the figures above: the read compresses beside its parse.
    clock.restart();
    const QByteArray bytes = kept.bytes();
    std::printf("decompress_seconds %.3f\n", double(clock.nsecsElapsed()) / 1e9);
    clock.restart();
    const std::optional<Model::KeptBytes> again = Model::KeptBytes::compressed(bytes);
    std::printf("compress_seconds %.3f\n", double(clock.nsecsElapsed()) / 1e9);
    return again && *again == kept ? 0 : 1;
}

using Bench::turnUntil;

/// The longest gap between two ticks of a 2 ms timer on the GUI thread while it runs.
class StallMeter
{
public:
    StallMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
        m_clock.start();
        m_last = 0;
        m_timer.start(2);
    }
    [[nodiscard]] double longestMs() const { return double(m_longest) / 1e6; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

int inWindow(const QString &path, const QString &secondPath, std::optional<int> cancelAfterMs, int argc,
             char *argv[])
{
    VellumarApp::applyIdentity();
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QTemporaryDir dir;
    Model::ModelInputs inputs;
    inputs.settings = Platform::SettingsStore::iniFile(dir.filePath(QStringLiteral("settings.ini")));
    inputs.temporaryRoot = dir.path();
    inputs.discoveryRoots = {dir.path()};
    WindowDialogs dialogs;
    NoWorkspace workspace;
    const Model::MediaLayerBackend media{PlayerOutputs{PlayerOutputs::Video::none, PlayerOutputs::Audio::none}};
    VellumarApp app(std::move(inputs), Model::ModelSeams{&dialogs, &workspace, &media});
    app.start();
    WelcomeWindow *welcome = app.windows().welcomeWindow();
    if (!turnUntil(10000, [welcome] { return welcome && welcome->isVisible(); }))
        return 1;
    turnUntil(500, [] { return false; });
    ConverterModel &model = app.model();

    StallMeter meter;
    QElapsedTimer clock;
    clock.start();
    model.open({path});
    if (!cancelAfterMs) {
        const auto shown = [&app, &model] {
            return !model.imports().isReadingFile() && app.windows().documentWindow()
                && app.windows().documentWindow()->isVisible();
        };
        if (!turnUntil(600000, shown)) {
            std::fprintf(stderr, "the review did not open: %s\n", qPrintable(model.messages().errorMessage().value_or(QString())));
            return 1;
        }
        const double opened = double(clock.nsecsElapsed()) / 1e9;
        turnUntil(1000, [] { return false; });
        const double firstStall = meter.longestMs();
        double secondStall = -1;
        if (!secondPath.isEmpty()) {
            // Another review opened over this one, from its window.
            StallMeter again;
            // The first set's list, told by its address alone: a copy would keep it from being freed.
            const ReviewComment *const firstList = model.source()->comments.constData();
            model.open({secondPath});
            const auto replaced = [&model, firstList] {
                return !model.imports().isReadingFile() && model.source()
                    && model.source()->comments.constData() != firstList;
            };
            if (!turnUntil(600000, replaced)) {
                std::fprintf(stderr, "the second review did not open\n");
                return 1;
            }
            turnUntil(1000, [] { return false; });
            secondStall = again.longestMs();
        }
        std::printf("open_to_document_window_s %.3f\nlongest_stall_ms %.1f\ncomments %lld\n", opened, firstStall,
                    static_cast<long long>(model.source() ? model.source()->comments.size() : 0));
        if (secondStall >= 0)
            std::printf("second_open_stall_ms %.1f\n", secondStall);
        return 0;
    }
    turnUntil(*cancelAfterMs, [] { return false; });
    auto *button = welcome->findChild<QPushButton *>(QStringLiteral("cancelFileRead"));
    if (!model.imports().isReadingFile() || !button || !button->isVisible()) {
        std::fprintf(stderr, "the read was over before the cancel\n");
        return 1;
    }
    bool workerDone = false;
    QObject::connect(&model.jobs(), &Model::Jobs::settled, [&workerDone](Model::JobKind kind, Model::JobOutcome) {
        if (kind == Model::JobKind::fileRead)
            workerDone = true;
    });
    QElapsedTimer sinceCancel;
    sinceCancel.start();
    button->click();
    turnUntil(5000, [button] { return !button->isVisible(); });
    const double toWindow = double(sinceCancel.nsecsElapsed()) / 1e6;
    turnUntil(60000, [&workerDone] { return workerDone; });
    const double toWorker = double(sinceCancel.nsecsElapsed()) / 1e6;
    std::printf("cancel_to_window_ms %.1f\ncancel_to_worker_ms %.1f\nlongest_stall_ms %.1f\nreview_opened %d\n",
                toWindow, toWorker, meter.longestMs(), model.source() ? 1 : 0);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: %s read|window|cancel FILE [SECOND FILE|MS]\n", argv[0]);
        return 2;
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString path = QString::fromLocal8Bit(argv[2]);
    if (mode == u"read")
        return readAlone(path);
    std::optional<int> cancelAfterMs;
    QString secondPath;
    if (mode == u"cancel")
        cancelAfterMs = argc == 4 ? std::atoi(argv[3]) : 1000;
    else if (argc == 4)
        secondPath = QString::fromLocal8Bit(argv[3]);
    return inWindow(path, secondPath, cancelAfterMs, 3, argv);
}
