// The Document window of the whole application with a 10,000-comment review while its 1080p
// video plays, on the X server the caller provides (bench/windows.sh starts one): the GUI
// thread's busy time (its CPU time) over 5 s of playback with the comment list shown, and over
// 5 s with the list hidden (target: shown within 1.2 times hidden).
// Prints one "name value" line per figure; exits 2 when the window shows no player.

#include "app/vellumarapp.h"
#include "benchreview.h"
#include "model/convertermodel.h"
#include "model/documentfiles.h"
#include "model/windowrequests.h"
#include "patternvideo.h"
#include "views/playerview.h"
#include "views/windowdialogs.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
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

/// Turns the event loop for the time given, or until the condition holds when one is given.
bool turn(int milliseconds, const std::function<bool()> &until = {})
{
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    QTimer check;
    if (until) {
        QObject::connect(&check, &QTimer::timeout, &loop, [&] {
            if (until())
                loop.quit();
        });
        check.start(10);
    }
    timeout.start(milliseconds);
    if (!until || !until())
        loop.exec();
    return !until || until();
}

/// CPU time of the calling thread in milliseconds.
double threadBusyMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

double busyWhilePlaying(int milliseconds)
{
    const double start = threadBusyMs();
    turn(milliseconds);
    return threadBusyMs() - start;
}

} // namespace

int main(int argc, char *argv[])
{
    VellumarApp::applyIdentity();
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QTemporaryDir dir;
    const QString video = dir.filePath(QStringLiteral("pattern1080p.mp4"));
    if (!Bench::makePatternVideo(video, 250)) {
        std::fprintf(stderr, "cannot make the test video\n");
        return 1;
    }
    const CommentSource review = longReview(10000);
    VellumarDocument document = documentOf(review);
    document.comments = Model::storedComments(review.comments);
    const QString path = dir.filePath(QStringLiteral("Feature.vellumar"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(document.encoded()) < 0)
            return 1;
    }

    Model::ModelInputs inputs;
    inputs.settings = Platform::SettingsStore::iniFile(dir.filePath(QStringLiteral("settings.ini")));
    inputs.temporaryRoot = dir.path();
    WindowDialogs dialogs;
    NoWorkspace workspace;
    const Model::MediaLayerBackend media{PlayerOutputs{PlayerOutputs::Video::rendered, PlayerOutputs::Audio::none}};
    VellumarApp app(std::move(inputs), Model::ModelSeams{&dialogs, &workspace, &media});
    app.start();
    app.openFiles({path});
    const auto documentShown = [&app] {
        return app.windows().documentWindow() && app.windows().documentWindow()->isVisible();
    };
    if (!turn(60000, documentShown))
        return 1;

    ConverterModel &model = app.model();
    model.loadMedia(video, std::nullopt, Model::ReplaceQuestion::skip, Model::MediaRequester::user);
    if (!turn(60000, [&model] { return model.hasVideo() && model.playerController(); }))
        return 1;
    auto *view = app.windows().documentWindow()->findChild<PlayerView *>();
    if (!view) {
        std::printf("no-player-area 1\n");
        return 2;
    }
    model.playerController()->play();
    // Warm up: the first seconds fill the decoder's and the painter's caches.
    turn(3000);
    const auto drawnBefore = view->framesDrawn();
    const double shown = busyWhilePlaying(5000);
    const auto drawnShown = view->framesDrawn() - drawnBefore;
    model.requests().toggleComments();
    turn(500, [&app] { return !app.windows().documentWindow()->showsComments(); });
    const auto drawnBeforeHidden = view->framesDrawn();
    const double hidden = busyWhilePlaying(5000);
    const auto drawnHidden = view->framesDrawn() - drawnBeforeHidden;

    // The same pictures in both halves, or the comparison says nothing.
    std::printf("frames-drawn-list-shown %lld\n", static_cast<long long>(drawnShown));
    std::printf("frames-drawn-list-hidden %lld\n", static_cast<long long>(drawnHidden));
    std::printf("busy-list-shown-ms %.0f\n", shown);
    std::printf("busy-list-hidden-ms %.0f\n", hidden);
    std::printf("busy-ratio %.2f\n", hidden > 0 ? shown / hidden : 0.0);
    return 0;
}
