#include "app/commandline.h"
#include "app/vellumarapp.h"
#include "platform/desktop.h"
#include "platform/firstwindowresources.h"
#include "platform/fontconfiguration.h"
#include "platform/memory.h"
#include "platform/singleinstance.h"
#include "platform/standardlocations.h"
#include "views/windowdialogs.h"
#include "window/accessiblefactories.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>
#include <QTimer>

#include <clocale>
#include <csignal>
#include <optional>
#include <cstdio>

namespace {

/// Files leave the application through the desktop's default handlers.
class DesktopWorkspace final : public Model::Workspace
{
public:
    bool openInDefaultApplication(const QString &path) override
    {
        return Platform::openInDefaultApplication(path);
    }
};

/// The status of a launch that ends on the terminal (help, version, a usage error), answered
/// before any window-system connection; none for a launch that goes on.
std::optional<int> answerWithoutDisplay(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    // The window system's own options are the toolkit's to read once it starts.
    arguments = App::withoutToolkitOptions(arguments);
    if (!App::asksAnything(arguments))
        return std::nullopt;
    int count = argc;
    const QCoreApplication core(count, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return App::readCommandLine(arguments, out, err).exitCode;
}

} // namespace

int main(int argc, char *argv[])
{
    // Past a file-size limit a write fails with its reason, which the save reports, instead of
    // the signal ending the application and its unsaved work.
    std::signal(SIGXFSZ, SIG_IGN);
    Platform::noteMissingSessionBus();
    Platform::returnLargeBlocksWhenFreed();
    VellumarApp::applyIdentity();
    // Help, version and usage errors answer on a terminal without a display.
    if (const std::optional<int> answered = answerWithoutDisplay(argc, argv))
        return *answered;
    // The Welcome window's first name waits for the session bus: connected meanwhile.
    const Platform::SessionBusConnector sessionBus;
    // Read while Qt connects to the display and the first window is built, which need none.
    const Platform::FontConfigurationLoader fonts;
    QApplication application(argc, argv);
    // Read while the launch finds its place and the Welcome window is made.
    const Platform::FirstWindowResources firstWindowResources;
    // Before any widget: a widget's accessible interface is made once, and kept.
    Window::installAccessibleFactories();
    // mpv and FFmpeg parse numbers with the C library; Qt has set the user's locale by now.
    std::setlocale(LC_NUMERIC, "C");

    QTextStream out(stdout);
    QTextStream err(stderr);
    const App::CommandLine command = App::readCommandLine(QApplication::arguments(), out, err);
    if (command.exitCode)
        return *command.exitCode;

    // A launch while the application runs hands its files (or a bare reopen) to it and ends.
    const QStringList files = Platform::absoluteArguments(command.files, QDir::currentPath());
    // While an instance listens, this launch never opens a window of its own.
    Platform::SingleInstance instance;
    const Platform::SingleInstance::Launch launch = instance.start(files);
    switch (launch) {
    case Platform::SingleInstance::Launch::handedOver:
        return 0;
    case Platform::SingleInstance::Launch::notTaken:
        std::fprintf(stderr, "Vellumar: the running instance did not answer within %d seconds; nothing was opened.\n",
                     Platform::handOffTimeoutMs / 1000);
        return 1;
    case Platform::SingleInstance::Launch::refused:
        std::fprintf(stderr, "Vellumar: %s; this launch runs as an instance of its own.\n",
                     qPrintable(instance.refusal().value_or(
                         QStringLiteral("another user answers on %1").arg(instance.serverName()))));
        break;
    case Platform::SingleInstance::Launch::alone:
        qWarning("Vellumar: cannot listen on %s; later launches start their own window.", qPrintable(instance.serverName()));
        break;
    case Platform::SingleInstance::Launch::listening:
        break;
    }

    Model::ModelInputs inputs;
    if (const std::optional<QString> movies = Platform::moviesFolder())
        inputs.discoveryRoots.append(*movies);
    inputs.discoveryRoots.append(Platform::removableVolumes());

    WindowDialogs dialogs;
    DesktopWorkspace workspace;
    const Model::MediaLayerBackend media{PlayerOutputs{}};
    VellumarApp vellumar(std::move(inputs), Model::ModelSeams{&dialogs, &workspace, &media});
    QObject::connect(&instance, &Platform::SingleInstance::filesReceived, &vellumar, &VellumarApp::openFiles);
    QObject::connect(&instance, &Platform::SingleInstance::reopenRequested, &vellumar, &VellumarApp::reopen);
    vellumar.openFiles(files);
    vellumar.start();
    // Later launches wait in the socket's queue until the server (and QtNetwork) is loaded,
    // once the first window is up.
    if (launch == Platform::SingleInstance::Launch::listening) {
        QTimer::singleShot(0, &instance, [&instance] {
            if (!instance.serve())
                qWarning("Vellumar: cannot serve %s; later launches start their own window.",
                         qPrintable(instance.serverName()));
        });
    }
    return QApplication::exec();
}
