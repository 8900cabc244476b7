// Resident memory of the Document window with a 1080p H.264 video, for videomemory.sh.
//   videomemory play <video> <comments.csv>    the window with the review, then the video
//                                              loaded and playing for 5 seconds: both sizes
//   videomemory cycles <video> <comments.csv>  one warm-up round, then ten rounds of opening
//                                              the review with its video and closing the window
// Sizes are printed as "name value kB" lines. Needs a real window system with OpenGL.

#include "model/convertermodel.h"
#include "modelfixture.h"
#include "platform/memory.h"
#include "views/playerview.h"
#include "window/documentwindow.h"
#include "window/videoarea.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <cstdio>
#include <memory>

namespace {

constexpr int waitMs = 60000;

qint64 residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

void report(const char *name, qint64 value, const char *unit = "kB")
{
    std::printf("%s %lld %s\n", name, static_cast<long long>(value), unit);
    std::fflush(stdout);
}

/// Lets the event loop run for a while, so drawing and freeing settle.
void settle(int milliseconds)
{
    QTest::qWait(milliseconds);
}

struct Session {
    ModelFixture fixture;
    Model::MediaLayerBackend drawn{PlayerOutputs{PlayerOutputs::Video::rendered, PlayerOutputs::Audio::none}};
    std::unique_ptr<ConverterModel> model;
    Window::TabSizingMemory memory;
    std::unique_ptr<Window::DocumentWindow> window;

    Session()
    {
        model = std::make_unique<ConverterModel>(fixture.inputs(),
                                                 Model::ModelSeams{&fixture.dialogs, &fixture.workspace, &drawn});
    }

    bool openWindow(const QString &comments)
    {
        model->open({comments});
        if (!QTest::qWaitFor([&] { return model->hasSource(); }, waitMs))
            return false;
        window = std::make_unique<Window::DocumentWindow>(
            *model, [](std::function<void(bool)> done) { done(false); }, memory);
        window->show();
        return QTest::qWaitForWindowExposed(window.get());
    }

    /// Loads the video and waits for its first picture on screen.
    bool loadVideo(const QString &video)
    {
        model->loadMedia(video, std::nullopt, Model::ReplaceQuestion::skip, Model::MediaRequester::user);
        if (!QTest::qWaitFor([&] { return !model->isLoadingMedia() && model->playerController(); }, waitMs))
            return false;
        auto *area = qobject_cast<Window::VideoArea *>(window->videoArea());
        return QTest::qWaitFor(
            [&] { return model->playerController()->isLoaded() && area->playerView()->framesDrawn() > 0; }, waitMs);
    }

    /// Closes the window as the user does; the model lets the review go.
    bool closeWindow()
    {
        window->close();
        const bool closed = QTest::qWaitFor([&] { return !model->hasSource() && !model->playerController(); }, waitMs);
        window.reset();
        return closed;
    }
};

int play(const QString &video, const QString &comments)
{
    Session session;
    if (!session.openWindow(comments))
        return 2;
    settle(1000);
    const qint64 without = residentKilobytes();
    report("window-without-video", without);
    if (!session.loadVideo(video))
        return 3;
    session.model->playerController()->play();
    QElapsedTimer clock;
    clock.start();
    qint64 peak = 0;
    while (clock.elapsed() < 5000) {
        settle(100);
        peak = std::max(peak, residentKilobytes());
    }
    auto *area = qobject_cast<Window::VideoArea *>(session.window->videoArea());
    report("frames-drawn", static_cast<qint64>(area->playerView()->framesDrawn()), "frames");
    report("window-playing-5s", residentKilobytes());
    report("peak-while-playing", peak);
    report("growth-over-no-video", peak - without);
    return 0;
}

int cycles(const QString &video, const QString &comments)
{
    Session session;
    const auto round = [&] {
        return session.openWindow(comments) && session.loadVideo(video) && (settle(500), true)
            && session.closeWindow();
    };
    if (!round())
        return 2;
    settle(1000);
    const qint64 before = residentKilobytes();
    report("after-warm-up-round", before);
    for (int i = 0; i < 10; ++i)
        if (!round())
            return 3;
    settle(1000);
    const qint64 after = residentKilobytes();
    report("after-ten-rounds", after);
    report("growth-over-ten-rounds", after - before);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // As the application does.
    Platform::returnLargeBlocksWhenFreed();
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 4) {
        std::fprintf(stderr, "usage: videomemory play|cycles <video> <comments.csv>\n");
        return 1;
    }
    if (arguments[1] == QLatin1String("play"))
        return play(arguments[2], arguments[3]);
    return cycles(arguments[2], arguments[3]);
}
